/*
 * Picks one of seven picture names by a bubble's skin index; the animated decoration also puts
 * that picture on its child renderer and starts its idle animation after a random wait of up to a
 * second, so that decorations enabled together do not move in step.
 */
#include "board/SkinDecoration.h"

#include "board/BubbleManager.h"
#include "board/art/BubbleArt.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

namespace board {
namespace {

std::size_t SkinOf(BubbleColor color) {
    int index = BubbleManager::SkinIndex(color);
    // The result indexes a seven-entry array directly, so only 0 to 6 may leave here.
    if (index < 0) index = engine::Random::Range(0, 7);
    return static_cast<std::size_t>(index);
}

}  // namespace

const std::string& ChangeBubble::InitSkinData(BubbleColor color) const {
    return bubbleColors[SkinOf(color)];
}

void BubbleAddBubble::InitSkinData(BubbleColor color) {
    if (!bubbleRender)
        bubbleRender = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (bubbleRender)
        bubbleRender->sprite =
            engine::Sprite::Named(bubbleColors[SkinOf(color)], art::BubbleArt::kPixelsPerUnit);
    transform().SetLocalRotation(0.f);
}

void BubbleAddBubble::OnEnable() {
    StartCoroutine(StartIdle());
}

engine::Routine BubbleAddBubble::StartIdle() {
    co_await engine::WaitForSeconds{engine::Random::Range(0.f, 1.f)};
    Play("Idle", true);
}

}  // namespace board
