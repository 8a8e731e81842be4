#include "sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "sdl/disk_files.h"
#include "sdl/drawing_choice.h"
#include "sdl/full_screen.h"
#include "sdl/pointer_place.h"
#include "sdl/sdl_clock.h"
#include "sdl/sdl_keys.h"
#include "sdl/window_options.h"
#include "viewer/pace_setting.h"
#include "viewer/viewer.h"

namespace ondulor {

namespace {

constexpr double fallback_refresh_hz = 60.0;
constexpr const char* window_title = "Ondulor";

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

// The glue: SDL's window and events on one side, the viewer on the other.
struct SdlWindow::Impl : ViewerScreen {
    Raster& raster;
    Console& console;
    Console measurements{std::cerr};  // lines for measurements, never shown
    SDL_Window* window = nullptr;
    Drawing drawing;
    SdlClock clock;
    DiskFiles files;
    std::unique_ptr<FullScreen> full_screen;
    std::unique_ptr<Viewer> viewer;
    bool graphics = false;
    bool closed = false;   // the student closed the window: no key comes any more
    int pending_scan = 0;  // scan code of the last character key, for its text event

    Impl(Raster& r, Console& c) : raster(r), console(c) {}

    ~Impl() override {
        viewer.reset();
        drawing.presenter.reset();
        full_screen.reset();
        if (window) SDL_DestroyWindow(window);
        // No SDL_Quit: SDL's X11 driver wakes a waiting loop by sending an
        // event to the window through a second connection to the server. One
        // sent for the last key (Esc) can reach the server after the window is
        // gone; closing that connection would then read the late BadWindow
        // error, and Xlib's handler ends the process with status 1 after the
        // exit line. The program ends right after this, and ending the process
        // closes the connections without reading that error.
    }

    // ---- what the viewer asks of the screen ----

    bool visible() const override {
        const Uint32 flags = SDL_GetWindowFlags(window);
        return graphics && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    }

    std::pair<int, int> output_size() const override { return drawing.presenter->output_size(); }

    void present(const ViewerPicture& picture) override {
        if (drawing.presenter->present(picture)) return;
        // Our scaler writes 32-bit pixels; other depths go through SDL's renderer.
        Drawing other = renderer_instead(window, "the window surface's pixels are not 32 bits wide");
        if (!other.presenter) {
            console.line(std::string("ondulor: window: cannot draw (") + SDL_GetError() + ")");
            return;
        }
        drawing = std::move(other);
        drawing.presenter->present(picture);
    }

    void message_changed(std::string_view text) override {
        const std::string title = text.empty() ? window_title : std::string(window_title) + " — " + std::string(text);
        set_window_title(window, title.c_str());
    }

    void toggle_full_screen() override {
        drawing.presenter->redraw_whole();
        if (auto why = full_screen->toggle()) viewer->show_message(*why);
    }

    // ---- events ----

    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event);
    void key_down(const SDL_KeyboardEvent& key);

    void pointer_up(const SDL_Event& event);
};

void SdlWindow::Impl::key_down(const SDL_KeyboardEvent& key) {
    pending_scan = 0;
    const bool num_lock = (key.keysym.mod & KMOD_NUM) != 0;
    if (const auto word = command_key_word(key.keysym.scancode, num_lock)) {
        viewer->command_key(*word, key.repeat != 0);
    } else {
        pending_scan = pc_scan_of_character_key(key.keysym.scancode);
    }
}

// A press counts when the button or the finger is let go, as on the page's
// keys: a press that is dragged away and let go elsewhere acts there. SDL
// also turns a finger into mouse events; only the finger's own count.
void SdlWindow::Impl::pointer_up(const SDL_Event& event) {
    WindowShape shape{{0, 0}, drawing.presenter->output_size()};
    SDL_GetWindowSize(window, &shape.window.first, &shape.window.second);
    std::optional<std::pair<int, int>> at;
    if (event.type == SDL_FINGERUP) {
        at = output_point_of_finger(shape, event.tfinger.x, event.tfinger.y);
    } else if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        at = output_point_of_window(shape, event.button.x, event.button.y);
    }
    if (at) viewer->pointer_pressed(at->first, at->second, shape.output.first, shape.output.second);
}

void SdlWindow::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window takes the keyboard away: every loop returns,
            // and the main program ends with the exit line as after Esc in the menu.
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            viewer->screen_changed();
            drawing.presenter->redraw_whole();
            break;
        case SDL_KEYDOWN:
            key_down(event.key);
            break;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
            pointer_up(event);
            break;
        case SDL_TEXTINPUT:
            text_key_words(event.text.text, pending_scan, [this](std::uint16_t word) { viewer->character(word); });
            pending_scan = 0;
            break;
        default:
            break;
    }
}

namespace {

// The first size, and the display's refresh for the pace.
std::pair<int, int> window_size_and_refresh(Viewer& viewer) {
    SDL_DisplayMode mode;
    const bool known = SDL_GetCurrentDisplayMode(0, &mode) == 0;
    viewer.set_refresh(known && mode.refresh_rate > 0 ? 1.0 / mode.refresh_rate : 1.0 / fallback_refresh_hz);
    return first_window_size(known ? &mode : nullptr, std::getenv("ONDULOR_WINDOW_SIZE"));
}

// A display to open a window on, or why there is none.
bool start_video(std::string& error) {
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") && !env_set("SDL_VIDEODRIVER")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // The window surface is ours to draw into directly; SDL must not put a
    // renderer (OpenGL) behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a window
    // nobody can see is no window. Naming a driver on purpose still works.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!env_set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_Quit();
        error = "neither DISPLAY nor WAYLAND_DISPLAY leads to a display";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(Raster& raster, Console& console, std::string& error) {
    if (!start_video(error)) return nullptr;
    if (auto complaint = window_environment_complaint(std::getenv("ONDULOR_WINDOW_SIZE"),
                                                      std::getenv("ONDULOR_WINDOW_RENDERER")))
        console.line("ondulor: " + *complaint);
    auto impl = std::make_unique<Impl>(raster, console);
    impl->viewer = std::make_unique<Viewer>(raster, impl->clock, *impl, impl->files, console);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const auto [width, height] = window_size_and_refresh(*impl->viewer);
    impl->window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, 320, 240);
    const char* forced = std::getenv("ONDULOR_WINDOW_RENDERER");
    impl->drawing = choose_drawing(impl->window, forced ? forced : "");
    if (!impl->drawing.presenter) {
        error = SDL_GetError();
        return nullptr;
    }
    impl->full_screen = std::make_unique<FullScreen>(impl->window);
    impl->viewer->keep_pace_in(settings_file(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    if (env_set("ONDULOR_WINDOW_STATS")) {
        impl->viewer->measure_to(&impl->measurements);
        impl->measurements.line("ondulor: window: drawing through " + impl->drawing.note);
    }
    SDL_StartTextInput();
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
    raster.add_observer(window.get());
    console.set_listener(window.get());
    return window;
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlWindow::~SdlWindow() {
    impl_->raster.remove_observer(this);
    impl_->console.set_listener(nullptr);
}

std::optional<std::uint16_t> SdlWindow::poll() {
    impl_->pump();
    if (impl_->closed) return std::nullopt;
    if (auto word = impl_->viewer->next_key()) return word;
    impl_->viewer->present_if_due();
    return std::nullopt;
}

PagePoint SdlWindow::pointer_position() const { return impl_->viewer->pointer_position(); }

bool SdlWindow::gone() const { return impl_->closed; }

void SdlWindow::idle() {
    if (impl_->closed) return;
    const double wait = impl_->viewer->waiting_for_key();
    if (wait > 0) SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(wait * 1000.0)));
}

void SdlWindow::service() {
    impl_->pump();
    impl_->viewer->present_if_due();
}

void SdlWindow::choose_pace(int frames_per_second) { impl_->viewer->choose_pace(frames_per_second); }

void SdlWindow::visual_page_changed() {
    impl_->pump();
    impl_->viewer->flipped();
}

void SdlWindow::graphics_mode_changed(bool graphics) {
    impl_->graphics = graphics;
    if (graphics) {
        SDL_ShowWindow(impl_->window);
        SDL_RaiseWindow(impl_->window);
        impl_->viewer->screen_changed();
        impl_->drawing.presenter->redraw_whole();
        impl_->viewer->picture_shown();
    } else {
        SDL_HideWindow(impl_->window);
    }
}

void SdlWindow::run_started() { impl_->viewer->run_started(); }

void SdlWindow::run_ended() { impl_->viewer->run_ended(); }

void SdlWindow::frame_measured(const FrameNumbers& numbers) { impl_->viewer->frame_measured(numbers); }

void SdlWindow::console_said(std::string_view text) {
    impl_->viewer->console_said(text);
}

void SdlWindow::show_message(std::string_view text) { impl_->viewer->show_message(text); }

}  // namespace ondulor
