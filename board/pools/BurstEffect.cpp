/*
 * Plays a burst by computing each sprite's state from the time since the burst was shown. OnEnable
 * makes the sprites on the first showing, then Restart draws new random starts and velocities;
 * Update advances the shared clock and Apply poses each particle. Finished particles are only made
 * transparent, so their sprites remain for the next replay.
 */
#include "board/pools/BurstEffect.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace board {

BurstEffect::BurstEffect(BurstStyle style, std::uint32_t seed)
    : style_(std::move(style)), state_(seed * 2654435761u + 1u) {}

float BurstEffect::Rand() {
    // Our own generator: effects must not move the game's random sequence.
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return float(state_ >> 8) / float(1u << 24);
}

void BurstEffect::Awake() {
    for (const auto& l : style_.layers) length_ = std::max(length_, l.delay + l.life);
}

// The sprites are made the first time the burst is shown: a copy made in advance
// and kept hidden costs one object until it is used.
void BurstEffect::MakeParticles() {
    int total = 0;
    for (const auto& l : style_.layers) total += l.count;
    particles_.reserve(static_cast<std::size_t>(total));
    for (int li = 0; li < static_cast<int>(style_.layers.size()); ++li) {
        const BurstLayer& layer = style_.layers[static_cast<std::size_t>(li)];
        const std::string& texture = art::BubbleArt::ParticleTexture(layer.particle);
        for (int i = 0; i < layer.count; ++i) {
            auto* obj = engine::Instantiate("Particle", &transform());
            auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = engine::Sprite::Named(texture, art::BubbleArt::kPixelsPerUnit);
            sprite->size = {1.f, 1.f};
            sprite->color = layer.color;
            sprite->SetSortingLayer("Effect");
            sprite->sortingOrder = style_.sortingOrder + li;
            // Particles are stored layer by layer; Restart needs that order to number them within
            // a layer.
            particles_.push_back({sprite, li, {}, {}, 0.f});
        }
    }
    made_ = true;
}

void BurstEffect::OnEnable() {
    if (!made_) MakeParticles();
    Restart();
}

// The generator is not reseeded, so each replay scatters differently.
void BurstEffect::Restart() {
    elapsed_ = 0.f;
    int indexInLayer = 0, lastLayer = -1;
    for (auto& p : particles_) {
        const BurstLayer& layer = style_.layers[static_cast<std::size_t>(p.layer)];
        indexInLayer = p.layer == lastLayer ? indexInLayer + 1 : 0;
        lastLayer = p.layer;
        // With a count of 8, even particles sit 45 degrees apart, each pushed on by up to 10
        // degrees.
        float angle = layer.even
                          ? (360.f * float(indexInLayer) / float(layer.count) + Rand() * 10.f)
                          : Rand() * 360.f;
        engine::Vector2 dir = engine::Vector2{1.f, 0.f}.Rotated(angle);
        float speed = layer.speedMin + (layer.speedMax - layer.speedMin) * Rand();
        p.start = dir * layer.startRadius;
        p.velocity = dir * speed;
        p.spin = layer.spin * (Rand() < 0.5f ? -1.f : 1.f) * (0.5f + 0.5f * Rand());
        p.sprite->transform().SetLocalRotation(Rand() * 360.f);
        // Posing at once replaces the last replay's final state and hides delayed layers before
        // the next Update.
        Apply(p);
    }
}

void BurstEffect::Update() {
    elapsed_ += engine::Time::deltaTime();
    for (auto& p : particles_) Apply(p);
}

void BurstEffect::Apply(Live& p) {
    const BurstLayer& layer = style_.layers[static_cast<std::size_t>(p.layer)];
    float t = elapsed_ - layer.delay;
    engine::Transform& tr = p.sprite->transform();
    if (t < 0.f || t > layer.life) {
        p.sprite->color.a = 0.f;
        return;
    }
    // A life of zero would give 0 / 0 here, so it counts as finished.
    float k = layer.life > 0.f ? t / layer.life : 1.f;
    // Particles slow down as they fly out (ease-out), which reads as a burst.
    float travel = t * (1.f - 0.5f * k);
    engine::Vector2 pos = p.start + p.velocity * travel;
    pos.y -= 0.5f * layer.gravity * t * t;
    tr.SetLocalPosition(pos);
    float size = layer.sizeStart + (layer.sizeEnd - layer.sizeStart) * k;
    tr.SetLocalScale(size);
    // Rotation builds up frame by frame from the random angle set in Restart, while position, size
    // and alpha follow from the elapsed time alone.
    if (p.spin != 0.f) tr.SetLocalRotation(tr.localRotation() + p.spin * engine::Time::deltaTime());
    p.sprite->color.a =
        layer.color.a * (layer.alphaStart + (layer.alphaEnd - layer.alphaStart) * k);
}

}  // namespace board
