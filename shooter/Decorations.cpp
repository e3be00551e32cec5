#include "shooter/Decorations.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"

namespace shooter {

void RotateObj::Update() {
    transform().SetLocalRotation(transform().localRotation() + speed * engine::Time::deltaTime());
}

void MoveObj::Start() {
    if (!moveObject) moveObject = &transform();
    moveObject->SetLocalPosition(start);
    engine::Tweens::LocalMove(*moveObject, end, time)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void Parallax::Start() {
    startPos = transform().localPosition().y;
    if (!cam) cam = engine::Camera::main();
}

// After the camera moved in this tick (a pan, a shake), so the layer never lags.
void Parallax::LateUpdate() {
    if (!cam) return;
    const engine::Vector2 p = transform().localPosition();
    transform().SetLocalPosition({p.x, cam->transform().position().y * parallexEffect + startPos});
}

void ScrollWater::Start() {
    if (!meshRender) meshRender = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!meshRender) return;
    meshRender->SetSortingLayer(layerName);
    meshRender->sortingOrder = sortingOrder;
    width_ = meshRender->sprite.pixelRect().width;
}

// The picture is twice as wide as the strip shows; the window slides along it.
void ScrollWater::Update() {
    if (!meshRender || !meshRender->sprite.texture || width_ <= 0.f) return;
    const float full = static_cast<float>(meshRender->sprite.texture->width());
    const float room = full - width_;
    if (room <= 0.f) return;
    const float offset = std::fmod(static_cast<float>(engine::Time::time()) * speed, room);
    meshRender->sprite.rect.x = offset;
}

}  // namespace shooter
