// UITopController: the level's top bar. It keeps the score (every score the effects
// hand out arrives here), fills the star bar with an accelerating step, awards the
// three stars with a star flying to each mark, and counts the level's targets twice:
// logically, which turns the game state to GameWin at once, and as shown, which
// follows the collected objects flying along a curve into the target icon and
// announces the win when the last one lands.
#pragma once

#include <array>
#include <cstdint>

#include "board/LevelParts.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"
#include "engine/tween/Tween.h"
#include "screens/UiKit.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
namespace board {
class Bubble;
class BubbleManager;
class GameController;
}  // namespace board

namespace screens {

class UITopController : public engine::Behaviour,
                        public board::ScoreReceiver,
                        public board::ITargetCounter {
public:
    /// Seconds between stars awarded by one score step.
    static constexpr float kStarInterval = 0.25f;
    /// Where a flying star appears (world).
    static constexpr engine::Vector2 kStarStart{5.5f, 5.6f};
    static constexpr float kStarGrowTime = 0.75f;
    static constexpr float kStarFlyTime = 0.5f;
    static constexpr float kStarShrink = 4.5f;
    static constexpr float kStarTopDelay = 1.f;
    /// Wait between collecting a target and the start of its flight.
    static constexpr float kFlightDelay = 0.15f;
    static constexpr float kFlightGrowTime = 0.65f;
    static constexpr float kFlightHold = 1.f;
    static constexpr float kCollectEffectTime = 0.75f;
    /// Sorting order of collected objects lifted onto the "UI" layer.
    static constexpr int kOverUiOrder = 10;
    static constexpr float kBarStep = 0.001f;
    static constexpr float kBarMultiplier = 1.06f;

    /// The top bar of the running level; null outside a level scene.
    static UITopController* Instance;

    // Interface nodes, wired when the scene is built.
    /// Where collected targets fly to.
    engine::Transform* targetTr = nullptr;
    /// Pulsed when a target arrives.
    engine::Transform* targetAnim = nullptr;
    engine::Text* targetCountTxt = nullptr;
    engine::Text* scoreTxt = nullptr;
    engine::Image* targetIcon = nullptr;
    engine::Image* iProgressStar = nullptr;
    engine::RectTransform* star_1 = nullptr;
    engine::RectTransform* star_2 = nullptr;
    engine::RectTransform* star_3 = nullptr;
    /// Landing points of the stars for one, two and three stars.
    std::array<engine::Transform*, 3> showStars{};
    /// Stars earned so far in this level, 0-3.
    std::int32_t countStar = 0;
    /// The glow left on an earned star, and the flying star (made under the given parent).
    board::ObjectTemplate starEffectTop;
    board::ObjectTemplate starEffectCollect;
    /// Interface layer that flying stars cross (above the bar).
    engine::Transform* effectLayer = nullptr;

    std::int32_t targetTotal = 0;
    /// Targets counted logically (decides the win).
    std::int32_t targetCurrent = 0;
    /// Targets whose flight has landed (decides what is shown).
    std::int32_t countUI = 0;
    /// The win has been announced.
    bool isWin = false;
    bool isCollecting = false;
    board::GameController* gameCtr = nullptr;
    board::BubbleManager* bubbleManager = nullptr;
    bool doneGold = false;
    bool doneSilver = false;
    bool doneBronze = false;
    bool updatingStarBar = false;

    /// Adds a score event (value, plus 2 x combo when `useNumberSuccess`).
    void UpdateScore(std::int32_t value, bool useNumberSuccess) override;
    /// Logical target count; reaching the total turns the state to GameWin.
    void UpdateTargetCount(std::int32_t value) override;
    /// Shown target count; reaching the total announces the win, once.
    void UpdateTargetUI(std::int32_t value) override;
    /// A freed buddy (its animal object) is collected and flies to the icon.
    void CollectTarget(engine::GameObject* targetObj) override;
    /// The centre buddy of a rotating board is collected; its animal flies to the icon.
    void CollectBuddyMiddle(board::Bubble* bubble) override;
    /// A top-line item of a Pop_The_Top level flies from `startPos` to the icon.
    void FlySwingTop(engine::GameObject* swingObj, engine::Vector2 startPos) override;

    /// Target total, text and icon from the level.
    void SetTargetCount();
    /// Awards the stars the score has reached.
    void UpdateShowStar();
    /// Flies a new star to `starRoot`.
    void EffectStarCollect(engine::Transform* starRoot);

    /// Fill of the star bar.
    float starBarFill() const;
    /// Collected objects still on their way to the icon.
    int flightsInProgress() const { return flights_; }
    /// Flying stars made so far in this level.
    int starsLaunched() const { return starsLaunched_; }
    /// Whether the start-up (after the board's set-up) has run.
    bool initialised() const { return initialised_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine InitWhenBoardReady();
    void Init();
    void PlaceStarMarks();
    void StepStarBar();
    std::int32_t& Score();
    void AwardStar(int index, float delay);
    void LandStar(engine::GameObject* star, engine::Transform* starRoot);
    /// Target count, floating score and target effect shared by the collect operations.
    void CountCollected(engine::Vector2 position);
    engine::Routine Flight(engine::GameObject* obj, bool fromStart, engine::Vector2 start,
                           float scale, SortingSnapshot sorting);
    void PlayTargetAnim();
    bool TargetAnimPlaying() const;
    void ShowCountText();

    std::int32_t localScore_ = 0;  // used when the level has no board
    float barStep_ = kBarStep;
    std::int64_t barStepFrame_ = -1;
    int flights_ = 0;
    int starsLaunched_ = 0;
    bool initialised_ = false;
    engine::Sequence targetAnimSeq_;
};

}  // namespace screens
