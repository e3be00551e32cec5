// WindowHost: the game in a resizable desktop window (portrait 450x800 by
// default). Polls events each frame, runs fixed ticks by a frame clock and draws
// after them; closing the window quits the run. F3 shows or hides the frame-time overlay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/FrameClock.h"
#include "engine/platform/FrameTimeOverlay.h"
#include "engine/platform/WindowInput.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class WindowSurface;

struct WindowConfig {
    int width = 450;
    int height = 800;
    std::string title = "Bubble Rescue";
    /// SDL's software renderer instead of an accelerated one.
    bool software = false;
    bool vsync = true;
};

class WindowHost {
public:
    WindowHost(Runtime& runtime, WindowConfig config = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// Whether a display can be reached: X11 or Wayland variables are set, or a
    /// visible SDL video driver was chosen by name ("dummy" and "offscreen" are not).
    static bool DisplayAvailable();
    /// Opens the window; false with a message when there is no display or SDL fails.
    bool Open(std::string& error);
    /// Runs until the window closes, the game quits or `maxTicks` ticks ran (-1: no
    /// limit). Returns the ticks run.
    std::int64_t Run(std::int64_t maxTicks = -1);

private:
    void PollEvents();

    Runtime& runtime_;
    WindowConfig config_;
    std::unique_ptr<WindowSurface> surface_;
    WindowInput input_;
    FrameClock clock_;
    FrameTimeOverlay overlay_;
    bool closed_ = false;
};

}  // namespace engine
