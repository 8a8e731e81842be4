#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <iostream>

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

}  // namespace

struct SdlWindow::Impl {
    Raster& raster;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::array<std::uint32_t, screen_width * screen_height> rgb{};

    std::array<std::uint16_t, 64> queue{};  // keys typed ahead, oldest first
    std::size_t queue_head = 0;
    std::size_t queue_count = 0;
    int pending_scan = 0;  // scan code of the last character key, for its text event

    Uint64 last_present = 0;
    double frame_seconds = 1.0 / fallback_refresh_hz;
    std::uint64_t shown_generation = ~std::uint64_t{0};
    int shown_page = -1;
    bool must_present = true;
    bool graphics = false;

    explicit Impl(Raster& r) : raster(r) {}

    ~Impl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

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

    double seconds_since_present() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - last_present) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    bool visible() const {
        const Uint32 flags = SDL_GetWindowFlags(window);
        return graphics && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    }

    bool page_changed() const {
        const int page = raster.visual_page();
        return must_present || page != shown_page || raster.page_generation(page) != shown_generation;
    }

    void draw() {
        const int page = raster.visual_page();
        const PagePixels& pixels = raster.page(page);
        for (std::size_t i = 0; i < pixels.size(); ++i) rgb[i] = 0xFF000000u | standard_palette[pixels[i] & 0x0F];
        SDL_UpdateTexture(texture, nullptr, rgb.data(), screen_width * 4);
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // The old display showed 640 × 350 on a 4:3 tube: keep that shape, letterboxed.
        SDL_Rect target{0, 0, w, h};
        if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
            target.w = h * 4 / 3;
            target.x = (w - target.w) / 2;
        } else {
            target.h = w * 3 / 4;
            target.y = (h - target.h) / 2;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        shown_page = page;
        shown_generation = raster.page_generation(page);
        must_present = false;
    }

    // A flip: show the page, then wait out the rest of the refresh interval
    // when the display did not wait itself (no vertical sync, or hidden).
    void present_paced() {
        if (visible()) draw();
        const double left = frame_seconds - seconds_since_present();
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
        last_present = SDL_GetPerformanceCounter();
    }

    // Drawing on the page being shown: show it, but never faster than the refresh.
    void present_if_due() {
        if (!visible() || !page_changed() || seconds_since_present() < frame_seconds) return;
        draw();
        last_present = SDL_GetPerformanceCounter();
    }

    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event);
};

void quit_from_window() {
    // Closing the window ends the program as Esc in the menu does.
    std::cout << "Stop - Program terminated." << std::endl;
    SDL_Quit();
    std::exit(0);
}

void SdlWindow::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_from_window();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_from_window();
            must_present = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Scancode code = event.key.keysym.scancode;
            if (code == SDL_SCANCODE_F11) {
                const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                must_present = true;
                break;
            }
            const bool num_lock = (event.key.keysym.mod & KMOD_NUM) != 0;
            if (const auto word = command_key_word(code, num_lock)) {
                push(*word);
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
    impl->window = SDL_CreateWindow("Ondulor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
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
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      screen_width, screen_height);
    if (!impl->texture) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_StartTextInput();
    impl->last_present = SDL_GetPerformanceCounter();
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
    raster.set_observer(window.get());
    return window;
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlWindow::~SdlWindow() { impl_->raster.set_observer(nullptr); }

std::optional<std::uint16_t> SdlWindow::poll() {
    impl_->pump();
    if (auto word = impl_->pop()) return word;
    impl_->present_if_due();
    return std::nullopt;
}

void SdlWindow::idle() {
    if (impl_->queue_count > 0) return;
    SDL_WaitEventTimeout(nullptr, idle_wait_ms);
}

void SdlWindow::service() {
    impl_->pump();
    impl_->present_if_due();
}

void SdlWindow::visual_page_changed() {
    impl_->pump();
    impl_->present_paced();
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
