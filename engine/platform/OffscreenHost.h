// OffscreenHost: the game drawn by SDL's software renderer into a surface in
// memory, stepped like the headless host. Needs no display and no video driver.
// Writes PNG screenshots; tests read its pixels.
#pragma once

#include <memory>
#include <string>

#include "engine/host/HeadlessHost.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class OffscreenSurface;

class OffscreenHost {
public:
    /// Sets the screen to width x height and attaches the surface to the runtime's
    /// renderer (adding one if needed).
    OffscreenHost(Runtime& runtime, int width = 450, int height = 800);
    ~OffscreenHost();
    OffscreenHost(const OffscreenHost&) = delete;
    OffscreenHost& operator=(const OffscreenHost&) = delete;

    /// False when the surface could not be made; `error()` says why.
    bool ok() const;
    const std::string& error() const { return error_; }

    HeadlessHost& headless() { return headless_; }
    /// One tick, then a frame.
    void Step() { headless_.Step(); }
    /// `ticks` ticks; only the last one is drawn, since drawing changes no game state
    /// and long screenshot runs should not pay for frames nobody sees.
    void Step(int ticks);
    /// Draws the current state without ticking.
    void Render();

    int width() const;
    int height() const;
    /// A pixel of the last frame, in screen points (origin bottom-left, y up).
    Color32 ReadPixel(int x, int y) const;
    /// Writes the last frame as a PNG; false with a message naming the file.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    Runtime& runtime_;
    HeadlessHost headless_;
    std::unique_ptr<OffscreenSurface> surface_;
    std::string error_;
};

}  // namespace engine
