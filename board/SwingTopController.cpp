/*
 * Keeps a row of pooled markers over the board's columns. Start waits for the board, then Init
 * sizes the slots and InitTarget fills those above empty top cells; later calls hang, remove or
 * fly markers column by column. The `swingTop` slots are the state that all of this shares: a
 * running shrink compares its item with the slot each frame, so emptying a slot also stops its
 * shrink.
 */
#include "board/SwingTopController.h"

#include "base/GameManager.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

namespace board {

SwingTopController* SwingTopController::Instance = nullptr;

namespace {

constexpr float kItemScale = 1.05f;
constexpr int kItemOrder = -10;

ITargetCounter* TargetCounter() {
    auto* reg = ObjectInstanceManager::Instance;
    return reg ? reg->targetCounter : nullptr;
}

}  // namespace

void SwingTopController::Awake() {
    Instance = this;
}

void SwingTopController::OnDestroy() {
    // A newer controller may already have registered itself, so only the current one clears the
    // pointer.
    if (Instance == this) Instance = nullptr;
}

void SwingTopController::Start() {
    StartCoroutine(InitWhenBoardReady());
}

// The board may finish its set-up after this starts; a board that never does (a bad
// level file) leaves the line empty.
engine::Routine SwingTopController::InitWhenBoardReady() {
    co_await engine::WaitUntil{[this] {
        if (!gameCtr) gameCtr = GameController::Instance;
        return gameCtr && gameCtr->ready();
    }};
    // A `col` other than 0 means Init was already called, and its slots must not be reset. In
    // other modes `col` stays 0, which turns the column methods into no-ops.
    if (col != 0 || base::GameManager::eMode != base::ModeGame::Pop_The_Top) co_return;
    Init(gameCtr->col);
    InitTarget();
}

void SwingTopController::Init(std::int32_t c) {
    // The markers go back first, because assign overwrites the pointers to them.
    for (engine::GameObject* item : swingTop) ReturnItem(item);
    col = c < 0 ? 0 : c;
    swingTop.assign(static_cast<std::size_t>(col), nullptr);
    targetScale = engine::Vector2{1.f, 1.f} * fScale;
}

void SwingTopController::InitTarget() {
    if (!gameCtr) gameCtr = GameController::Instance;
    if (!gameCtr || !gameCtr->mapData) return;
    const auto& layout = gameCtr->bubbles();
    if (layout.rows() == 0) return;
    // The HasItem test keeps a second call from hanging two markers in one column.
    for (std::int32_t c = 0; c < col && c < layout.cols(); ++c)
        if (layout(0, c) == 0 && !HasItem(c)) InstantSwing(c);
}

bool SwingTopController::HasItem(std::int32_t c) const {
    return c >= 0 && c < col && swingTop[static_cast<std::size_t>(c)] != nullptr;
}

void SwingTopController::InstantSwing(std::int32_t c) {
    if (c < 0 || c >= col || !PoolObj::instance || !gameCtr) return;
    engine::GameObject* item = PoolObj::instance->GetObj(PoolItem::WingTop);
    if (!item) return;
    // ShrinkRoutine returns markers at scale 0, so the scale is set anew on each use.
    item->transform.SetLocalScale(kItemScale);
    item->transform.SetParent(&transform(), false);
    // PlaceItem reads the marker from its slot, so the slot is filled first.
    swingTop[static_cast<std::size_t>(c)] = item;
    PlaceItem(c);
    if (auto* sprite = item->GetComponent<engine::SpriteRenderer>()) {
        sprite->SetSortingLayer("Default");
        sprite->sortingOrder = kItemOrder;
    }
}

// Items sit in their cell, in the board's frame (this object's parent is the board).
void SwingTopController::PlaceItem(std::int32_t c) {
    engine::GameObject* item = swingTop[static_cast<std::size_t>(c)];
    if (!item || !gameCtr || !gameCtr->InGrid(0, c)) return;
    const engine::Transform* board = &gameCtr->transform();
    const engine::Vector2 world = board->TransformPoint(gameCtr->localPos(0, c));
    item->transform.SetPosition(world);
}

void SwingTopController::Relayout() {
    for (std::int32_t c = 0; c < col; ++c) PlaceItem(c);
}

void SwingTopController::ScaleOutAll() {
    if (!gameCtr) gameCtr = GameController::Instance;
    if (!gameCtr) return;
    for (std::int32_t c = 0; c < col; ++c)
        if (!HasItem(c) && gameCtr->At(0, c)) InstantSwing(c);
    StartCoroutine(ScaleOutRoutine());
}

engine::Routine SwingTopController::ScaleOutRoutine() {
    co_await engine::WaitForSeconds{kScaleOutDelay};
    for (std::int32_t c = 0; c < col; ++c) {
        // Slots may have changed during the wait. Only filled columns use up a delay: with 0.08 s,
        // three markers start at 2.00, 2.08 and 2.16 s.
        if (!HasItem(c)) continue;
        StartCoroutine(ShrinkRoutine(c));
        co_await engine::WaitForSeconds{delayScale};
    }
}

engine::Routine SwingTopController::ShrinkRoutine(std::int32_t c) {
    engine::GameObject* item = swingTop[static_cast<std::size_t>(c)];
    float elapsed = 0.f;
    // If the slot was emptied meanwhile, the item already belongs to the pool and must not be
    // touched.
    while (swingTop[static_cast<std::size_t>(c)] == item) {
        // A duration of 0 gives k = 1 at once instead of a division by zero; 0.15 s of 0.3 s gives
        // scale 0.5.
        const float k = durationScale > 0.f ? engine::Mathf::Clamp01(elapsed / durationScale) : 1.f;
        item->transform.SetLocalScale(1.f - k);
        if (k >= 1.f) {
            swingTop[static_cast<std::size_t>(c)] = nullptr;
            ReturnItem(item);
            co_return;
        }
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
}

void SwingTopController::InsertTop(std::int32_t c) {
    if (!HasItem(c)) return;
    engine::GameObject*& slot = swingTop[static_cast<std::size_t>(c)];
    ReturnItem(slot);
    slot = nullptr;
    if (ITargetCounter* counter = TargetCounter()) {
        counter->UpdateTargetCount(-1);
        counter->UpdateTargetUI(-1);
    }
}

void SwingTopController::HitTop(std::int32_t c) {
    if (c < 0 || c >= col) return;
    // The marker is hung before the win check, so the column is marked even when no flight
    // follows.
    if (!HasItem(c)) InstantSwing(c);
    if (base::GameState::state == base::GameState::State::GameWin) return;
    engine::GameObject* marker = swingTop[static_cast<std::size_t>(c)];
    if (!marker || !PoolObj::instance) return;
    const engine::Vector2 start = marker->transform.position();
    engine::GameObject* fly = PoolObj::instance->GetObj(PoolItem::WingTop);
    if (!fly) return;
    fly->transform.SetPosition(start);
    if (ITargetCounter* counter = TargetCounter())
        counter->FlySwingTop(fly, start);
    else
        ReturnItem(fly);
}

void SwingTopController::ReturnItem(engine::GameObject* item) {
    if (!item) return;
    // Null is accepted, so Init can pass every slot. Detaching comes first, so a pooled item no
    // longer follows this object.
    item->transform.SetParent(nullptr);
    if (PoolObj::instance) PoolObj::instance->SetObj(item);
}

}  // namespace board
