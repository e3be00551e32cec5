// Texture: a picture in memory (straight-alpha RGBA, rows top to bottom) made by
// code, and the cache that keeps every named picture of the run. A picture made from
// a recipe has its size at once and its pixels from the first time they are read, so
// a run pays only for the pictures it shows. The drawing backend uploads a texture the
// first time it is drawn and again after it changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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

class Texture;

/// How a picture is made: its size, and the painting of its pixels into a transparent
/// texture of that size. The painting may run on any thread, so it touches nothing
/// but that texture.
struct TextureRecipe {
    int width = 0;
    int height = 0;
    std::function<void(Texture&)> paint;
};

/// A CPU-side RGBA picture. Pixel (0, 0) is the top-left corner.
class Texture {
public:
    Texture();
    Texture(int width, int height, Color32 fill = {});
    /// A picture of the recipe's size, painted the first time its pixels are read.
    explicit Texture(TextureRecipe recipe);
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    std::string name;

    Color32 GetPixel(int x, int y) const { return pixels()[Index(x, y)]; }
    void SetPixel(int x, int y, Color32 c) { mutablePixels()[Index(x, y)] = c; }
    /// The pixels, painted first if the recipe has not run yet.
    const std::vector<Color32>& pixels() const {
        if (recipe_) Paint();
        return pixels_;
    }
    /// Write access; call MarkChanged() afterwards so that the backend re-uploads.
    std::vector<Color32>& mutablePixels() {
        if (recipe_) Paint();
        return pixels_;
    }
    /// False only for a recipe's picture whose pixels were never read.
    bool painted() const;
    /// Runs the recipe now if it has not run (once; a second thread asking waits for it).
    void Paint() const;
    /// Paints the pictures not painted yet, spread over the machine's cores: what a
    /// frame is about to draw, all at once rather than one by one.
    static void PaintAll(std::span<const Texture* const> textures);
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
    struct Recipe;

    int width_ = 0;
    int height_ = 0;
    // Filled by the recipe on first read, which may be through a const reference.
    mutable std::vector<Color32> pixels_;
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 0;
    std::unique_ptr<Recipe> recipe_;  // kept after painting: it says the painting is done
};

/// Tells drawing backends that a texture is gone, so they free their copy.
struct TextureEvents {
    using Listener = void (*)(void* user, std::uint64_t textureId);
    static void AddListener(Listener listener, void* user);
    static void RemoveListener(Listener listener, void* user);
    static void NotifyReleased(std::uint64_t textureId);
};

/// The named pictures of the run. A scene registers the pictures it may show; each is
/// painted the first time something needs its pixels. Every texture handed out lives
/// as long as the cache (sprites keep pointers to them).
class TextureCache {
public:
    TextureCache();
    /// Waits for the picture being painted ahead, if any (the rest are dropped).
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The cache of the running game.
    static TextureCache& Main();

    /// Registers the picture `name` made by `recipe`, unpainted, and returns it. A name
    /// registered (or added) before keeps its picture: a name stands for one recipe.
    Texture* Register(std::string name, TextureRecipe recipe);
    /// Stores the finished `texture` under `name`. A picture of that name takes the new
    /// pixels in place, so pointers to it stay valid.
    Texture* Add(std::string name, Texture texture);
    /// nullptr when no texture has this name.
    Texture* Find(std::string_view name) const;
    /// As Find, but logs an error naming the missing texture.
    Texture* Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t size() const { return textures_.size(); }
    /// Pictures painted so far.
    std::size_t paintedCount() const;
    /// Pixels of the pictures painted so far, for start-up measurements.
    std::size_t pixelCount() const;
    /// Paints every picture not painted yet, on all cores.
    void PaintAll();
    /// Paints these pictures of the cache one after another on a thread of its own, for
    /// what a scene will show later (a popup's art): the frame that first shows one finds
    /// it painted, or waits only for the rest of its painting. Painted ones are skipped.
    void PaintAhead(std::span<const Texture* const> textures);
    /// Pictures handed to PaintAhead and not painted yet.
    std::size_t aheadPending() const;
    /// Drops the pictures still to be painted ahead and waits for the one being painted
    /// (the renderer's end calls it, before the run's other parts are gone).
    void StopPaintingAhead();

private:
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<Texture>, Hash, std::equal_to<>> textures_;
};

}  // namespace engine
