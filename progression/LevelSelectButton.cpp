/*
 * Draws one map button for the level it is given and turns a tap into the level popup.
 * RefreshDisplay stores the level and its open state, and OnSelect relies on both, so a reused
 * button has to be refreshed before it takes taps.
 */
#include "progression/LevelSelectButton.h"

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "progression/MapScreen.h"

namespace progression {

bool LevelSelectButton::IsOpen(int id) {
    // With a best finished level of 4, levels up to 5 are open; the current level is open even
    // when it lies beyond that.
    return base::PlayerData::BestLevelFinish() + 1 >= id || id == base::PlayerData::CurrentLevel();
}

void LevelSelectButton::RefreshDisplay(int id) {
    currentID = id;
    if (levelNumber) levelNumber->text = std::to_string(id);
    isUnlocked = IsOpen(id);
    if (sprButton) sprButton->sprite = engine::Sprite::Named(btnSprites[isUnlocked ? 0 : 1], 128.f);
    if (levelNumber) levelNumber->gameObject().SetActive(isUnlocked);
    if (starObj) starObj->SetActive(isUnlocked);
    if (!isUnlocked) return;
    const int stars = base::PlayerData::GetNumberStar(id);
    for (int i = 0; i < 3; ++i)
        if (engine::SpriteRenderer* star = sprStars[std::size_t(i)])
            star->sprite = engine::Sprite::Named(starSprites[stars >= i + 1 ? 0 : 1], 128.f);
}

void LevelSelectButton::OnSelect() {
    IMapScreen* screen = MapScreen::Instance;
    if (base::GameManager::NEXT_LEVEL || !isUnlocked || onAnimSelect) return;
    if (screen && screen->ButtonAnimating()) return;
    onAnimSelect = true;
    if (screen) screen->SetButtonAnimating(true);
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    // Copied now because the popup opens after the pulse, 2 x 0.125 s later, and RefreshDisplay
    // could give this button another level meanwhile.
    const int level = currentID;
    engine::Tweens::Scale(transform(), kPulseScale, kPulseTime)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([this, level] {
            onAnimSelect = false;
            IMapScreen* s = MapScreen::Instance;
            if (s) s->SetButtonAnimating(false);
            if (onSelected) onSelected(level);
            if (s) s->ShowPopupSelectLevel(level, true);
        });
}

}  // namespace progression
