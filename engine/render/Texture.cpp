#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> g_nextId{1};

struct ListenerEntry {
    TextureEvents::Listener fn;
    void* user;
};
// Never freed: textures in static caches are released during exit, after other statics.
std::vector<ListenerEntry>& Listeners() {
    static auto* list = new std::vector<ListenerEntry>;
    return *list;
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

Color32 Color32::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

void TextureEvents::AddListener(Listener listener, void* user) {
    Listeners().push_back({listener, user});
}

void TextureEvents::RemoveListener(Listener listener, void* user) {
    auto& l = Listeners();
    l.erase(
        std::remove_if(l.begin(), l.end(),
                       [&](const ListenerEntry& e) { return e.fn == listener && e.user == user; }),
        l.end());
}

void TextureEvents::NotifyReleased(std::uint64_t textureId) {
    for (const ListenerEntry& e : Listeners()) e.fn(e.user, textureId);
}

Texture::Texture(int width, int height, Color32 fill) : id_(g_nextId++) {
    Resize(width, height, fill);
}

Texture::~Texture() {
    if (id_) TextureEvents::NotifyReleased(id_);
}

Texture::Texture(Texture&& o) noexcept
    : name(std::move(o.name)),
      width_(o.width_),
      height_(o.height_),
      pixels_(std::move(o.pixels_)),
      id_(o.id_),
      version_(o.version_) {
    o.id_ = 0;
    o.width_ = o.height_ = 0;
}

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this == &o) return *this;
    if (id_) TextureEvents::NotifyReleased(id_);
    name = std::move(o.name);
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    id_ = o.id_;
    version_ = o.version_;
    o.id_ = 0;
    o.width_ = o.height_ = 0;
    return *this;
}

void Texture::Resize(int width, int height, Color32 fill) {
    if (!id_) id_ = g_nextId++;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
    ++version_;
}

void Texture::Clear(Color32 fill) {
    std::fill(pixels_.begin(), pixels_.end(), fill);
    ++version_;
}

TextureCache& TextureCache::Main() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::Add(std::string name, Texture texture) {
    texture.name = name;
    auto owned = std::make_unique<Texture>(std::move(texture));
    Texture* raw = owned.get();
    textures_[std::move(name)] = std::move(owned);
    return raw;
}

Texture* TextureCache::Find(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::Get(std::string_view name) const {
    Texture* t = Find(name);
    if (!t) Log::Error("texture not found: '" + std::string(name) + "'");
    return t;
}

std::size_t TextureCache::pixelCount() const {
    std::size_t n = 0;
    for (auto& [name, t] : textures_) n += t->pixels().size();
    return n;
}

void TextureCache::Clear() {
    textures_.clear();
}

Sprite Sprite::Named(std::string_view textureName, float ppu) {
    return Sprite(TextureCache::Main().Get(textureName), ppu);
}

}  // namespace engine
