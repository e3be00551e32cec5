/*
 * Draws a glow by replaying the target's last positions on a fixed row of ghost sprites. Create
 * builds the ghosts and leaves their root inactive; enabling it fills the history with the current
 * position, and each LateUpdate shifts the history by one step and places the ghosts. Index 0 is
 * the newest position.
 */
#include "shooter/BulletTrail.h"

#include <string>

#include "board/art/BubbleArt.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

namespace shooter {

BulletTrail* BulletTrail::Create(engine::Transform* parent, engine::Transform& target,
                                 engine::Color color) {
    using board::art::BubbleArt;
    using board::art::Particle;
    engine::GameObject* root = engine::Instantiate("BulletTrail", parent);
    const engine::Sprite glow = engine::Sprite::Named(BubbleArt::ParticleTexture(Particle::Flash),
                                                      BubbleArt::kPixelsPerUnit);
    std::array<engine::SpriteRenderer*, kGhosts> ghosts{};
    for (int i = 0; i < kGhosts; ++i) {
        engine::GameObject* g = engine::Instantiate("Ghost" + std::to_string(i), &root->transform);
        auto* sprite = g->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = glow;
        sprite->SetSortingLayer("Effect");
        sprite->sortingOrder = -1 - i;
        // k falls from 1 for ghost 0 to 1/7 for ghost 6: alpha goes from 0.55 to about 0.08, scale
        // from 0.9 to about 0.43.
        const float k = 1.f - static_cast<float>(i) / kGhosts;
        sprite->color = {color.r, color.g, color.b, 0.55f * k};
        g->transform.SetLocalScale(0.35f + 0.55f * k);
        ghosts[static_cast<std::size_t>(i)] = sprite;
    }
    root->SetActive(false);
    auto* trail = root->AddComponent<BulletTrail>();
    trail->target = &target;
    trail->color = color;
    trail->ghosts_ = ghosts;
    return trail;
}

void BulletTrail::OnEnable() {
    if (!target) return;
    // Without this, a trail shown again would start with ghosts left at the end of its previous
    // flight.
    history_.fill(target->position());
    Place();
}

void BulletTrail::LateUpdate() {
    if (!target) return;
    // Runs from the oldest entry down, so each position is copied before it is overwritten.
    for (int i = kGhosts - 1; i > 0; --i)
        history_[static_cast<std::size_t>(i)] = history_[static_cast<std::size_t>(i - 1)];
    history_[0] = target->position();
    Place();
}

void BulletTrail::Place() {
    for (int i = 0; i < kGhosts; ++i)
        if (auto* g = ghosts_[static_cast<std::size_t>(i)])
            g->transform().SetPosition(history_[static_cast<std::size_t>(i)]);
}

}  // namespace shooter
