/*
 * Carries out drawing calls through an SDL renderer, keeping one SDL texture per texture id.
 * Textured draws go through Upload, which reuses the copy while its version matches and otherwise
 * refreshes it. A release event destroys the copy, and the destructor destroys those that remain,
 * which is why the SDL renderer has to outlive this object.
 */
#include "engine/render/SdlRenderTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"

namespace engine {

// DrawTriangles passes RenderVertex arrays to SDL by casting the pointer, so size and field
// offsets must agree with SDL_Vertex.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {
std::uint8_t Byte(float v) {
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping comes first because
    // converting an out-of-range float to a byte is undefined.
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer) : renderer_(renderer) {
    TextureEvents::AddListener(&SdlRenderTarget::OnReleased, this);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderTarget::~SdlRenderTarget() {
    // Uses the same function and pointer as AddListener, so that no later release reaches a
    // destroyed target.
    TextureEvents::RemoveListener(&SdlRenderTarget::OnReleased, this);
    for (auto& [id, e] : uploaded_) SDL_DestroyTexture(e.texture);
}

void SdlRenderTarget::OnReleased(void* self, std::uint64_t id) {
    auto* t = static_cast<SdlRenderTarget*>(self);
    auto it = t->uploaded_.find(id);
    if (it == t->uploaded_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    t->uploaded_.erase(it);
}

int SdlRenderTarget::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderTarget::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

SDL_Texture* SdlRenderTarget::Upload(const Texture& texture) {
    auto it = uploaded_.find(texture.id());
    if (it != uploaded_.end() && it->second.version == texture.version()) return it->second.texture;
    Entry* e = it != uploaded_.end() ? &it->second : nullptr;
    // An SDL texture's size is fixed at creation, so a changed size needs a new one, while changed
    // pixels alone are written into the existing one.
    if (e && (e->width != texture.width() || e->height != texture.height())) {
        SDL_DestroyTexture(e->texture);
        uploaded_.erase(it);
        e = nullptr;
    }
    if (!e) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              texture.width(), texture.height());
        if (!t) {
            Log::Error("cannot upload texture '" + texture.name + "': " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        e = &uploaded_.emplace(texture.id(), Entry{t, 0, texture.width(), texture.height()})
                 .first->second;
    }
    // The pitch is bytes per row: RGBA32 takes 4 per pixel, so a 64-wide texture has 256.
    SDL_UpdateTexture(e->texture, nullptr, texture.pixels().data(), texture.width() * 4);
    e->version = texture.version();
    return e->texture;
}

void SdlRenderTarget::Begin(Color clear) {
    drawCalls_ = 0;
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderTarget::DrawRect(const Texture* texture, Rect src, Rect dst, Color tint, bool flipX,
                               bool flipY) {
    ++drawCalls_;
    SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a));
        SDL_RenderFillRectF(renderer_, &d);
        return;
    }
    SDL_Texture* t = Upload(*texture);
    if (!t) return;
    // Modulation stays on the SDL texture between draws, so it is set each time, even for a white
    // tint.
    SDL_SetTextureColorMod(t, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(t, Byte(tint.a));
    // Rounds rather than truncates, so 15.9 becomes 16; a part that rounds to nothing is skipped
    // below.
    SDL_Rect s{static_cast<int>(src.x + 0.5f), static_cast<int>(src.y + 0.5f),
               static_cast<int>(src.width + 0.5f), static_cast<int>(src.height + 0.5f)};
    if (s.w <= 0 || s.h <= 0) return;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(renderer_, t, &s, &d);
    else
        SDL_RenderCopyExF(renderer_, t, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderTarget::DrawRectRotated(const Texture* texture, Rect src, Rect dst, float degrees,
                                      Color tint, bool flipX, bool flipY) {
    SDL_Texture* t = texture ? Upload(*texture) : nullptr;
    // Also covers a null texture: unlike DrawRect, this draws no plain rectangle.
    if (!t) return;
    ++drawCalls_;
    SDL_SetTextureColorMod(t, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(t, Byte(tint.a));
    SDL_Rect s{static_cast<int>(src.x + 0.5f), static_cast<int>(src.y + 0.5f),
               static_cast<int>(src.width + 0.5f), static_cast<int>(src.height + 0.5f)};
    if (s.w <= 0 || s.h <= 0) return;
    SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // A null centre makes SDL turn the copy about the middle of d.
    SDL_RenderCopyExF(renderer_, t, &s, &d, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderTarget::DrawTriangles(const Texture* texture, const RenderVertex* vertices, int count,
                                    const int* indices, int indexCount) {
    ++drawCalls_;
    SDL_Texture* t = texture ? Upload(*texture) : nullptr;
    if (texture && !t) return;
    if (t) {
        // The tint is in the vertices here, so what an earlier rectangle left on the texture is
        // set back to neutral.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices), count, indices,
                       indexCount);
}

void SdlRenderTarget::End() {
    // Without presenting, queued commands still have to run for the pixels to reach the surface.
    if (present)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

void SdlRenderTarget::Flush() {
    SDL_RenderFlush(renderer_);
}

}  // namespace engine
