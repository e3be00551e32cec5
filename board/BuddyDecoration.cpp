/*
 * Drives the buddies' idle rhythm and their collect clip. A coroutine started on enable alternates
 * a long looping idle with a single pass of a second one, and `state` tells it whether it may
 * play.
 */
#include "board/BuddyDecoration.h"

#include "board/BubbleManager.h"
#include "board/art/BubbleArt.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

namespace board {

void BuddyDecoration::OnEnable() {
    state = State::Idle;
    idle_ = StartCoroutine(IdleLoop());
}

void BuddyDecoration::OnDisable() {
    state = State::None;
    DecorationAnim::OnDisable();
}

engine::Routine BuddyDecoration::IdleLoop() {
    // The random first wait keeps buddies enabled together from moving in step.
    co_await engine::WaitForSeconds{engine::Random::Range(0.5f, 1.f)};
    while (true) {
        if (state != State::Idle) {
            co_await engine::NextFrame{};
            continue;
        }
        Play(idleAnimNames[0], true);
        co_await engine::WaitForSeconds{engine::Random::Range(5.f, 10.f)};
        // The state may have changed during the wait of 5 to 10 seconds, so it is tested again
        // before the next clip.
        if (state != State::Idle) continue;
        Play(idleAnimNames[1], false);
        co_await engine::WaitForSeconds{ClipLength(idleAnimNames[1])};
    }
}

void BuddyDecoration::StartCollectAnim() {
    // A running idle loop would replace the collect clip when it next woke.
    StopCoroutine(idle_);
    state = State::Collect;
    Play(collectAnim, true);
}

void ColorBuddy::InitSkinData(BubbleColor typeItem) {
    int index = BubbleManager::SkinIndex(typeItem);
    // A colour such as None has index -1 and gets one of the seven skins at random.
    if (index < 0) index = engine::Random::Range(0, static_cast<int>(skinNames.size()));
    skinIndex_ = index;
    if (!skinRender) skinRender = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!skinRender) return;
    skinRender->sprite = engine::Sprite::Named(skinNames[static_cast<std::size_t>(index)],
                                               art::BubbleArt::kPixelsPerUnit);
    skinRender->SetSortingLayer("Default");
    skinRender->sortingOrder = -10;
}

}  // namespace board
