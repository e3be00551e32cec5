// Texture: a picture in memory (straight-alpha RGBA, rows top to bottom) made by
// code, and the cache that keeps every named picture of the run. The drawing
// backend uploads a texture the first time it is drawn and again after it changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// One pixel: 8-bit straight-alpha RGBA.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

/// A CPU-side RGBA picture. Pixel (0, 0) is the top-left corner.
class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color32 fill = {});
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    std::string name;

    Color32 GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, Color32 c) { pixels_[Index(x, y)] = c; }
    const std::vector<Color32>& pixels() const { return pixels_; }
    /// Write access; call MarkChanged() afterwards so that the backend re-uploads.
    std::vector<Color32>& mutablePixels() { return pixels_; }
    void Resize(int width, int height, Color32 fill = {});
    void Clear(Color32 fill = {});
    void MarkChanged() { ++version_; }

    /// Unique for the run; the backend keys its uploaded copy by it.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 0;
};

/// Tells drawing backends that a texture is gone, so they free their copy.
struct TextureEvents {
    using Listener = void (*)(void* user, std::uint64_t textureId);
    static void AddListener(Listener listener, void* user);
    static void RemoveListener(Listener listener, void* user);
    static void NotifyReleased(std::uint64_t textureId);
};

/// The named textures of the run, generated once at start-up and kept in memory.
class TextureCache {
public:
    /// The cache of the running game.
    static TextureCache& Main();

    /// Stores `texture` under `name` (replacing an older one of that name) and
    /// returns the stored texture, which lives until the cache is cleared.
    Texture* Add(std::string name, Texture texture);
    /// nullptr when no texture has this name.
    Texture* Find(std::string_view name) const;
    /// As Find, but logs an error naming the missing texture.
    Texture* Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t size() const { return textures_.size(); }
    /// Total pixels held, for start-up measurements.
    std::size_t pixelCount() const;
    void Clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<Texture>, Hash, std::equal_to<>> textures_;
};

}  // namespace engine
