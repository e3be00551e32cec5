// UIPopupController: the popups of the level scene and the dimmer behind them. It
// holds one popup per kind (quit, lose, win; the tutorial, rating and settings popups
// join the same table), the level-start banner with the boosters chosen on the map,
// the few-moves-left banner with the booster finger offered after it, the loss entry
// of the board, and the popup that says why a level could not be opened.
#pragma once

#include <array>
#include <functional>

#include "board/LevelParts.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace screens {

class UIPopupBase;
class UIPopupLoadError;

enum class PopupType { None = -1, Tutorial = 0, QuitLevel = 1, Lose = 2, Win = 3, Rate = 4, Settings = 5 };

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

    // The dimmer.
    static constexpr float kDimAlpha = 0.5f;
    static constexpr float kDimFadeTime = 0.35f;
    // The start banner: in from below, a pause, out at the top.
    static constexpr engine::Vector2 kStartBelow{0.f, -1400.f};
    static constexpr engine::Vector2 kStartShown{0.f, -20.f};
    static constexpr engine::Vector2 kStartAbove{0.f, 1400.f};
    static constexpr float kStartInTime = 0.55f;
    static constexpr float kStartHold = 1.25f;
    static constexpr float kStartOutTime = 0.45f;
    /// From the banner's end to the map's boosters (longer where the booster bar fills).
    static constexpr float kMapBoostersDelay = 0.5f;
    static constexpr float kBoosterBarDelay = 0.5f;
    /// Where the move bonus of a booster or a continue starts (world).
    static constexpr engine::Vector2 kMoveBonusAt{5.5f, 7.5f};
    /// From the move bonus's start to the moves being added.
    static constexpr float kMoveBonusAddDelay = 2.f;
    /// How long the map booster's move-bonus effect stays after the moves are added.
    static constexpr float kMoveBonusKeepEffect = 1.f;
    /// From the loss's interstitial to the lose popup.
    static constexpr float kLoseAfterAds = 0.35f;

    static constexpr int kPopupKinds = 6;

    /// The popup layer of the running level; null outside a level scene.
    static UIPopupController* Instance;
    /// Whether the booster bar has a booster on offer now; unset (no bar) means none.
    static inline std::function<bool()> boosterReady;
    /// The name of a popup kind ("Win", "Lose", "QuitLevel", ...).
    static const char* PopupName(PopupType type);

    /// The full-screen dimmer and its picture.
    engine::GameObject* panelPopup = nullptr;
    engine::Image* panelPopupImg = nullptr;
    /// Popups by kind (null where the kind has none yet).
    std::array<UIPopupBase*, kPopupKinds> uiPopupBases{};
    /// Which settings button led to the quit popup.
    bool isReplaySetting = false;
    bool isHomeSetting = false;
    /// The current loss was forced by a rule (set by the board).
    bool forceGameOver = false;
    /// The start banner came in this level (and fills the booster bar as it leaves).
    bool startBannerShown = false;
    /// The level-start banner, its target icon and "X"-count.
    engine::RectTransform* startGamePopup = nullptr;
    engine::Image* targetImg = nullptr;
    engine::Text* targetCount = nullptr;
    /// The few-moves banner (anchored at the upper left of the safe area).
    engine::RectTransform* warningPopup = nullptr;
    /// The tapping finger over the booster bar (a world picture); hidden until offered.
    engine::SpriteRenderer* recommendFinger = nullptr;
    bool alreadyShowWarning = false;
    bool alreadyShowRecommend = false;
    /// An interstitial was already offered for this loss.
    bool openLoseAds = false;
    /// The popup that says why the level could not be opened.
    UIPopupLoadError* loadErrorPopup = nullptr;
    /// The pause button below the top bar; shown while the level is in play.
    engine::GameObject* pauseButton = nullptr;

    // Popups.
    void DoShowPopup(PopupType type, bool doFadeIn);
    /// For buttons: with the dimmer fading in.
    void DoShowPopup(int popupIndex);
    void DoHidePopup(PopupType type, bool doFadeOut);
    UIPopupBase* GetPopup(PopupType type) const;
    template <class T>
    T* GetPopup(PopupType type) const {
        return dynamic_cast<T*>(GetPopup(type));
    }
    /// The kind of the popup on screen (None when none is).
    PopupType ShownPopup() const;

    // The dimmer.
    void FadeInPanelBG();
    void FadeOutPanelBG();
    /// Shows the dimmer's object as it is (the popups' own show).
    void ShowPanelBG();

    // The board's calls.
    void SetForceGameOver(bool forceGameOver) override;
    /// Shows the banner once the shot is resolved, at most once per level.
    void ShowWarningPopup() override;
    /// The board's loss, 2 s after it was decided: the lose popup, after an
    /// interstitial when no continue can be offered.
    void ShowLose(bool forceGameOver) override;
    /// The level-start banner after the opening move; it puts the level in play and
    /// then applies the boosters chosen on the map.
    bool ShowStartGame() override;
    /// The move bonus flies from the middle of the board into the next-bubble slot; `moves`
    /// are added `kMoveBonusAddDelay` later, `after` runs, play goes on, and the effect goes
    /// back to its pool `keepEffect` seconds after that.
    void PlayMoveBonus(std::int32_t moves, float keepEffect, std::function<void()> after = {});

    /// Keeps the running average of the attempts' play time (whole seconds).
    static void LogDuration();

    /// The level could not be opened: its popup says why.
    void ShowLoadError(const std::string& message);
    /// The pause button: while the level is in play and no shot is under way, the quit
    /// popup opens and play waits.
    void PauseLevel();

    /// The popup layer (its canvas object), whose pictures are painted ahead.
    engine::GameObject* popupLayer = nullptr;
    /// How long after the level opens the popups' pictures start being painted ahead
    /// (real seconds: after the first frames, long before the first popup can open).
    static constexpr float kPaintAheadAfter = 1.f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine WarningRoutine();
    engine::Routine StartGameRoutine();
    void ApplyMapBoosters();
    void OfferBooster();
    void HideFinger();
};

}  // namespace screens
