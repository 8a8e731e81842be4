#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/headless/png_file.h"
#include "platform/sdl/letterbox.h"

namespace ondulor {

namespace {

constexpr double fallback_refresh_hz = 60.0;
constexpr int idle_wait_ms = 10;  // how long an idle loop sleeps at most before it looks again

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

// One step of the pace: at most one flip in `shown_every` is shown, and a
// shown flip stands for `refreshes` refresh intervals.
struct PaceStep {
    int shown_every;
    int refreshes;
    const char* label;
};
constexpr std::array<PaceStep, 7> pace_steps = {{
    {1, 8, "⅛×"}, {1, 4, "¼×"}, {1, 2, "½×"}, {1, 1, "1×"}, {2, 1, "2×"}, {4, 1, "4×"}, {8, 1, "8×"}}};
constexpr int normal_pace = 3;
// How early, in refreshes, a present held by vertical sync may return against
// the clock's schedule: enough for a display whose refresh is reported a
// little off, too little to mistake a slow renderer for vertical sync.
constexpr double vsync_tolerance = 1.0 / 64.0;
// How far, in refreshes, flips may fall behind the schedule and still catch up.
constexpr double catch_up_refreshes = 4.0;

constexpr const char* window_title = "Ondulor";
constexpr double title_message_seconds = 2.0;
constexpr double stats_period_seconds = 2.0;
constexpr int last_screenshot_number = 9999;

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

}  // namespace

struct SdlWindow::Impl {
    Raster& raster;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::array<std::uint32_t, screen_width * screen_height> rgb{};
    PagePixels shown{};  // the page values now on the screen, for screenshots

    std::array<std::uint16_t, 64> queue{};  // keys typed ahead, oldest first
    std::size_t queue_head = 0;
    std::size_t queue_count = 0;
    int pending_scan = 0;  // scan code of the last character key, for its text event

    double frame_seconds = 1.0 / fallback_refresh_hz;  // one refresh of the display
    bool vsync = false;         // the renderer was given vertical sync
    Uint64 last_present = 0;    // when a picture was last shown (or a flip's wait ended)
    Uint64 last_flip = 0;       // when the program last flipped pages
    Uint64 flip_due = 0;        // when the flip now being paced is to return
    int pace = normal_pace;
    int flips_not_shown = 0;  // flips passed over at a fast pace since the last shown one
    std::uint64_t shown_generation = ~std::uint64_t{0};
    int shown_page = -1;
    bool must_present = true;
    bool graphics = false;
    bool closed = false;  // the student closed the window: no key comes any more

    Uint64 title_until = 0;  // when a message in the title gives way to the plain title; 0: none shown

    bool stats = false;
    Uint64 stats_since = 0;  // 0: no period begun
    Uint64 stats_last = 0;
    long stats_flips = 0;
    long stats_shown = 0;

    explicit Impl(Raster& r) : raster(r) {}

    ~Impl() { close(); }

    void close() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        SDL_Quit();
    }

    static Uint64 now() { return SDL_GetPerformanceCounter(); }
    static double seconds(Uint64 ticks) {
        return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    static Uint64 ticks(double seconds) {
        return static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    static double seconds_since(Uint64 then) { return seconds(now() - then); }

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

    void draw() {
        const int page = raster.visual_page();
        shown = raster.page(page);
        for (std::size_t i = 0; i < shown.size(); ++i) rgb[i] = 0xFF000000u | standard_palette[shown[i] & 0x0F];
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
        SDL_RenderPresent(renderer);
        shown_page = page;
        shown_generation = raster.page_generation(page);
        must_present = false;
        flips_not_shown = 0;
    }

    static void wait_until(Uint64 due) {
        const Uint64 t = now();
        if (due <= t) return;
        const auto ms = static_cast<Uint32>(seconds(due - t) * 1000.0);
        if (ms > 0) SDL_Delay(ms);
    }

    // A flip of the visual page. At a fast pace only every k-th flip is shown
    // and the others return at once; a shown flip returns when its refresh
    // intervals have passed. The clock keeps a schedule rather than waiting a
    // fixed time after each flip, so the pace does not drift with the time
    // the program takes to draw or the sleeps overshoot; a flip that comes
    // very late starts the schedule afresh instead of hurrying the next ones.
    void flip() {
        const PaceStep& step = pace_steps[static_cast<std::size_t>(pace)];
        last_flip = now();
        if (++flips_not_shown < step.shown_every) {
            count_flip(false);
            return;
        }
        flips_not_shown = 0;
        const double interval = frame_seconds * step.refreshes;
        flip_due += ticks(interval);
        bool blocked = false;
        const bool drawn = visible();
        if (drawn) {
            const Uint64 before = now();
            draw();
            blocked = vsync && seconds_since(before) > frame_seconds / 4;
        }
        count_flip(drawn);
        const Uint64 t = now();
        // A present that blocked and returned on schedule was held by vertical
        // sync: follow the display's own refresh from here (the clock waits
        // only the further intervals of a slow pace). A slow renderer also
        // blocks, but returns off schedule, and then the clock paces it.
        const Uint64 tolerance = ticks(frame_seconds * vsync_tolerance);
        if (blocked && t + tolerance >= flip_due && t <= flip_due + tolerance)
            flip_due = t + ticks(interval - frame_seconds);
        wait_until(flip_due);
        last_present = now();
        // A little late (the sleep overshot, a few frames took long): the
        // schedule stands and the next waits are shorter, so the pace holds on
        // average. Far behind (the program had not flipped for a while): begin anew.
        if (flip_due + ticks(std::max(interval, catch_up_refreshes * frame_seconds)) < last_present)
            flip_due = last_present;
        last_flip = last_present;
    }

    // From the polling loops: show what changed without a flip of its own —
    // drawing on the page being shown (never faster than the refresh), the
    // last flip of a fast pace that was passed over once flipping has stopped,
    // or a window that was uncovered or resized.
    void present_if_due() {
        restore_title_if_due();
        if (!visible()) return;
        const int page = raster.visual_page();
        bool due = must_present;
        if (!due && (flips_not_shown > 0 || page != shown_page)) {
            due = seconds_since(last_flip) >= frame_seconds;
        } else if (!due) {
            due = raster.page_generation(page) != shown_generation && seconds_since(last_present) >= frame_seconds;
        }
        if (!due) return;
        draw();
        last_present = now();
    }

    void show_in_title(const std::string& message) {
        const std::string title = std::string(window_title) + " — " + message;
        set_title(window, title.c_str());
        title_until = now() + ticks(title_message_seconds);
        if (title_until == 0) title_until = 1;
    }

    void restore_title_if_due() {
        if (title_until == 0 || now() < title_until) return;
        set_title(window, window_title);
        title_until = 0;
    }

    void change_pace(int delta) {
        pace = std::clamp(pace + delta, 0, static_cast<int>(pace_steps.size()) - 1);
        flips_not_shown = 0;
        show_in_title(std::string("pace ") + pace_steps[static_cast<std::size_t>(pace)].label);
    }

    void take_screenshot() {
        namespace fs = std::filesystem;
        for (int n = 1; n <= last_screenshot_number; ++n) {
            std::array<char, 32> name{};
            std::snprintf(name.data(), name.size(), "screenshot-%04d.png", n);
            std::error_code error;
            if (fs::exists(name.data(), error) || error) continue;
            // Until something has been shown, the page that would be shown.
            const PagePixels& pixels = shown_page >= 0 ? shown : raster.page(raster.visual_page());
            if (const auto why = write_page_png(pixels, name.data())) {
                show_in_title("screenshot not written: " + *why);
            } else {
                show_in_title(std::string(name.data()) + " written");
            }
            return;
        }
        show_in_title("screenshot not written: no free number left");
    }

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
        std::fprintf(stderr, "ondulor: window: %.1f frames shown and %.1f flips per second (pace %s)\n",
                     static_cast<double>(stats_shown) / elapsed, static_cast<double>(stats_flips) / elapsed,
                     pace_steps[static_cast<std::size_t>(pace)].label);
        stats_since = t;
        stats_flips = 0;
        stats_shown = 0;
    }

    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        restore_title_if_due();
    }

    void handle(const SDL_Event& event);

    // Closing the window takes the keyboard away: every loop returns, and the
    // main program ends with the exit line as after Esc in the menu.
    void quit() { closed = true; }
};

void SdlWindow::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit();
            must_present = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Scancode code = event.key.keysym.scancode;
            // A held F11 or F12 acts once, not at the keyboard's repeat rate.
            if ((code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F12) && event.key.repeat) break;
            if (code == SDL_SCANCODE_F11) {
                const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                must_present = true;
                break;
            }
            if (code == SDL_SCANCODE_F12) {
                take_screenshot();
                pending_scan = 0;
                break;
            }
            const bool num_lock = (event.key.keysym.mod & KMOD_NUM) != 0;
            if (const auto word = command_key_word(code, num_lock)) {
                // The pace keys belong to the window; the program never reads them.
                if (*word == key_word::page_up) {
                    change_pace(+1);
                } else if (*word == key_word::page_down) {
                    change_pace(-1);
                } else {
                    push(*word);
                }
                pending_scan = 0;
            } else {
                pending_scan = pc_scan_of_character_key(code);
            }
            break;
        }
        case SDL_TEXTINPUT: {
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

std::unique_ptr<SdlWindow> SdlWindow::open(Raster& raster, std::string& error) {
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") && !env_set("SDL_VIDEODRIVER")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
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
    int width = 960;
    int height = 720;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        if (mode.refresh_rate > 0) impl->frame_seconds = 1.0 / mode.refresh_rate;
        if (mode.h > 0 && mode.h < 800) {
            width = 640;
            height = 480;
        }
    }
    if (const auto size = env_size("ONDULOR_WINDOW_SIZE")) std::tie(width, height) = *size;
    impl->window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, 320, 240);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0) impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      screen_width, screen_height);
    if (!impl->texture) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_StartTextInput();
    impl->stats = env_set("ONDULOR_WINDOW_STATS");
    impl->last_present = Impl::now();
    impl->last_flip = impl->last_present;
    impl->flip_due = impl->last_present;
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
    raster.add_observer(window.get());
    return window;
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlWindow::~SdlWindow() { impl_->raster.remove_observer(this); }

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
    // Sleeps until an event comes; the bound lets the poll that follows show
    // a page that is due and put the plain title back.
    SDL_WaitEventTimeout(nullptr, idle_wait_ms);
}

void SdlWindow::service() {
    impl_->pump();
    impl_->present_if_due();
}

void SdlWindow::visual_page_changed() {
    impl_->pump();
    impl_->flip();
}

void SdlWindow::graphics_mode_changed(bool graphics) {
    impl_->graphics = graphics;
    if (graphics) {
        SDL_ShowWindow(impl_->window);
        SDL_RaiseWindow(impl_->window);
        impl_->must_present = true;
    } else {
        SDL_HideWindow(impl_->window);
    }
}

}  // namespace ondulor
