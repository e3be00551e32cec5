// Renderer: the run-wide drawing facility. Each frame it draws the world's sprites
// and text sorted by (layer, order, creation), with camera and world canvases in
// that sort, then the overlay canvases. Pictures the frame shows for the first time
// are painted together before it draws. Without a target (the "none" backend) it
// draws nothing and paints nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace engine {

class GameObject;
class RenderTarget;
class WorldDrawable;
class Canvas;
class Graphic;
class RenderContext;
class Texture;

class Renderer : public RuntimeModule {
public:
    explicit Renderer(RenderTarget* target = nullptr) : target_(target) {}
    /// Stops the painting ahead of the main texture cache: its recipes may use what the
    /// run frees after the renderer.
    ~Renderer() override;
    /// The renderer of the current runtime, added (without a target) if missing.
    static Renderer& Ensure();

    void SetTarget(RenderTarget* target) { target_ = target; }
    RenderTarget* target() const { return target_; }

    void Render() override;
    std::int64_t framesDrawn() const { return frames_; }
    /// Items drawn in the last frame (sprites, texts and interface graphics).
    int itemsDrawn() const { return items_; }
    /// Milliseconds the last frame took to draw, without showing it (a window's wait for
    /// the display is not counted).
    float lastDrawMs() const { return lastDrawMs_; }
    /// Drawn over every frame, after the scene and its interface (a host's overlay).
    void SetOverlay(std::function<void(RenderTarget&)> overlay) { overlay_ = std::move(overlay); }

    // Registries of what is live, kept by the drawables themselves.
    static void Add(WorldDrawable* d);
    static void Remove(WorldDrawable* d);
    static void Add(Canvas* c);
    static void Remove(Canvas* c);
    static const std::vector<Canvas*>& canvases();
    static const std::vector<WorldDrawable*>& drawables();
    /// Creation order shared by everything drawn.
    static std::uint64_t NextSerial();

    /// Every picture that the sprites, skeletons and interface graphics of `root` and
    /// of everything below it may show, hidden ones included.
    static void CollectPictures(const GameObject& root, std::vector<const Texture*>& out);
    /// Has the pictures of `root` (a popup built hidden) painted ahead of their first
    /// showing, on a thread of the main texture cache. Only a renderer that draws (a
    /// window or offscreen) does: a run that draws nothing paints nothing.
    static void PaintAhead(const GameObject& root);

private:
    struct Item {
        int layerOrder;
        int order;
        int group;  // sprites before canvases on equal keys
        std::uint64_t serial;
        WorldDrawable* drawable;
        Canvas* canvas;
        // A canvas's graphics: graphics_[first, last), in drawing order.
        std::size_t first = 0, last = 0;
    };
    std::function<void(RenderTarget&)> overlay_;
    float lastDrawMs_ = 0.f;
    void CollectGraphics(Item& canvas);
    void PaintNewPictures();
    void Draw(const Item& item, RenderContext& ctx);

    RenderTarget* target_;
    std::int64_t frames_ = 0;
    int items_ = 0;
    std::vector<Item> sorted_;
    std::vector<Item> overlays_;
    std::vector<Graphic*> graphics_;
    std::vector<const Texture*> unpainted_;
};

}  // namespace engine
