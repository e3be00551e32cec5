// UIPopupController: the popup layer of the level scene. For now it holds the
// few-moves-left banner, which slides in once per level when the queue loads a bubble
// with five moves left, the booster finger offered after it, the cue of the start
// banner and the loss entry of the board; the level popups join it later.
#pragma once

#include <functional>

#include "board/LevelParts.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class RectTransform;
class SpriteRenderer;
}  // namespace engine

namespace screens {

class UIPopupController : public engine::Behaviour, public board::ILevelPopups {
public:
    static constexpr engine::Vector2 kWarningHidden{0.f, -225.f};
    static constexpr engine::Vector2 kWarningShown{225.f, -225.f};
    static constexpr float kWarningSlideTime = 0.5f;
    static constexpr float kWarningWaitAfterShot = 0.5f;
    static constexpr float kFingerDelay = 2.f;
    static constexpr float kFingerFadeTime = 0.35f;
    static constexpr float kFingerShowTime = 2.5f;
    static constexpr const char* kRecommendBoosterKey = "enable_recommend_booster";

    /// The popup layer of the running level; null outside a level scene.
    static UIPopupController* Instance;
    /// Whether the booster bar has a booster on offer now; unset (no bar) means none.
    static inline std::function<bool()> boosterReady;

    /// The banner (anchored at the upper left of the safe area).
    engine::RectTransform* warningPopup = nullptr;
    /// The tapping finger over the booster bar (a world picture); hidden until offered.
    engine::SpriteRenderer* recommendFinger = nullptr;
    bool alreadyShowWarning = false;
    bool alreadyShowRecommend = false;
    /// The current loss was forced by a rule (set by the board).
    bool forceGameOver = false;

    void SetForceGameOver(bool forceGameOver) override;
    /// Shows the banner once the shot is resolved, at most once per level.
    void ShowWarningPopup() override;
    /// The board's loss, 2 s after it was decided.
    void ShowLose(bool forceGameOver) override;
    /// The start of the level after the opening move: for now only the banner's cue (its
    /// sound and the character's wake-up) before the first bubble and play.
    bool ShowStartGame() override;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine WarningRoutine();
    void OfferBooster();
    void HideFinger();
};

}  // namespace screens
