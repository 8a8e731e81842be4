#include "sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "headless/png_file.h"
#include "recording/frame_store.h"
#include "recording/gif_file.h"
#include "recording/page_changes.h"
#include "sdl/letterbox.h"
#include "sdl/message_overlay.h"
#include "sdl/pace_setting.h"
#include "sdl/picture_scale.h"
#include "sdl/window_geometry.h"

namespace ondulor {

namespace {

constexpr double fallback_refresh_hz = 60.0;
constexpr int idle_wait_ms = 25;  // how long an idle loop sleeps at most before it looks again

// The US-layout character of a physical key, for its PC scan code.
char us_character_of(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<char>('a' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<char>('1' + (code - SDL_SCANCODE_1));
    // Keypad digits count as the digit keys, so that they never read as cursor keys.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
    switch (code) {
        case SDL_SCANCODE_0: case SDL_SCANCODE_KP_0: return '0';
        case SDL_SCANCODE_MINUS: return '-';
        case SDL_SCANCODE_EQUALS: return '=';
        case SDL_SCANCODE_LEFTBRACKET: return '[';
        case SDL_SCANCODE_RIGHTBRACKET: return ']';
        case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return '\\';
        case SDL_SCANCODE_SEMICOLON: return ';';
        case SDL_SCANCODE_APOSTROPHE: return '\'';
        case SDL_SCANCODE_GRAVE: return '`';
        case SDL_SCANCODE_COMMA: return ',';
        case SDL_SCANCODE_PERIOD: case SDL_SCANCODE_KP_PERIOD: return '.';
        case SDL_SCANCODE_SLASH: return '/';
        default: return 0;
    }
}

int pc_scan_of_character_key(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_KP_PLUS: return 0x4E;
        case SDL_SCANCODE_KP_MINUS: return 0x4A;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
        case SDL_SCANCODE_KP_DIVIDE: return 0x35;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
        default: break;
    }
    const char c = us_character_of(code);
    return c ? us_scan_code(c) : 0;
}

// Keys that act by their scan code; they produce their word at once.
std::optional<std::uint16_t> command_key_word(SDL_Scancode code, bool num_lock) {
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
        return key_word::function_key(1 + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return key_word::esc;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return key_word::enter;
        case SDL_SCANCODE_BACKSPACE: return key_word::backspace;
        case SDL_SCANCODE_TAB: return key_word::tab;
        case SDL_SCANCODE_SPACE: return key_word::space;
        case SDL_SCANCODE_UP: return key_word::up;
        case SDL_SCANCODE_DOWN: return key_word::down;
        case SDL_SCANCODE_LEFT: return key_word::left;
        case SDL_SCANCODE_RIGHT: return key_word::right;
        case SDL_SCANCODE_HOME: return key_word::home;
        case SDL_SCANCODE_END: return key_word::end;
        case SDL_SCANCODE_PAGEUP: return key_word::page_up;
        case SDL_SCANCODE_PAGEDOWN: return key_word::page_down;
        case SDL_SCANCODE_INSERT: return key_word::insert;
        case SDL_SCANCODE_DELETE: return key_word::del;
        default: break;
    }
    if (!num_lock) {
        // Without Num Lock the keypad is the cursor block.
        switch (code) {
            case SDL_SCANCODE_KP_8: return key_word::up;
            case SDL_SCANCODE_KP_2: return key_word::down;
            case SDL_SCANCODE_KP_4: return key_word::left;
            case SDL_SCANCODE_KP_6: return key_word::right;
            case SDL_SCANCODE_KP_7: return key_word::home;
            case SDL_SCANCODE_KP_1: return key_word::end;
            case SDL_SCANCODE_KP_9: return key_word::page_up;
            case SDL_SCANCODE_KP_3: return key_word::page_down;
            case SDL_SCANCODE_KP_0: return key_word::insert;
            case SDL_SCANCODE_KP_PERIOD: return key_word::del;
            default: break;
        }
    }
    return std::nullopt;
}

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// "WxH" from the environment, e.g. 1280x960; nothing when unset or malformed.
std::optional<std::pair<int, int>> env_size(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    const std::string_view text(value);
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    int w = 0;
    int h = 0;
    const auto [w_end, w_error] = std::from_chars(text.data(), text.data() + cross, w);
    const auto [h_end, h_error] = std::from_chars(text.data() + cross + 1, text.data() + text.size(), h);
    if (w_error != std::errc() || h_error != std::errc() || w_end != text.data() + cross ||
        h_end != text.data() + text.size() || w < 1 || h < 1)
        return std::nullopt;
    return std::pair{w, h};
}


// How far, in refreshes, flips may fall behind the schedule and still catch up.
constexpr double catch_up_refreshes = 4.0;

constexpr const char* window_title = "Ondulor";
constexpr double message_seconds = 2.0;
constexpr double stats_period_seconds = 2.0;
constexpr int last_file_number = 9999;

// The replay keeps this many pictures of a run at most, in this many bytes:
// a picture of a running process takes 1–2 kB as its changes, a whole one
// about 10 kB (the oscillator's 3464 frames take 5.2 MB), so the longest
// runs fit with room to spare.
constexpr std::size_t replay_frames = 4096;
constexpr std::size_t replay_bytes = std::size_t{32} << 20;

// The screenshots: the page at the old display's 4:3 shape.
constexpr int screenshot_w = 1280;
constexpr int screenshot_h = 960;

// The title is UTF-8 ("—", "×", "½"). Under X the title property is made in
// the character set of the current locale, and the program runs in the "C"
// locale, which has no such characters: switch to UTF-8 character handling
// just for the call (the program has one thread) so that the title arrives whole.
void set_title(SDL_Window* window, const char* title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = current ? current : "C";
    const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window, title);
    if (switched) std::setlocale(LC_CTYPE, before.c_str());
}

std::string pace_text(int frames_per_second) { return std::to_string(frames_per_second) + " frames/s"; }

// Console lines start with the program's name, which a message need not repeat.
std::string_view without_program_name(std::string_view text) {
    constexpr std::string_view prefix = "ondulor: ";
    if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
    return text;
}

// A software rasteriser behind OpenGL draws every texel on the CPU: scaling
// the page ourselves and handing the window system the picture costs a
// fraction of that.
bool is_software_rasteriser(std::string_view gl_renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl_renderer.find(name) != std::string_view::npos) return true;
    return false;
}

// The OpenGL renderer's name (GL_RENDERER), from a hidden window of its own;
// empty when there is no OpenGL.
std::string probe_gl_renderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* text = get(gl_renderer)) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

// The first free name PREFIX-NNNN.EXT of the working directory, or nothing.
std::optional<std::string> first_free_name(const char* prefix, const char* extension) {
    for (int n = 1; n <= last_file_number; ++n) {
        std::array<char, 48> name{};
        std::snprintf(name.data(), name.size(), "%s-%04d.%s", prefix, n, extension);
        std::error_code error;
        if (!std::filesystem::exists(name.data(), error) && !error) return std::string(name.data());
    }
    return std::nullopt;
}

}  // namespace

struct SdlWindow::Impl {
    Raster& raster;
    SDL_Window* window = nullptr;
    // Drawing: through SDL's renderer (a GPU), or into the window surface
    // with our own scaler (no GPU).
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* message_texture = nullptr;
    bool surface_drawing = false;
    std::string drawing_note;  // how the window draws, for the measurements
    std::array<std::uint32_t, screen_width * screen_height> rgb{};
    std::array<std::uint32_t, MessagePicture::max_w * MessagePicture::max_h> message_rgb{};
    PictureScaler scaler;            // for the window surface
    std::array<std::uint32_t, 16> surface_colours{};
    Uint32 surface_format = 0;
    int surface_w = 0;
    int surface_h = 0;
    bool surface_whole = true;  // the next surface drawing redraws everything

    PagePixels shown{};  // the picture now on the screen
    std::uint64_t shown_generation = ~std::uint64_t{0};
    int shown_page = -1;
    bool shown_replay = false;
    bool must_present = true;
    bool graphics = false;
    bool closed = false;  // the student closed the window: no key comes any more

    std::array<std::uint16_t, 64> queue{};  // keys typed ahead, oldest first
    std::size_t queue_head = 0;
    std::size_t queue_count = 0;
    int pending_scan = 0;  // scan code of the last character key, for its text event

    // The pace.
    double refresh_seconds = 1.0 / fallback_refresh_hz;
    int pace = default_pace;
    std::optional<std::filesystem::path> settings;
    bool settings_complained = false;
    Uint64 last_present = 0;  // when a picture was last shown
    Uint64 last_flip = 0;     // when the program last flipped pages
    Uint64 flip_due = 0;      // when the flip now being paced is to return
    bool flip_not_shown = false;  // a flip of a fast pace was passed over since the last picture

    // The message over the picture and in the title.
    std::string message;
    Uint64 message_until = 0;  // 0: none shown
    MessagePicture message_picture;
    bool message_drawn = false;  // the picture on the screen carries the message

    // The run being shown, kept for a replay and for F8.
    FrameStore store{replay_frames, replay_bytes};
    bool in_run = false;      // between the start of a run and its end
    bool waiting = false;     // the program waits for a key (no flip since it last idled)
    bool store_noted = false; // a full store was said
    struct Replay {
        bool active = false;
        bool paused = false;
        std::size_t index = 0;
        std::size_t loaded = ~std::size_t{0};
        Uint64 next_due = 0;
    } replay;
    PagePixels replay_page{};

    bool stats = false;
    Uint64 stats_since = 0;  // 0: no period begun
    Uint64 stats_last = 0;
    long stats_flips = 0;
    long stats_shown = 0;

    explicit Impl(Raster& r) : raster(r) {}

    ~Impl() { close(); }

    void close() {
        if (message_texture) SDL_DestroyTexture(message_texture);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        message_texture = nullptr;
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        // No SDL_Quit: SDL's X11 driver wakes a waiting loop by sending an
        // event to the window through a second connection to the server. One
        // sent for the last key (Esc) can reach the server after the window is
        // gone; closing that connection would then read the late BadWindow
        // error, and Xlib's handler ends the process with status 1 after the
        // exit line. The program ends right after this, and ending the process
        // closes the connections without reading that error.
    }

    static Uint64 now() { return SDL_GetPerformanceCounter(); }
    static double seconds(Uint64 ticks) {
        return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    static Uint64 ticks(double seconds) {
        return static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    static double seconds_since(Uint64 then) { return seconds(now() - then); }
    double frame_seconds() const { return 1.0 / pace; }

    void push(std::uint16_t word) {
        if (queue_count == queue.size()) return;  // a full buffer drops the key, as the old keyboard beeped
        queue[(queue_head + queue_count) % queue.size()] = word;
        ++queue_count;
    }

    std::optional<std::uint16_t> pop() {
        if (queue_count == 0) return std::nullopt;
        const std::uint16_t word = queue[queue_head];
        queue_head = (queue_head + 1) % queue.size();
        --queue_count;
        return word;
    }

    bool visible() const {
        const Uint32 flags = SDL_GetWindowFlags(window);
        return graphics && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    }

    // ---- drawing ----------------------------------------------------------

    // What the window is to show: the replay's picture, or the visual page.
    const PagePixels& picture() const { return replay.active ? replay_page : raster.page(raster.visual_page()); }

    bool message_showing() const { return message_until != 0 && raster.selected_font() != nullptr; }

    void present() {
        const PagePixels& page = picture();
        if (surface_drawing) {
            present_surface(page);
        } else {
            present_renderer(page);
        }
        if (&page != &shown) shown = page;
        shown_replay = replay.active;
        shown_page = raster.visual_page();
        shown_generation = raster.page_generation(shown_page);
        message_drawn = message_showing();
        must_present = false;
        flip_not_shown = false;
        last_present = now();
    }

    void present_renderer(const PagePixels& page) {
        for (std::size_t i = 0; i < page.size(); ++i) rgb[i] = 0xFF000000u | standard_palette[page[i] & 0x0F];
        SDL_UpdateTexture(texture, nullptr, rgb.data(), screen_width * 4);
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // The old display showed 640 × 350 on a 4:3 tube: keep that shape, letterboxed.
        const PictureRect r = letterbox(w, h);
        const SDL_Rect target{r.x, r.y, r.w, r.h};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        if (message_showing() && message_texture) {
            const MessagePlace place = place_message(r, message_picture.w, message_picture.h);
            const SDL_Rect source{0, 0, message_picture.w, message_picture.h};
            const SDL_Rect box{place.x, place.y, message_picture.w * place.scale, message_picture.h * place.scale};
            SDL_RenderCopy(renderer, message_texture, &source, &box);
        }
        SDL_RenderPresent(renderer);
    }

    // Our own nearest-neighbour scaling into the window surface; only the
    // part of the picture that changed is drawn and handed on.
    void present_surface(const PagePixels& page) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        const int bytes = surface->format->BytesPerPixel;
        if (bytes != 4) {
            // Our scaler writes 32-bit pixels; other depths go through SDL's renderer.
            switch_to_renderer("the window surface has " + std::to_string(8 * bytes) + "-bit pixels");
            present_renderer(page);
            return;
        }
        const PictureRect r = letterbox(surface->w, surface->h);
        if (surface->w != surface_w || surface->h != surface_h || surface->format->format != surface_format) {
            surface_w = surface->w;
            surface_h = surface->h;
            surface_format = surface->format->format;
            for (std::size_t i = 0; i < surface_colours.size(); ++i) {
                const std::uint32_t c = standard_palette[i];
                surface_colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(c >> 16),
                                                static_cast<Uint8>(c >> 8), static_cast<Uint8>(c));
            }
            scaler.resize(r.w, r.h);
            surface_whole = true;
        }
        const bool with_message = message_showing();
        const bool whole = surface_whole || with_message || message_drawn;
        const PageRect changed = whole ? whole_page : changed_rect(shown, page);
        if (changed.empty()) return;
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
        const std::ptrdiff_t pitch = surface->pitch / 4;
        if (whole) SDL_FillRect(surface, nullptr, surface_colours[0]);
        const PageRect part = scaler.covering(changed);
        scaler.scale(page, surface_colours, pixels + r.y * pitch + r.x, pitch, part);
        if (with_message) {
            const MessagePlace place = place_message(r, message_picture.w, message_picture.h);
            for (int y = 0; y < message_picture.h * place.scale; ++y) {
                const int wy = place.y + y;
                if (wy < 0 || wy >= surface->h) continue;
                std::uint32_t* line = pixels + wy * pitch;
                for (int x = 0; x < message_picture.w * place.scale; ++x) {
                    const int wx = place.x + x;
                    if (wx < 0 || wx >= surface->w) continue;
                    line[wx] = surface_colours[message_picture.at(x / place.scale, y / place.scale) & 0x0F];
                }
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (whole) {
            SDL_UpdateWindowSurface(window);
        } else {
            const SDL_Rect dirty{r.x + part.x, r.y + part.y, part.w, part.h};
            SDL_UpdateWindowSurfaceRects(window, &dirty, 1);
        }
        surface_whole = false;
    }

    bool make_renderer(Uint32 flags) {
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (!renderer) return false;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_width,
                                    screen_height);
        message_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            MessagePicture::max_w, MessagePicture::max_h);
        if (!texture) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            return false;
        }
        return true;
    }

    void switch_to_renderer(const std::string& why) {
        surface_drawing = false;
        if (!renderer && !make_renderer(SDL_RENDERER_PRESENTVSYNC) && !make_renderer(SDL_RENDERER_SOFTWARE)) {
            std::cerr << "ondulor: window: cannot draw (" << SDL_GetError() << ")\n";
            return;
        }
        drawing_note = "SDL's renderer (" + why + ")";
        upload_message();
    }

    void upload_message() {
        if (!message_texture || message_picture.w == 0) return;
        for (int y = 0; y < message_picture.h; ++y)
            for (int x = 0; x < message_picture.w; ++x)
                message_rgb[static_cast<std::size_t>(y * MessagePicture::max_w + x)] =
                    0xFF000000u | standard_palette[message_picture.at(x, y) & 0x0F];
        const SDL_Rect area{0, 0, message_picture.w, message_picture.h};
        SDL_UpdateTexture(message_texture, &area, message_rgb.data(), MessagePicture::max_w * 4);
    }

    // ---- pace ---------------------------------------------------------------

    // A flip of the visual page. Each flip returns at its time on the clock's
    // schedule at the pace (a schedule, so that the pace does not drift with
    // the time drawing takes or sleeps overshoot); above the refresh rate
    // only one flip per refresh is shown and the others just keep time. A
    // flip that comes very late starts the schedule afresh instead of
    // hurrying the next ones.
    void flip() {
        const Uint64 t = now();
        last_flip = t;
        const double interval = frame_seconds();
        flip_due += ticks(interval);
        if (flip_due + ticks(std::max(interval, catch_up_refreshes * refresh_seconds)) < t) flip_due = t;
        const bool shown_now = !replay.active && visible() &&
                               (interval >= refresh_seconds * 0.99 || seconds(t - last_present) >= refresh_seconds * 0.95);
        if (shown_now) {
            present();
        } else {
            flip_not_shown = true;
        }
        count_flip(shown_now);
        wait_until(flip_due);
        last_flip = now();
    }

    static void wait_until(Uint64 due) {
        const Uint64 t = now();
        if (due <= t) return;
        const auto ms = static_cast<Uint32>(seconds(due - t) * 1000.0);
        if (ms > 0) SDL_Delay(ms);
    }

    // From the polling loops: show what changed without a flip of its own —
    // drawing on the page being shown, the last flip of a fast pace that was
    // passed over once flipping has stopped, a replay's next picture, a
    // message that came or went, or a window that was uncovered or resized.
    void present_if_due() {
        expire_message();
        if (!visible()) return;
        if (replay.active) advance_replay();
        bool due = must_present || replay.active != shown_replay;
        if (!due && replay.active) due = replay.loaded != ~std::size_t{0} && !shown_replay;
        if (!due && !replay.active) {
            const int page = raster.visual_page();
            const bool changed = flip_not_shown || page != shown_page || raster.page_generation(page) != shown_generation;
            due = changed && seconds_since(last_flip) >= refresh_seconds * 0.5 &&
                  seconds_since(last_present) >= refresh_seconds * 0.95;
        }
        if (due) present();
    }

    void change_pace(int delta) {
        pace = step_pace(pace, delta);
        if (settings) {
            if (auto why = write_pace(*settings, pace)) {
                if (!settings_complained) std::cerr << "ondulor: the pace is not kept: " << *why << '\n';
                settings_complained = true;
            }
        }
        show_message(pace_text(pace));
    }

    // ---- messages -------------------------------------------------------------

    void show_message(std::string_view text) {
        message = std::string(text);
        const std::string title = std::string(window_title) + " — " + message;
        set_title(window, title.c_str());
        message_until = now() + ticks(message_seconds);
        if (message_until == 0) message_until = 1;
        if (const FontFace* face = raster.selected_font()) {
            draw_message(*face, message, message_picture);
            upload_message();
        }
        must_present = true;
    }

    void expire_message() {
        if (message_until == 0 || now() < message_until) return;
        set_title(window, window_title);
        message_until = 0;
        must_present = true;
    }

    // ---- replay -----------------------------------------------------------------

    void run_started() {
        in_run = true;
        store.clear();
        store_noted = false;
        show_message(pace_text(pace));
    }

    void keep_flip() {
        if (!in_run) return;
        if (!store.add(raster.page(raster.visual_page())) && !store_noted) {
            store_noted = true;
            std::cerr << "ondulor: the replay keeps the first " << store.size() << " frames of this run\n";
        }
    }

    void run_ended() {
        // The last picture as it stands, with what was drawn on it while shown.
        if (in_run && store.size() > 0) store.replace_last(raster.page(raster.visual_page()));
        in_run = false;
        if (stats)
            std::fprintf(stderr, "ondulor: window: the replay keeps %zu frames of the run in %.1f MB\n", store.size(),
                         static_cast<double>(store.bytes_used()) / (1 << 20));
    }

    void start_replay() {
        if (store.size() == 0) {
            show_message("no run to replay yet");
            return;
        }
        if (!waiting) {
            show_message("pause first (F1), then F7 replays the run");
            return;
        }
        if (in_run) store.replace_last(raster.page(raster.visual_page()));
        replay = {};
        replay.active = true;
        load_replay_picture(0);
        replay.next_due = now() + ticks(frame_seconds());
        show_message("replay: " + std::to_string(store.size()) + " frames" + (store.full() ? " (the first)" : "") +
                     ", Space pauses, F7 or Esc ends");
    }

    void end_replay() {
        replay.active = false;
        show_message("back to the program");
    }

    void load_replay_picture(std::size_t i) {
        store.load(i, replay_page, replay.loaded);
        replay.index = i;
        shown_replay = false;  // the new picture is due
    }

    void advance_replay() {
        if (replay.paused) return;
        const Uint64 t = now();
        if (t < replay.next_due) return;
        // Above the refresh rate several frames pass for one shown.
        std::size_t i = replay.index;
        while (t >= replay.next_due && i + 1 < store.size()) {
            ++i;
            replay.next_due += ticks(frame_seconds());
        }
        if (t > replay.next_due + ticks(catch_up_refreshes * refresh_seconds)) replay.next_due = t;
        if (i != replay.index) load_replay_picture(i);
        if (i + 1 >= store.size()) {
            replay.paused = true;
            show_message("end of the replay: Space plays it again, F7 or Esc ends");
        }
    }

    void replay_key(SDL_Scancode code) {
        switch (code) {
            case SDL_SCANCODE_ESCAPE:
            case SDL_SCANCODE_F7:
                end_replay();
                break;
            case SDL_SCANCODE_SPACE:
                if (replay.paused && replay.index + 1 >= store.size()) load_replay_picture(0);
                replay.paused = !replay.paused;
                replay.next_due = now() + ticks(frame_seconds());
                show_message(replay.paused ? "replay paused: Left and Right step" : "replay");
                break;
            case SDL_SCANCODE_LEFT:
            case SDL_SCANCODE_RIGHT:
                if (!replay.paused) break;
                if (code == SDL_SCANCODE_LEFT && replay.index > 0) load_replay_picture(replay.index - 1);
                if (code == SDL_SCANCODE_RIGHT && replay.index + 1 < store.size()) load_replay_picture(replay.index + 1);
                break;
            default:
                break;
        }
    }

    // F8: the run kept, as an animated GIF at the pace.
    void write_run_gif() {
        if (store.size() == 0) {
            show_message("no run to save yet");
            return;
        }
        if (in_run) store.replace_last(raster.page(raster.visual_page()));
        std::string error;
        std::unique_ptr<GifWriter> gif;
        std::string name;
        // The first free number; a file that appears meanwhile is never replaced.
        for (int attempt = 0; attempt < 8 && !gif; ++attempt) {
            const auto free = first_free_name("run", "gif");
            if (!free) {
                error = "no free number left";
                break;
            }
            name = *free;
            gif = GifWriter::create(name, pace, true, error);
        }
        if (!gif) {
            report_failure("recording not written: " + error);
            return;
        }
        const Uint64 began = now();
        auto page = std::make_unique<PagePixels>();
        std::size_t loaded = ~std::size_t{0};
        for (std::size_t i = 0; i < store.size(); ++i) {
            store.load(i, *page, loaded);
            if (!gif->add(*page)) break;
        }
        gif->hold(2.0);
        if (auto why = gif->finish()) {
            report_failure("recording not written: " + *why);
            return;
        }
        if (stats)
            std::fprintf(stderr, "ondulor: window: %s written in %.2f s\n", name.c_str(), seconds_since(began));
        show_message(name + " written (" + std::to_string(store.size()) + " frames)");
    }

    void report_failure(const std::string& text) {
        std::cerr << "ondulor: " << text << '\n';
        show_message(text);
    }

    // ---- screenshots --------------------------------------------------------------

    // F12: the picture shown, at 4:3 as the window scales it.
    void take_screenshot() {
        const auto name = first_free_name("screenshot", "png");
        if (!name) {
            report_failure("screenshot not written: no free number left");
            return;
        }
        PictureScaler shot;
        shot.resize(screenshot_w, screenshot_h);
        std::array<std::uint8_t, 16> values{};
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i);
        const PagePixels& page = picture();
        const auto rows = [&](int y, std::span<std::uint8_t> row) { shot.scale_line(page, values, row.data(), y, 0, screenshot_w); };
        if (const auto why = write_png8(*name, screenshot_w, screenshot_h, standard_palette, rows)) {
            report_failure("screenshot not written: " + *why);
        } else {
            show_message(*name + " written");
        }
    }

    // ---- full screen ----------------------------------------------------------------

    void toggle_full_screen();
    bool fills_display(int display_w, int display_h);
    bool own_full_screen = false;  // a borderless window over the screen, for want of a window manager
    SDL_Rect before_full_screen{};

    // ---- measurements ---------------------------------------------------------------

    // For measurements: the rates of flips and of shown frames while the
    // program keeps flipping (a pause of a second begins a new period).
    void count_flip(bool shown_now) {
        if (!stats) return;
        const Uint64 t = now();
        if (stats_since == 0 || seconds(t - stats_last) > 1.0) {
            stats_since = t;
            stats_last = t;
            stats_flips = 0;
            stats_shown = 0;
            return;
        }
        stats_last = t;
        ++stats_flips;
        if (shown_now) ++stats_shown;
        const double elapsed = seconds(t - stats_since);
        if (elapsed < stats_period_seconds) return;
        std::fprintf(stderr, "ondulor: window: %.1f frames shown and %.1f flips per second (pace %d frames/s)\n",
                     static_cast<double>(stats_shown) / elapsed, static_cast<double>(stats_flips) / elapsed, pace);
        stats_since = t;
        stats_flips = 0;
        stats_shown = 0;
    }

    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        expire_message();
    }

    void handle(const SDL_Event& event);

    // Closing the window takes the keyboard away: every loop returns, and the
    // main program ends with the exit line as after Esc in the menu.
    void quit() { closed = true; }
};

bool SdlWindow::Impl::fills_display(int display_w, int display_h) {
    for (int i = 0; i < 25; ++i) {
        SDL_PumpEvents();
        const auto size = real_window_size(window);
        if (!size) return true;  // the window system cannot say: trust it
        if (size->first >= display_w && size->second >= display_h) return true;
        SDL_Delay(20);
    }
    return false;
}

void SdlWindow::Impl::toggle_full_screen() {
    must_present = true;
    surface_whole = true;
    if (own_full_screen) {
        own_full_screen = false;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, before_full_screen.w, before_full_screen.h);
        SDL_SetWindowPosition(window, before_full_screen.x, before_full_screen.y);
        return;
    }
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_GetWindowPosition(window, &before_full_screen.x, &before_full_screen.y);
    SDL_GetWindowSize(window, &before_full_screen.w, &before_full_screen.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (fills_display(mode.w, mode.h)) return;
    // Nobody carried the request out (no window manager), though SDL counts
    // the window full screen and would draw a picture cut to the old size.
    // Without a window manager a window takes any place and size it asks
    // for: a borderless window over the whole screen is full screen.
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    if (fills_display(mode.w, mode.h)) {
        own_full_screen = true;
        SDL_RaiseWindow(window);
        return;
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, before_full_screen.w, before_full_screen.h);
    SDL_SetWindowPosition(window, before_full_screen.x, before_full_screen.y);
    show_message("full screen needs a window manager");
}

void SdlWindow::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit();
            must_present = true;
            surface_whole = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Scancode code = event.key.keysym.scancode;
            // The window's own keys act once when held, not at the keyboard's repeat rate.
            const bool window_key = code == SDL_SCANCODE_F7 || code == SDL_SCANCODE_F8 || code == SDL_SCANCODE_F11 ||
                                    code == SDL_SCANCODE_F12;
            if (window_key && event.key.repeat) break;
            pending_scan = 0;
            if (code == SDL_SCANCODE_F11) {
                toggle_full_screen();
                break;
            }
            if (code == SDL_SCANCODE_F12) {
                take_screenshot();
                break;
            }
            if (code == SDL_SCANCODE_F8) {
                write_run_gif();
                break;
            }
            const bool num_lock = (event.key.keysym.mod & KMOD_NUM) != 0;
            const auto word = command_key_word(code, num_lock);
            // The pace keys belong to the window; the program never reads them.
            if (word == key_word::page_up || word == key_word::page_down) {
                change_pace(word == key_word::page_up ? +1 : -1);
                break;
            }
            if (replay.active) {
                // No key reaches the program during a replay.
                replay_key(code);
                break;
            }
            if (code == SDL_SCANCODE_F7) {
                start_replay();
                break;
            }
            if (word) {
                push(*word);
            } else {
                pending_scan = pc_scan_of_character_key(code);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (replay.active) break;
            // Characters as the student's layout types them, one byte each:
            // ASCII and Latin-1; anything else has no place on this keyboard.
            const auto* text = reinterpret_cast<const unsigned char*>(event.text.text);
            for (std::size_t i = 0; text[i] != 0;) {
                unsigned code = text[i];
                std::size_t length = 1;
                if (code >= 0xC0 && code < 0xE0 && text[i + 1] != 0) {
                    code = ((code & 0x1F) << 6) | (text[i + 1] & 0x3F);
                    length = 2;
                } else if (code >= 0x80) {
                    code = 0x100;  // a longer sequence: skip its bytes below
                    while (text[i + length] >= 0x80 && text[i + length] < 0xC0) ++length;
                }
                i += length;
                if (code == ' ' || code < 0x20 || code == 0x7F || code > 0xFF) continue;
                const int scan = pending_scan ? pending_scan : us_scan_code(static_cast<char>(code));
                push(static_cast<std::uint16_t>((scan << 8) | code));
            }
            pending_scan = 0;
            break;
        }
        default:
            break;
    }
}

namespace {

// 960 × 720, or 640 × 480 on a screen less than 800 pixels high;
// ONDULOR_WINDOW_SIZE=WxH decides for tests. Also notes the display's refresh.
std::pair<int, int> first_window_size(SdlWindow::Impl& impl) {
    int width = 960;
    int height = 720;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        if (mode.refresh_rate > 0) impl.refresh_seconds = 1.0 / mode.refresh_rate;
        if (mode.h > 0 && mode.h < 800) {
            width = 640;
            height = 480;
        }
    }
    if (const auto size = env_size("ONDULOR_WINDOW_SIZE")) std::tie(width, height) = *size;
    return {width, height};
}

// How to draw: ONDULOR_WINDOW_RENDERER=surface or =gpu decides; otherwise
// SDL's accelerated renderer, unless it turns out to be a software rasteriser
// (or there is none), where our own scaler is far cheaper.
void choose_drawing(SdlWindow::Impl& impl) {
    const char* forced = std::getenv("ONDULOR_WINDOW_RENDERER");
    const std::string_view choice = forced ? forced : "";
    if (choice == "surface") {
        impl.surface_drawing = true;
        impl.drawing_note = "the window surface (ONDULOR_WINDOW_RENDERER=surface)";
    } else if (choice == "gpu") {
        if (impl.make_renderer(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) ||
            impl.make_renderer(SDL_RENDERER_SOFTWARE))
            impl.drawing_note = "SDL's renderer (ONDULOR_WINDOW_RENDERER=gpu)";
    } else {
        // Asked of a window of its own, so that ours never holds an OpenGL
        // context it would not use.
        const std::string gl = probe_gl_renderer();
        if (gl.empty()) {
            impl.surface_drawing = true;
            impl.drawing_note = "the window surface (no OpenGL)";
        } else if (is_software_rasteriser(gl)) {
            impl.surface_drawing = true;
            impl.drawing_note = "the window surface (OpenGL is a software rasteriser: " + gl + ")";
        } else if (impl.make_renderer(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(impl.renderer, &info);
            impl.drawing_note = std::string("SDL's renderer (") + (info.name ? info.name : "?") + ", " + gl + ")";
        } else {
            impl.surface_drawing = true;
            impl.drawing_note = "the window surface (no accelerated renderer)";
        }
    }
}

// The pace chosen last.
void read_settings(SdlWindow::Impl& impl) {
    impl.settings = settings_file(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!impl.settings) return;
    const PaceReading reading = read_pace(*impl.settings);
    if (!reading.complaint.empty()) std::cerr << "ondulor: settings ignored: " << reading.complaint << '\n';
    impl.pace = reading.frames_per_second;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(Raster& raster, std::string& error) {
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") && !env_set("SDL_VIDEODRIVER")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    // The window surface is ours to draw into directly; SDL must not put a
    // renderer (OpenGL) behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a window
    // nobody can see is no window. Naming a driver on purpose still works.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!env_set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_Quit();
        error = "neither DISPLAY nor WAYLAND_DISPLAY leads to a display";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(raster);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const auto [width, height] = first_window_size(*impl);
    impl->window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, 320, 240);

    choose_drawing(*impl);
    if (!impl->surface_drawing && !impl->renderer) {
        error = SDL_GetError();
        return nullptr;
    }

    read_settings(*impl);

    SDL_StartTextInput();
    impl->stats = env_set("ONDULOR_WINDOW_STATS");
    if (impl->stats) std::cerr << "ondulor: window: drawing through " << impl->drawing_note << '\n';
    impl->last_present = Impl::now();
    impl->last_flip = impl->last_present;
    impl->flip_due = impl->last_present;
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
    raster.add_observer(window.get());
    return window;
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlWindow::~SdlWindow() {
    impl_->raster.remove_observer(this);
    if (console_) console_->set_listener(nullptr);
}

void SdlWindow::listen_to(Console& console) {
    console_ = &console;
    console.set_listener(this);
}

std::optional<std::uint16_t> SdlWindow::poll() {
    impl_->pump();
    if (impl_->closed) return std::nullopt;
    if (auto word = impl_->pop()) return word;
    impl_->present_if_due();
    return std::nullopt;
}

bool SdlWindow::gone() const { return impl_->closed; }

void SdlWindow::idle() {
    if (impl_->queue_count > 0 || impl_->closed) return;
    impl_->waiting = true;
    // Sleeps until an event comes; the bound lets the poll that follows show
    // a page that is due, the replay's next picture, and put the plain title back.
    int wait_ms = idle_wait_ms;
    if (impl_->replay.active && !impl_->replay.paused) {
        const double until = Impl::seconds(impl_->replay.next_due > Impl::now() ? impl_->replay.next_due - Impl::now() : 0);
        wait_ms = std::clamp(static_cast<int>(until * 1000.0), 1, idle_wait_ms);
    }
    SDL_WaitEventTimeout(nullptr, wait_ms);
}

void SdlWindow::service() {
    impl_->pump();
    impl_->present_if_due();
}

void SdlWindow::visual_page_changed() {
    impl_->pump();
    impl_->waiting = false;
    impl_->keep_flip();
    impl_->flip();
}

void SdlWindow::graphics_mode_changed(bool graphics) {
    impl_->graphics = graphics;
    if (graphics) {
        SDL_ShowWindow(impl_->window);
        SDL_RaiseWindow(impl_->window);
        impl_->must_present = true;
        impl_->surface_whole = true;
    } else {
        SDL_HideWindow(impl_->window);
    }
}

void SdlWindow::run_started() { impl_->run_started(); }

void SdlWindow::run_ended() { impl_->run_ended(); }

void SdlWindow::console_said(std::string_view text) {
    if (text.empty()) return;
    impl_->show_message(without_program_name(text));
}

void SdlWindow::show_message(std::string_view text) { impl_->show_message(text); }

}  // namespace ondulor
