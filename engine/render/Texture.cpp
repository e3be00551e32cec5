/*
 * Holds pictures in memory, paints those made from a recipe when their pixels are needed, and
 * keeps the named ones in a cache. Paint can be reached by reading pixels, by PaintAll on several
 * threads, or by the background thread that PaintAhead feeds; the recipe's once flag lets these
 * meet on one picture without painting it twice. An id ties a texture to copies held elsewhere,
 * and listeners hear of it when its texture is destroyed or overwritten. Replacing a cached
 * picture first makes the background thread let go of it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// Starts at 1 because id 0 marks a texture whose release is not announced.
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
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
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
    // A listener must not add or remove listeners from inside this call, as the loop walks the
    // live vector.
    for (const ListenerEntry& e : Listeners()) e.fn(e.user, textureId);
}

struct Texture::Recipe {
    std::function<void(Texture&)> paint;
    std::once_flag once;
    // Lets painted() answer without touching the once flag. Its release store pairs with the
    // acquire load there, so a thread that sees true also sees the finished pixels.
    std::atomic<bool> done{false};
};

Texture::Texture() = default;

Texture::Texture(int width, int height, Color32 fill) : id_(g_nextId++) {
    Resize(width, height, fill);
}

// Only the size and id are set here; pixels_ stays empty until Paint runs.
Texture::Texture(TextureRecipe recipe)
    : width_(std::max(0, recipe.width)),
      height_(std::max(0, recipe.height)),
      id_(g_nextId++),
      recipe_(std::make_unique<Recipe>()) {
    recipe_->paint = std::move(recipe.paint);
}

bool Texture::painted() const {
    return !recipe_ || recipe_->done.load(std::memory_order_acquire);
}

void Texture::Paint() const {
    if (painted()) return;
    std::call_once(recipe_->once, [this] {
        // The recipe paints a texture of its own (no id: nothing ever uploads it), so
        // that its reads and writes do not come back here.
        Texture canvas;
        canvas.width_ = width_;
        canvas.height_ = height_;
        canvas.pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                              Color32{});
        // Moved out so that whatever the function captured is freed after its single run.
        std::function<void(Texture&)> paint = std::move(recipe_->paint);
        if (paint) paint(canvas);
        if (canvas.width_ == width_ && canvas.height_ == height_) {
            pixels_ = std::move(canvas.pixels_);
        } else {
            // Sprites were sized by the recipe's size; the picture keeps it, empty.
            Log::Error("texture '" + name + "' was painted at " + std::to_string(canvas.width_) +
                       "x" + std::to_string(canvas.height_) + " instead of its " +
                       std::to_string(width_) + "x" + std::to_string(height_));
            pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                           Color32{});
        }
        // Must come after pixels_ is filled, because other threads read the pixels without a lock
        // once this is true.
        recipe_->done.store(true, std::memory_order_release);
    });
}

void Texture::PaintAll(std::span<const Texture* const> textures) {
    std::vector<const Texture*> todo;
    for (const Texture* t : textures)
        if (t && !t->painted()) todo.push_back(t);
    // In name order the variants of one picture (its colours) lie side by side; a
    // thread painting them in a row reuses what the first one worked out.
    std::sort(todo.begin(), todo.end(), [](const Texture* a, const Texture* b) {
        // Equal names fall back to the address, which puts repeats of one pointer side by side for
        // std::unique.
        return a->name != b->name ? a->name < b->name : a < b;
    });
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    if (todo.empty()) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread works too, so there is one helper fewer than cores or pictures, and at
    // most 7. With 8 cores and 100 pictures that is 7 helpers and runs of 100 / 16 = 6.
    const auto helpers = static_cast<unsigned>(
        std::min<std::size_t>({std::size_t{7}, std::size_t{cores - 1}, todo.size() - 1}));
    // Recipes are pure arithmetic on textures of their own, so they run side by side;
    // each thread takes short runs of pictures, this one too, until all are done.
    const std::size_t run = std::max<std::size_t>(1, todo.size() / ((helpers + 1) * 2));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands each thread its own range; the inner bound cuts the last one short, such
        // as 96 to 99 out of 100.
        for (std::size_t i = next.fetch_add(run); i < todo.size(); i = next.fetch_add(run))
            for (std::size_t j = i; j < std::min(i + run, todo.size()); ++j) todo[j]->Paint();
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (auto& th : threads) th.join();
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
      version_(o.version_),
      recipe_(std::move(o.recipe_)) {
    // With its id cleared, the source announces no release when destroyed; the id now belongs to
    // this texture.
    o.id_ = 0;
    o.width_ = o.height_ = 0;
}

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this == &o) return *this;
    // The old id is announced before it is overwritten, since this object takes over the source's
    // id.
    if (id_) TextureEvents::NotifyReleased(id_);
    name = std::move(o.name);
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    id_ = o.id_;
    version_ = o.version_;
    recipe_ = std::move(o.recipe_);
    o.id_ = 0;
    o.width_ = o.height_ = 0;
    return *this;
}

void Texture::Resize(int width, int height, Color32 fill) {
    // A recipe that has not run is dropped, as its pixels would be replaced anyway. A default-made
    // or moved-from texture gets its id below.
    recipe_.reset();
    if (!id_) id_ = g_nextId++;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
    ++version_;
}

void Texture::Clear(Color32 fill) {
    recipe_.reset();
    // A recipe's picture that was never painted has a size but no pixels yet, so the vector must
    // be sized before filling.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    std::fill(pixels_.begin(), pixels_.end(), fill);
    ++version_;
}

// The thread that paints pictures ahead of their first showing, started on first use.
struct TextureCache::Ahead {
    // Guards queue, current and stop.
    std::mutex mutex;
    std::condition_variable wake;  // work queued, or the end
    std::condition_variable idle;  // a picture finished
    std::deque<const Texture*> queue;
    const Texture* current = nullptr;
    bool stop = false;
    std::thread thread;

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) return;
            current = queue.front();
            queue.pop_front();
            // Painting runs unlocked so that queueing and counting need not wait for a whole
            // picture. current was set under the lock, so Forget can still see what is in work.
            lock.unlock();
            current->Paint();
            lock.lock();
            current = nullptr;
            idle.notify_all();
        }
    }
    // Takes `t` off the queue and waits until it is not being painted.
    void Forget(const Texture* t) {
        // After this returns, the worker neither holds nor has queued the picture, so Add may
        // overwrite it.
        std::unique_lock lock(mutex);
        queue.erase(std::remove(queue.begin(), queue.end(), t), queue.end());
        idle.wait(lock, [&] { return current != t; });
    }
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    StopPaintingAhead();
}

// The worker uses Ahead through a raw pointer, so it is joined before Ahead is freed. A later
// PaintAhead starts a new one.
void TextureCache::StopPaintingAhead() {
    if (!ahead_) return;
    {
        std::lock_guard lock(ahead_->mutex);
        ahead_->stop = true;
        ahead_->queue.clear();
    }
    ahead_->wake.notify_all();
    if (ahead_->thread.joinable()) ahead_->thread.join();
    ahead_.reset();
}

void TextureCache::PaintAhead(std::span<const Texture* const> textures) {
    std::vector<const Texture*> todo;
    for (const Texture* t : textures)
        if (t && !t->painted() && std::find(todo.begin(), todo.end(), t) == todo.end())
            todo.push_back(t);
    if (todo.empty()) return;
    if (!ahead_) ahead_ = std::make_unique<Ahead>();
    {
        std::lock_guard lock(ahead_->mutex);
        for (const Texture* t : todo)
            if (std::find(ahead_->queue.begin(), ahead_->queue.end(), t) == ahead_->queue.end())
                ahead_->queue.push_back(t);
        // Started on the first batch; the new thread waits for the mutex held here and then finds
        // the queue filled.
        if (!ahead_->thread.joinable()) ahead_->thread = std::thread([a = ahead_.get()] { a->Work(); });
    }
    ahead_->wake.notify_one();
}

std::size_t TextureCache::aheadPending() const {
    if (!ahead_) return 0;
    std::lock_guard lock(ahead_->mutex);
    return ahead_->queue.size() + (ahead_->current ? 1 : 0);
}

TextureCache& TextureCache::Main() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::Register(std::string name, TextureRecipe recipe) {
    if (Texture* known = Find(name)) {
        if (known->width() != recipe.width || known->height() != recipe.height)
            Log::Error("texture '" + name + "' registered again at another size; it keeps " +
                       std::to_string(known->width()) + "x" + std::to_string(known->height()));
        return known;
    }
    // Reached only for a new name; for a known one the recipe passed in is discarded.
    auto owned = std::make_unique<Texture>(std::move(recipe));
    owned->name = name;
    Texture* raw = owned.get();
    textures_.emplace(std::move(name), std::move(owned));
    return raw;
}

Texture* TextureCache::Add(std::string name, Texture texture) {
    // Named first because the move assignment below takes over the source's name as well.
    texture.name = name;
    if (Texture* known = Find(name)) {
        // Not while the thread that paints ahead holds it.
        if (ahead_) ahead_->Forget(known);
        *known = std::move(texture);
        return known;
    }
    auto owned = std::make_unique<Texture>(std::move(texture));
    Texture* raw = owned.get();
    textures_.emplace(std::move(name), std::move(owned));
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

std::size_t TextureCache::paintedCount() const {
    std::size_t n = 0;
    for (auto& [name, t] : textures_) n += t->painted();
    return n;
}

// Checks painted() first, because pixels() would run the recipe and paint the very pictures being
// counted.
std::size_t TextureCache::pixelCount() const {
    std::size_t n = 0;
    for (auto& [name, t] : textures_)
        if (t->painted()) n += t->pixels().size();
    return n;
}

void TextureCache::PaintAll() {
    std::vector<const Texture*> all;
    all.reserve(textures_.size());
    for (auto& [name, t] : textures_) all.push_back(t.get());
    Texture::PaintAll(all);
}

Sprite Sprite::Named(std::string_view textureName, float ppu) {
    return Sprite(TextureCache::Main().Get(textureName), ppu);
}

}  // namespace engine
