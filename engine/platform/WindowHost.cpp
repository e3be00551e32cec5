/*
 * Runs the game in a real window. Open must succeed before Run does anything: it starts SDL video,
 * makes the window, renderer and target, and attaches the target and the overlay to the runtime's
 * Renderer. Run then loops: PollEvents feeds input_, the screen size and the pause and focus
 * state, the clock says how many ticks are due, each tick takes one input sample, and a frame is
 * drawn. The destructor detaches from the Renderer before the window goes.
 */
#include "engine/platform/WindowHost.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderTarget.h"

namespace engine {

// Open fills the members one after another, so after a failure at any step the destructor undoes
// just the steps that were done.
class WindowSurface {
public:
    ~WindowSurface() {
        // Released first by hand, since it uses the renderer destroyed on the next line.
        target.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // SDL_Quit also shuts down the desktop bus connection video start-up opened.
        if (videoStarted) SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderTarget> target;
    bool videoStarted = false;
};

namespace {
// A variable set to an empty string counts as not set.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

WindowHost::WindowHost(Runtime& runtime, WindowConfig config)
    : runtime_(runtime), config_(std::move(config)), clock_(runtime.config().tick, 4) {}

// surface_ is destroyed after this body, so the renderer has to let go of the target now. The
// overlay callback holds this host's address and goes with it. Both stay as they are if another
// target has been attached since.
WindowHost::~WindowHost() {
    if (surface_ && surface_->target)
        if (Renderer* r = runtime_.GetModule<Renderer>();
            r && r->target() == surface_->target.get()) {
            r->SetTarget(nullptr);
            r->SetOverlay(nullptr);
        }
}

bool WindowHost::DisplayAvailable() {
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
    // A driver chosen by name (a console one, say) counts; the invisible ones do not.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "offscreen") != 0;
}

bool WindowHost::Open(std::string& error) {
    if (!DisplayAvailable()) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    surface_ = std::make_unique<WindowSurface>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The message is copied before the reset, whose cleanup calls SDL again and may change its
        // last error.
        error = std::string("cannot open the display: ") + SDL_GetError();
        surface_.reset();
        return false;
    }
    // Set only after video start-up succeeded; from here on the destructor calls SDL_Quit.
    surface_->videoStarted = true;
    surface_->window =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config_.width, config_.height, SDL_WINDOW_RESIZABLE);
    if (!surface_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        surface_.reset();
        return false;
    }
    Uint32 flags = config_.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (config_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    surface_->renderer = SDL_CreateRenderer(surface_->window, -1, flags);
    // Falls back to software when no accelerated renderer can be made; if software was asked for,
    // a second try would be the same.
    if (!surface_->renderer && !config_.software)
        surface_->renderer = SDL_CreateRenderer(surface_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!surface_->renderer) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        surface_.reset();
        return false;
    }
    surface_->target = std::make_unique<SdlRenderTarget>(surface_->renderer);
    // The screen takes the render target's size, which need not be the size asked for in the
    // config.
    Screen::SetSize(surface_->target->width(), surface_->target->height());
    Renderer* r = runtime_.GetModule<Renderer>();
    if (!r) r = runtime_.AddModule<Renderer>();
    r->SetOverlay([this](RenderTarget& target) { overlay_.Draw(target); });
    r->SetTarget(surface_->target.get());
    return true;
}

// Needs an opened surface. Empties the whole queue, so events after SDL_QUIT are still handled and
// Run looks at closed_ afterwards.
void WindowHost::PollEvents() {
    // The window size is passed to input_, which flips y and scales touches by it.
    int w = 0, h = 0;
    SDL_GetWindowSize(surface_->window, &w, &h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Screen::SetSize(surface_->target->width(), surface_->target->height());
                        // Read again at once, so that pointer events later in the same queue use
                        // the new size.
                        SDL_GetWindowSize(surface_->window, &w, &h);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        runtime_.SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        runtime_.SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        runtime_.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        runtime_.SetPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Holding the key sends repeats; without the check the overlay would flicker.
                if (e.key.keysym.sym == SDLK_F3 && e.key.repeat == 0) overlay_.Toggle();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                runtime_.SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                runtime_.SetPaused(false);
                break;
            default:
                input_.Handle(e, w, h);
                break;
        }
    }
}

std::int64_t WindowHost::Run(std::int64_t maxTicks) {
    // Without a successful Open nothing runs, and the runtime is not told to quit.
    if (!surface_) return 0;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    std::int64_t ticks = 0;
    while (!closed_ && !runtime_.quitRequested() && (maxTicks < 0 || ticks < maxTicks)) {
        PollEvents();
        // Once the window is closed, no further tick or frame runs.
        if (closed_) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // n can be 0, when the frame came before the next tick is due, or more than 1 after a slow
        // frame.
        int n = clock_.Advance(static_cast<double>(now - last) / freq);
        last = now;
        // Seconds since Run began; all ticks of one frame get the same value.
        const double realNow = static_cast<double>(now - start) / freq;
        for (int i = 0; i < n && !runtime_.quitRequested(); ++i) {
            // n may go past the limit: with maxTicks = 10, 9 ticks done and n = 3, one more runs.
            if (maxTicks >= 0 && ticks >= maxTicks) break;
            // A sample is taken per tick, not per frame, so input that arrives in a frame without
            // ticks waits for the next one.
            runtime_.Tick(input_.TakeSample(), realNow);
            ++ticks;
        }
        // Measured before Render, so drawing is not counted in it.
        const float tickMs =
            static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - now) / freq * 1e3);
        runtime_.Render();
        // Frames without a tick are not recorded; their near-zero tick times would pull the
        // figures down.
        if (n > 0) {
            const Renderer* r = runtime_.GetModule<Renderer>();
            overlay_.Record(tickMs, r ? r->lastDrawMs() : 0.f);
        }
        // Gives the processor up for a moment when nothing was due or no vsync was asked for,
        // instead of spinning.
        if (n == 0 || !config_.vsync) SDL_Delay(1);
    }
    // Reached however the loop ended, the tick limit included.
    runtime_.Quit();
    return ticks;
}

}  // namespace engine
