/*
 * Reads and writes the window's settings as a small text file of key=value lines. read_pace takes
 * the whole file or nothing: one bad line gives a complaint and the defaults. Each writer reads
 * the file, swaps in its own value and has write_settings write the full text anew, so a comment
 * added by hand or a damaged line does not survive the next successful write.
 */
#include "viewer/pace_setting.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "platform/kept_file.h"
#include <sstream>
#include <string_view>
#include <system_error>

namespace ondulor {

namespace {
constexpr std::string_view pace_key = "pace=";
constexpr std::string_view grid_key = "grid=";
constexpr std::string_view numbers_key = "numbers=";
constexpr std::size_t longest_settings_file = 4096;

// The result is a view into the caller's characters. A '\r' goes too, so CRLF line ends read the
// same.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
}  // namespace

int step_pace(int frames_per_second, int delta) {
    const auto at = std::find(pace_steps.begin(), pace_steps.end(), frames_per_second);
    // A pace that is not one of the steps counts as standing at index 2, so delta moves from
    // there.
    const int i = at == pace_steps.end() ? 2 : static_cast<int>(at - pace_steps.begin());
    const int next = std::clamp(i + delta, 0, static_cast<int>(pace_steps.size()) - 1);
    return pace_steps[static_cast<std::size_t>(next)];
}

std::optional<std::filesystem::path> settings_file(const char* xdg_config_home, const char* home) {
    std::filesystem::path base;
    if (xdg_config_home && *xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute()) {
        base = xdg_config_home;
    } else if (home && *home && std::filesystem::path(home).is_absolute()) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    return base / "ondulor" / "settings";
}

PaceReading read_pace(const std::filesystem::path& file) {
    PaceReading reading;
    std::error_code error;
    // A missing file is no complaint and leaves found false. When the lookup itself fails the code
    // goes on with found set, so that the failure does not pass for a first start.
    if (!std::filesystem::exists(file, error) && !error) return reading;
    reading.found = true;
    if (!std::filesystem::is_regular_file(file, error)) {
        reading.complaint = file.string() + " is not a file";
        return reading;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reading.complaint = "cannot read " + file.string() + ": " + std::strerror(errno);
        return reading;
    }
    // One byte more than the limit is asked for: a file of 4096 bytes passes, while a longer one
    // yields 4097 and is refused without being read whole.
    std::string text(longest_settings_file + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > longest_settings_file || text.find('\0') != std::string::npos) {
        reading.complaint = file.string() + " is not a settings file";
        return reading;
    }
    // Held apart until the last line is accepted, so a complaint leaves frames_per_second at its
    // default; it also reveals a second pace line.
    std::optional<int> pace;
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string_view grid = line.substr(std::min(line.size(), grid_key.size()));
        // A second grid line, or one with another value, is not taken here: it falls through to
        // the pace test and is reported as damage.
        if (line.substr(0, grid_key.size()) == grid_key && (grid == "fine" || grid == "described") &&
            reading.grid.empty()) {
            reading.grid = std::string(grid);
            continue;
        }
        const std::string_view numbers = line.substr(std::min(line.size(), numbers_key.size()));
        if (line.substr(0, numbers_key.size()) == numbers_key && (numbers == "on" || numbers == "off")) {
            reading.numbers = numbers == "on";
            continue;
        }
        int value = 0;
        const std::string_view number = line.substr(std::min(line.size(), pace_key.size()));
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // What is no grid or numbers line must be a whole pace line: for "pace=15x" from_chars
        // stops before the x, end falls short and the file is refused.
        if (line.substr(0, pace_key.size()) != pace_key || ec != std::errc() || end != number.data() + number.size() ||
            std::find(pace_steps.begin(), pace_steps.end(), value) == pace_steps.end() || pace) {
            reading.complaint = file.string() + " is damaged (\"" + std::string(line.substr(0, 40)) + "\")";
            // Undoes what earlier lines set, so that a refused file gives only defaults.
            reading.grid.clear();
            reading.numbers = false;
            return reading;
        }
        pace = value;
    }
    if (pace) reading.frames_per_second = *pace;
    return reading;
}

namespace {

// An empty grid and numbers that are off get no line, which read_pace reads back as the same
// values. The pace must be one of pace_steps, or the next read refuses the file.
std::optional<std::string> write_settings(const std::filesystem::path& file, int frames_per_second,
                                          const std::string& grid, bool numbers) {
    // A settings file that is a link (kept with the student's other dot
    // files) stays a link: the file it points at is the one written.
    const std::filesystem::path target = link_target(file);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return "cannot make " + target.parent_path().string() + ": " + error.message();
    std::string text = "# Ondulor's window settings\npace=" + std::to_string(frames_per_second) + "\n";
    if (!grid.empty()) text += std::string(grid_key) + grid + "\n";
    if (numbers) text += std::string(numbers_key) + "on\n";
    KeptFile kept = KeptFile::create(target, {.replace = true});
    kept.write(text);
    return kept.commit();
}

}  // namespace

std::optional<std::string> write_pace(const std::filesystem::path& file, int frames_per_second) {
    const PaceReading kept = read_pace(file);
    return write_settings(file, frames_per_second, kept.grid, kept.numbers);
}

// An empty grid takes the line out of the file.
std::optional<std::string> write_grid(const std::filesystem::path& file, const std::string& grid) {
    const PaceReading kept = read_pace(file);
    return write_settings(file, kept.frames_per_second, grid, kept.numbers);
}

std::optional<std::string> write_numbers(const std::filesystem::path& file, bool on) {
    const PaceReading kept = read_pace(file);
    return write_settings(file, kept.frames_per_second, kept.grid, on);
}

}  // namespace ondulor
