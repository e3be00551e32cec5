/*
 * Runs the game against a picture in memory. OffscreenSurface owns the SDL surface, the software
 * renderer on it and the render target; the host hands that target to the runtime's Renderer
 * module and takes it back on destruction. Step advances the game through the headless host, while
 * ReadPixel and SavePng flush the target and read the surface's bytes directly. A failed
 * construction leaves surface_ null, which the other methods test or which ok reports.
 */
#include "engine/platform/OffscreenHost.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "engine/platform/PngFile.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderTarget.h"

namespace engine {

// A software renderer drawing into a surface in memory: no window, no video driver.
class OffscreenSurface {
public:
    OffscreenSurface(int width, int height, std::string& error) {
        // RGBA32 means the bytes lie as R, G, B, A in memory on either byte order, which ReadPixel
        // and WritePng count on.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            error = std::string("cannot make an offscreen surface: ") + SDL_GetError();
            return;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error = std::string("cannot make the software renderer: ") + SDL_GetError();
            return;
        }
        target_ = std::make_unique<SdlRenderTarget>(renderer_);
        target_->present = false;
    }
    // Undone in reverse order: the target uses the renderer, which draws into the surface. Left to
    // itself, the target would be destroyed after this body, when its renderer is gone. After a
    // failed constructor the later members are still null and are skipped.
    ~OffscreenSurface() {
        target_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SdlRenderTarget* target() const { return target_.get(); }
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderTarget> target_;
};

OffscreenHost::OffscreenHost(Runtime& runtime, int width, int height)
    : runtime_(runtime), headless_(runtime) {
    if (width <= 0 || height <= 0) {
        error_ = "offscreen size must be positive, got " + std::to_string(width) + "x" +
                 std::to_string(height);
        return;
    }
    surface_ = std::make_unique<OffscreenSurface>(width, height, error_);
    // The surface reports failure through the message, not by throwing. Dropping it here makes ok
    // false and leaves the screen size and the renderer untouched.
    if (!error_.empty()) {
        surface_.reset();
        return;
    }
    Screen::SetSize(width, height);
    Renderer* r = runtime_.GetModule<Renderer>();
    if (!r) r = runtime_.AddModule<Renderer>();
    r->SetTarget(surface_->target());
}

OffscreenHost::~OffscreenHost() {
    if (!surface_) return;
    // Detaches only its own target, since another one may have been set meanwhile. It must happen
    // here, before surface_ is destroyed.
    if (Renderer* r = runtime_.GetModule<Renderer>(); r && r->target() == surface_->target())
        r->SetTarget(nullptr);
}

bool OffscreenHost::ok() const {
    return surface_ != nullptr;
}

void OffscreenHost::Render() {
    runtime_.Render();
}

// With ticks = 3 the renderer has no target for ticks 0 and 1 and gets it back for tick 2. If the
// game quits after tick 1, drawn is still false and one frame is drawn at the end. With ticks at 0
// or below nothing runs or is drawn.
void OffscreenHost::Step(int ticks) {
    Renderer* r = runtime_.GetModule<Renderer>();
    RenderTarget* target = r ? r->target() : nullptr;
    bool drawn = false;
    for (int i = 0; i < ticks && !runtime_.quitRequested(); ++i) {
        drawn = i + 1 == ticks;
        if (r) r->SetTarget(drawn ? target : nullptr);
        headless_.Step();
    }
    // Needed after an early quit, when the loop ended with the target detached.
    if (r) r->SetTarget(target);
    if (!drawn && ticks > 0) runtime_.Render();  // the game quit early: show where it stopped
}

int OffscreenHost::width() const {
    return surface_ ? surface_->surface()->w : 0;
}
int OffscreenHost::height() const {
    return surface_ ? surface_->surface()->h : 0;
}

Color32 OffscreenHost::ReadPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) return {};
    // Draw calls can still be queued in the renderer, so they are flushed before the bytes are
    // read.
    surface_->target()->Flush();
    SDL_Surface* s = surface_->surface();
    // The surface's first row is the top one while y counts from the bottom: at height 800, y = 0
    // reads row 799.
    const int row = s->h - 1 - y;
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool OffscreenHost::SavePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = "no offscreen surface: " + error_;
        return false;
    }
    surface_->target()->Flush();
    const SDL_Surface* s = surface_->surface();
    return WritePng(path, s->w, s->h, static_cast<const std::uint8_t*>(s->pixels),
                    static_cast<std::size_t>(s->pitch), error);
}

}  // namespace engine
