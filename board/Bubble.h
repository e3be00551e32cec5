// Bubble: one bubble of the board. It carries a copy of its catalogue record, its main
// cell and the marks of the current shot, draws itself (picture, animated decoration,
// marker child), jiggles when pushed and pops by its kind. Bubbles are pooled
// (PoolObj): Reset() and SetSpriteData() make a reused bubble new.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BubbleData.h"
#include "board/BubbleType.h"
#include "board/pools/PoolItem.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine

namespace board {

class BogBubbleSpiral;
class BubbleBog2;
class BubbleTimePoison;
class ChangeBubble;
class ColorBuddy;
class FlyBuddy;
class GroupColorBubble;
class RotateBuddy;

enum class BubbleStatus : std::int32_t {
    Active = 0,
    Deactive = 1,
};

/// Push tuning and pop shrink of every bubble (designer values of the catalogue file).
struct BubbleTuning {
    /// Speed below which a push stops and is not passed on.
    float minSpeed = 0.4f;
    /// Speed kept at each swing reversal.
    float friction = 0.55f;
    /// Wait before a pushed neighbour starts to move.
    float delay = 0.02f;
    float durationEffectOut = 0.08f;
    float targetScaleOut = 0.6f;
};

class Bubble : public engine::Behaviour {
public:
    /// Names of the bubble's parts: the root carries Bubble, its child "Ball" the picture.
    static constexpr const char* kBallName = "Ball";

    /// Builds a new bubble object under `parent`: root "Bubble" with the ball and its picture.
    static Bubble* Create(engine::Transform* parent, const BubbleTuning& tuning);

    BubbleType type = BubbleType::Normal;
    BubbleData data;
    BubbleStatus status = BubbleStatus::Deactive;
    /// Counts the bubble's returns to and takings from the pool: a timed effect aimed at
    /// it can tell a reused bubble from the one it was sent for.
    std::uint32_t generation = 0;
    std::int32_t row = 0;
    std::int32_t col = 0;

    // Marks of the current shot's searches.
    bool visited = false;
    std::int32_t idHandle = 0;
    bool inFlashList = false;

    BubbleColor preSwitchColor = BubbleColor::None;
    BubbleColor lastChangeBubbleColor = BubbleColor::None;
    std::vector<Bubble*> listPreCacheBubbles;

    /// Animated decoration (pooled) drawn instead of the picture when the record asks.
    engine::GameObject* animObject = nullptr;
    /// Booster preview markers attached to the bubble (pooled RotateBorder objects).
    std::vector<engine::GameObject*> borderRotate;
    /// Gives the preview markers back to the pool.
    void RemoveBorderRotate();
    /// Marker child (pooled): number, shield or iron cage.
    engine::GameObject* childObject = nullptr;
    PoolItem childObjectKind = PoolItem::None;

    // The decoration's behaviour, bound by SetBubbleType for the kinds that have one.
    ColorBuddy* colorBuddy = nullptr;
    FlyBuddy* flyBuddy = nullptr;
    RotateBuddy* rotateBuddy = nullptr;
    BubbleBog2* bubbleBog2 = nullptr;
    ChangeBubble* changeBubble = nullptr;
    GroupColorBubble* groupColorBubble = nullptr;

    engine::TextMesh* textMeshValue = nullptr;
    engine::SpriteRenderer* bubbleDoubleShield = nullptr;

    // Push.
    bool allowForce = true;
    /// Pushes are turned by the bubble's own rotation.
    bool useFixDirect = false;
    float euler = 0.f;
    bool running = false;
    float speed = 0.f;
    engine::Vector2 direct{};
    float gForce = 0.f;
    float timeShake = 0.f;
    float minSpeed = 0.4f;
    float friction = 0.55f;
    float delay = 0.02f;

    // Shrink of an ordinary pop.
    float durationEffectOut = 0.08f;
    float targetScaleOut = 0.6f;

    /// The inner ball (what is pushed, shrunk and drawn) and its picture.
    engine::Transform* ball = nullptr;
    engine::SpriteRenderer* render = nullptr;
    /// Where the ball sits when no push moves it.
    engine::Vector2 ballRestPos{};

    /// Copies the record; shows its picture or takes its animated decoration from the pool.
    void SetSpriteData(const BubbleData& newData);
    /// Binds the decoration's behaviour for the kinds that have one and stores the rest position.
    void SetBubbleType(BubbleType newType);

    void SetActive(bool active);
    bool IsActive() const;
    /// Back to a fresh bubble: upright, no fixed direction, no pending colour switch.
    void Reset();
    bool IsMain(std::int32_t r, std::int32_t c) const { return r == row && c == col; }
    /// Drawing order of the picture, decoration, number text and shield.
    void SetLayer(int order);
    void SetLocalPos(float x, float y);
    /// The bubble's own rotation (degrees about the view axis); turns later pushes.
    void SetEuler(float angles);
    /// Board rotation times own rotation; the ball keeps an upright picture.
    void SetRotation(float boardDegrees);
    engine::Vector2 Pos() const;
    engine::Vector2 LocalPos() const;

    /// Takes a marker of `kind` from the pool and puts it on the ball at `offset`
    /// (x, y; the depth of the marker is given by its drawing order).
    void AddChildObject(PoolItem kind, engine::Vector2 offset);
    void RemoveChildObject();
    void RemoveAnimObject();
    void AddAnimation();
    void RemoveAnimation();
    void RemoveAll();
    /// The marker's number text ("+1", "-1", "5"); for the marker kinds that carry one.
    void SetTextMeshValue(const std::string& text);
    /// The text of `valueBad` as a number marker shows it.
    std::string MarkerText() const;
    void ShowMarkerValue();
    void AddTextMeshForTimePoison(BubbleTimePoison* holder);
    /// Shows the bog picture for `level` hits and pulses the ball.
    void UpdateBogGraphic(int level);
    void InitBogBubble2Anim();
    void InitBuddyColor();
    void InitGroupColorBubble(bool init);
    /// Shows the colour skin of a BubbleAddBubble2's decoration.
    void InitAddBubbleColor();
    /// Plays a named clip on the animated decoration; the clip now shown is decorationAnim.
    void PlayDecorationAnim(const std::string& clip, bool loop, float speed = 1.f);
    std::string decorationAnim;

    void ChangeToRandomColor(const std::vector<BubbleColor>& listColors);
    void ChangeGroupBubbleToRandomColor(const std::vector<BubbleColor>& listColors);
    /// Shows a ChangeBubble2 in `color`.
    void ShowChangeSkin(BubbleColor color);

    /// Stops any push and hands the bubble to the falling physics.
    void Drop(engine::Vector2 pos, float maxDropTime);

    /// Hands a freed buddy to the target counter: its decoration (the cage marker of an
    /// IronBuddy) plays the collect clip and flies off on its own. A bubble counts once:
    /// a second call until it is reused does nothing. Returns whether it counted.
    bool CollectBuddy();

    /// Pops the bubble by its kind. `bubbleWin` scores exactly `scoreWin`.
    void Effect(bool bubbleWin = false, std::int32_t scoreWin = 0);
    /// Pops showing the effect of another (kind, colour).
    void EffectWithSpecificType(BubbleType specificType, BubbleColor specificColor);
    /// Shows the pop effect now and returns the bubble to the pool after `delay` seconds.
    void EffectWithDelayReturnBall(float delaySeconds);
    /// Back to the pool at once, without a pop (a swallowed shot).
    void ReturnToPool();

    /// Starts or feeds a push (does nothing unless allowForce).
    void AddForce(float force, engine::Vector2 forceDirect, float timeRun, bool isDelay);
    /// Score a pop gives: `scoreWin` when `bubbleWin`, else SCORE_NORMAL + combo bonus.
    static std::int32_t PopScore(bool bubbleWin, std::int32_t scoreWin);

    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine PushRoutine(bool isDelay);
    engine::Routine ShrinkAndReturn(BubbleColor color);
    engine::Routine ReturnAfter(float seconds);
    engine::Routine BogPulse();
    void ShowPopEffect(BubbleType effectType, BubbleColor effectColor);
    void PlayPopSound(BubbleType popType);
    void PushNeighbours();
    void Collect();

    bool buddyCollected_ = false;
    engine::RoutineHandle push_;
    engine::RoutineHandle popping_;
    engine::RoutineHandle bogPulse_;
};

}  // namespace board
