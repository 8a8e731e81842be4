#include "sdl/window_options.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <string>
#include <system_error>

namespace ondulor {

std::optional<std::pair<int, int>> parse_window_size(std::string_view text) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    int w = 0;
    int h = 0;
    const char* end = text.data() + text.size();
    const auto [w_end, w_error] = std::from_chars(text.data(), text.data() + cross, w);
    const auto [h_end, h_error] = std::from_chars(text.data() + cross + 1, end, h);
    if (w_error != std::errc() || h_error != std::errc() || w_end != text.data() + cross || h_end != end || w < 1 ||
        h < 1)
        return std::nullopt;
    return std::pair{w, h};
}

std::pair<int, int> first_window_size(const SDL_DisplayMode* display, const char* forced) {
    std::pair<int, int> size{960, 720};
    if (display && display->h > 0 && display->h < 800) size = {640, 480};
    if (forced)
        if (const auto given = parse_window_size(forced)) size = *given;
    return size;
}

namespace {
// The value as it can be shown on a terminal: bytes that are no printable
// ASCII as \xNN, and at most 40 of them.
std::string shown_value(std::string_view value) {
    std::string text;
    for (const char c : value.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return value.size() > 40 ? text + "..." : text;
}
}  // namespace

std::optional<std::string> window_environment_complaint(const char* size, const char* renderer) {
    std::string text;
    if (size && !parse_window_size(size))
        text = "ONDULOR_WINDOW_SIZE=\"" + shown_value(size) + "\" is not WIDTHxHEIGHT (such as 1280x960)";
    const std::string_view drawing = renderer ? renderer : "";
    if (renderer && drawing != "surface" && drawing != "gpu") {
        if (!text.empty()) text += "; ";
        text += "ONDULOR_WINDOW_RENDERER=\"" + shown_value(drawing) + "\" is neither surface nor gpu";
    }
    if (text.empty()) return std::nullopt;
    return text + "; passed over";
}

// Under X the title property is made in the character set of the current
// locale, and the program runs in the "C" locale, which has no "—" or "×":
// switch to UTF-8 character handling just for the call (the program has one
// thread) so that the title arrives whole.
void set_window_title(SDL_Window* window, const char* title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = current ? current : "C";
    const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window, title);
    if (switched) std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace ondulor
