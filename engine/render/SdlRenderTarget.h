// SdlRenderTarget: drawing through an SDL renderer (a window's or a software
// renderer on a surface). Keeps an uploaded copy of each texture it has drawn
// and uploads again when the texture changed.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/RenderTarget.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderTarget : public RenderTarget {
public:
    /// Does not own the renderer; the owner frees it after this target.
    explicit SdlRenderTarget(SDL_Renderer* renderer);
    ~SdlRenderTarget() override;
    SdlRenderTarget(const SdlRenderTarget&) = delete;
    SdlRenderTarget& operator=(const SdlRenderTarget&) = delete;

    int width() const override;
    int height() const override;
    void Begin(Color clear) override;
    void DrawRect(const Texture* texture, Rect src, Rect dst, Color tint, bool flipX,
                  bool flipY) override;
    void DrawRectRotated(const Texture* texture, Rect src, Rect dst, float degrees, Color tint,
                         bool flipX, bool flipY) override;
    void DrawTriangles(const Texture* texture, const RenderVertex* vertices, int count,
                       const int* indices, int indexCount) override;
    void End() override;
    /// Waits for queued drawing to land (before reading pixels).
    void Flush();
    /// Whether End() presents (a window) or only flushes (a surface).
    bool present = true;
    std::size_t uploadedCount() const { return uploaded_.size(); }

private:
    struct Entry {
        SDL_Texture* texture;
        std::uint64_t version;
        int width, height;
    };
    SDL_Texture* Upload(const Texture& texture);
    static void OnReleased(void* self, std::uint64_t id);

    SDL_Renderer* renderer_;
    std::unordered_map<std::uint64_t, Entry> uploaded_;
};

}  // namespace engine
