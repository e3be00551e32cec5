#include "board/pools/NoMatchMark.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

namespace board {

void NoMatchMark::OnEnable() {
    elapsed_ = 0.f;
    Apply();
}

void NoMatchMark::Update() {
    elapsed_ += engine::Time::deltaTime();
    Apply();
}

void NoMatchMark::Apply() {
    // The ring lives on the root's child so that the pool's scale of the root stays 1.
    if (transform().childCount() == 0) return;
    auto& ring = *transform().GetChild(0);
    float k = std::clamp(showTime_ > 0.f ? elapsed_ / showTime_ : 1.f, 0.f, 1.f);
    ring.SetLocalScale(1.f + 0.18f * std::sin(k * engine::kPi));
    if (auto* sprite = ring.gameObject().GetComponent<engine::SpriteRenderer>())
        sprite->color.a = 0.95f - 0.55f * k;
}

}  // namespace board
