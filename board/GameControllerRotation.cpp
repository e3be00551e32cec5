// The rotating board of Buddy_Middle levels: a strike adds spin about the centre cell,
// the spin slows down, and every frame of it the bubbles are drawn turned by mapEuler;
// bubbles carried outside the frame pop. The grid itself never turns: cells keep their
// indices and stored positions.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>

#include "base/GameDefine.h"
#include "board/Bubble.h"
#include "board/BubbleEffect.h"
#include "board/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/JsonFields.h"
#include "engine/runtime/GameObject.h"

namespace board {
namespace {

constexpr float kMaxRotateSpeed = 90.f;
/// Below this speed (degrees per second) a spin ends.
constexpr float kStopSpeed = 0.05f;

// The strike's own frame is done: the spin starts moving the board at the next one.
engine::Routine SpinRoutine(GameController* board) {
    board->rotating = true;
    for (;;) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::deltaTime();
        float& speed = board->rotateSpeed;
        // The slow-down stops at zero: overshooting would flip the sign every frame and
        // the spin would never come to rest.
        if (speed > kStopSpeed) {
            speed = std::max(0.f, speed - board->rotateAcc * dt);
        } else if (speed < -kStopSpeed) {
            speed = std::min(0.f, speed + board->rotateAcc * dt);
        } else {
            board->preDeactiveBubbles.clear();
            speed = 0.f;
            board->rotating = false;
            co_return;
        }
        board->mapEuler += speed * dt;
        board->UpdateRotation();
    }
}

}  // namespace

bool RotationValues::Read(const engine::JsonField& root, RotationValues& out) {
    const engine::JsonField section = root["rotation"];
    if (!section.exists()) return true;
    if (!section.ExpectObject()) return false;
    const std::size_t before = section.report().problems().size();
    section["rotatePower"].Read(out.rotatePower);
    section["rotateAcc"].Read(out.rotateAcc);
    if (out.rotateAcc < 0.f) {
        section["rotateAcc"].Fail("must not be negative");
        out.rotateAcc = -out.rotateAcc;
    }
    const engine::JsonField border = section["borderRotateLocal"];
    if (border.exists()) {
        std::array<float, 4> frame{};
        bool numbers = border.size() == 4;
        for (std::size_t i = 0; numbers && i < 4; ++i)
            numbers = border[i].json().is_number() && border[i].Read(frame[i]);
        if (numbers)
            out.borderRotateLocal = frame;
        else
            border.Fail("expected four numbers [top, bottom, left, right]");
    }
    return section.report().problems().size() == before;
}

engine::Vector2 GameController::TurnAboutCenter(engine::Vector2 localPoint) const {
    if (mapEuler == 0.f || !grid.InBounds(mapCenter.R, mapCenter.C)) return localPoint;
    const engine::Vector2 centre = localPos(mapCenter.R, mapCenter.C);
    return centre + (localPoint - centre).Rotated(mapEuler);
}

engine::Vector2 GameController::ToBoardFrame(engine::Vector2 worldPoint) const {
    if (mapEuler == 0.f || !grid.InBounds(mapCenter.R, mapCenter.C))
        return {worldPoint.x, worldPoint.y - mapY()};
    const engine::Vector2 centre = localPos(mapCenter.R, mapCenter.C);
    return centre + (worldPoint - centre).Rotated(-mapEuler);
}

void GameController::InitBorderRotate() {
    if (!realCenterMap) return;
    const engine::Transform& marker = realCenterMap->transform;
    borderRotateWorld[0] = marker.TransformPoint({0.f, borderRotateLocal[0]}).y;
    borderRotateWorld[1] = marker.TransformPoint({0.f, borderRotateLocal[1]}).y;
    borderRotateWorld[2] = marker.TransformPoint({borderRotateLocal[2], 0.f}).x;
    borderRotateWorld[3] = marker.TransformPoint({borderRotateLocal[3], 0.f}).x;
}

void GameController::RotateMap(Vec2 cell, engine::Vector2 directForce,
                               engine::Vector2 cellLocalPos) {
    (void)cell;
    if (!grid.InBounds(mapCenter.R, mapCenter.C)) return;
    // The frame is set up when the centre buddy is placed; a board that missed it sets
    // it up at its first strike.
    if (borderRotateWorld[0] <= borderRotateWorld[1]) InitBorderRotate();
    // A flash sweeping a row holds the board still.
    if (flashSweeps_ > 0) return;
    const engine::Vector2 p = (cellLocalPos - localPos(mapCenter.R, mapCenter.C)).Rotated(mapEuler);
    rotateSpeed += rotatePower * (p.x * directForce.y - p.y * directForce.x);
    rotateSpeed = std::clamp(rotateSpeed, -kMaxRotateSpeed, kMaxRotateSpeed);
    StopCoroutine(doRotate);
    doRotate = StartCoroutine(SpinRoutine(this));
}

void GameController::UpdateRotation() {
    if (!grid.InBounds(mapCenter.R, mapCenter.C) || !grid(mapCenter.R, mapCenter.C)) return;
    const engine::Vector2 centre = localPos(mapCenter.R, mapCenter.C);
    const float top = borderRotateWorld[0];
    const float bottom = borderRotateWorld[1];
    const float left = borderRotateWorld[2];
    const float right = borderRotateWorld[3];
    // Without a frame (no centre marker on a small grid) nothing can leave it.
    const bool framed = top > bottom && right > left;

    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            Bubble* b = grid(r, c);
            if (!b || !b->IsMain(r, c)) continue;
            if (BubbleEffect::IsProtected(b->type)) continue;
            const engine::Vector2 world = b->Pos();
            if (framed &&
                (world.x < left || world.x > right || world.y > top || world.y < bottom)) {
                PopAndRemove({r, c});
                CheckAloneBubble({r, c});
                continue;
            }
            const engine::Vector2 p =
                centre + (GetLocalPos(b->type, r, c) - centre).Rotated(mapEuler);
            b->SetLocalPos(p.x, p.y);
            b->SetRotation(mapEuler);
        }
    }

    // A popped bubble is drawn with the board only while its pop is showing: once it is
    // back in the pool it may be reused anywhere and must not be moved from here.
    std::erase_if(preDeactiveBubbles, [](const Bubble* b) { return !b || !b->IsActive(); });
    for (Bubble* b : preDeactiveBubbles) {
        if (b->status == BubbleStatus::Active) continue;
        if (!grid.InBounds(b->row, b->col)) continue;
        const engine::Vector2 p = centre + (localPos(b->row, b->col) - centre).Rotated(mapEuler);
        b->SetLocalPos(p.x, p.y);
        b->SetRotation(mapEuler);
    }
}

}  // namespace board
