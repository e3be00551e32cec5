// GunController: the launcher at the bottom of the level scene. It reads the pointer
// (press above the launcher, drag, release inside the cone to throw; tap below it to
// swap), keeps the aim line of streaming dots up to date from the traced path, fires
// the loaded bubble after the character's throw and shows the moves left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/BubbleType.h"
#include "board/BulletTypes.h"
#include "board/LevelParts.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"
#include "shooter/DotData.h"

namespace engine {
class Camera;
class TextMesh;
class Transform;
}  // namespace engine
namespace board {
class GameController;
}

namespace shooter {

class BoxAnimController;
class Bullet;
class IBoosterBar;
class BulletPreload;
class MainCharController;
class SwapperCharController;

class GunController : public engine::Behaviour, public board::ILauncher {
public:
    using DotType = shooter::DotType;

    enum class FirstTouchState : std::int32_t {
        In = 0,    ///< the finger is inside the grab circle, no aim yet
        Up = 1,    ///< aiming; the shot goes towards the finger
        Down = 2,  ///< aiming by pulling back; the shot goes away from the finger
        None = 3,  ///< not aiming
    };

    /// Height (pixels) of the screen band at the top where touches do not start an aim.
    static constexpr float kTopBand = 200.f;
    /// Radius of the grab circle around `circle`, world units.
    static constexpr float kGrabRadius = 1.53f;
    /// Shortest time between two shots, game seconds.
    static constexpr float kShotInterval = 0.5f;
    /// Local scale of every aim dot.
    static constexpr float kDotScale = 1.2f;

    /// The launcher of the running level; null outside a level.
    static GunController* Instance;

    Bullet* bullet = nullptr;
    BulletPreload* bulletPreload = nullptr;
    engine::Transform* bulletTr = nullptr;
    MainCharController* mainCharCtr = nullptr;
    std::vector<DotData> dotDatas;
    std::int32_t dotCount = 30;
    float dotDistance = 0.55f;
    float dotSpeed = 2.5f;
    float maxAnlge = 80.f;
    float maxRotate = 30.f;
    engine::Camera* cam = nullptr;
    engine::Transform* circle = nullptr;
    engine::Vector2 gunPos{};
    engine::Vector2 gunUIPos{};
    engine::Vector2 circleUIPos{};
    engine::Vector2 gunUIPosOffset{};
    bool isSwitchingBooster = false;
    engine::Vector2 firstPressPos{};
    engine::Vector2 pressPos{};
    engine::Vector2 lineDirect{};
    std::vector<engine::Vector2> dotPath;
    std::vector<Dot> listDotDisable;
    std::vector<Dot> listDotActive;
    std::array<std::vector<DotSprite>, 2> dotDic;
    float timeWaitAddDot = 0.f;
    double lastShootTime = 0.0;
    engine::RoutineHandle waitAddDot;
    FirstTouchState firstState = FirstTouchState::None;
    bool gunInited = false;
    bool preTriggerBooster = false;
    board::GameController* gameCtr = nullptr;
    /// The booster bar beside the launcher (null below the levels that have one).
    IBoosterBar* boosterBar = nullptr;

    // The swap's fields (the next-bubble queue uses them).
    engine::Transform* bulletPreloadTr = nullptr;
    engine::Transform* switchRotate = nullptr;
    bool switchingBubble = false;
    BoxAnimController* boxAnimCtr = nullptr;
    /// The optional character who holds the next bubble (null: the box stands there).
    SwapperCharController* swapperCharCtr = nullptr;
    engine::Vector2 preloadLocalPos{};
    engine::Vector2 stepTmp{};

    /// The move counter's text (optional).
    engine::TextMesh* txtNumberShot = nullptr;
    /// The head-up display's move counter, when there is one: it then applies every
    /// change of the moves left (and shows its warnings) instead of the launcher.
    std::function<void(std::int32_t)> moveCounter;

    void UpdateUIPos();
    /// The screen fit moved the launcher: the aiming origin, the flight's start and the
    /// launcher's screen point follow.
    void FollowScreenFit();
    void GetDirect();
    bool IsSwithchArea(engine::Vector2 screenPos) const;
    bool IsBoosterTriggerArea(engine::Vector2 screenPos) const;
    bool CheckSpeedRotate() const;

    /// A traced path (start, reflections, stop point) becomes the aim line.
    void SetDotPath(const std::vector<engine::Vector2>& listDotPath, board::BubbleColor bubbleColor,
                    board::BulletType bulletType);
    void ShowDirectLine(board::BubbleColor bubbleColor, board::BulletType bulletType);
    void ShowDirectLineSpecial(board::BubbleColor bubbleColor, board::BulletType bulletType);
    Dot GetDot(board::BubbleColor bubbleColor, board::BulletType bulletType);
    void SetDotSprite(Dot& dot, board::BubbleColor bubbleColor, board::BulletType bulletType);
    void SetSpriteAllDot();
    void HideAllAimingDots();
    /// Clears the aim line and ends the gesture; the character stops aiming unless `keepAiming`.
    void ResetDirectLine(bool keepAiming);
    void StartWaitAddDot(board::BubbleColor bubbleColor, board::BulletType bulletType);

    /// Fires the loaded bubble along the aim (away from the finger in Down mode).
    void ShootBullet();
    static bool IsSpecialBooster(board::BulletType type) { return board::IsSpecialBooster(type); }

    /// Swaps the loaded and the next bubble (the tap below the launcher).
    void SwapBubble();
    /// The level has ended: no aim line, and neither the loaded nor the next bubble shown
    /// (a reload shows them again).
    void ResetFinishGame() override;

    // What the board asks of the launcher; each goes to the bullet, the queue or the
    // character.
    board::BulletType LoadedBulletType() const override;
    void ResetLoadedBulletType() override;
    void AddForce(board::Vec2 cell, engine::Vector2 direction) override;
    void UpdateNewBullet() override;
    void CheckLiveOnStart(board::BubbleColor bubbleColor) override;
    void StartLoseAnimation() override;
    /// Adds `value` to the moves left (never below 0) and shows the count.
    void UpdateMove(std::int32_t value);

    /// Whether a press may start or continue an aim this tick (the input gate).
    bool IsPlayable() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InputHandle();
    /// False when the whole frame is to be ignored (a touch in the top band).
    bool TouchStateMachine();
    void ReleaseRules();
    void CreateDot();
    bool InCone(engine::Vector2 reference) const;
    template <class PositionFn>
    void MoveDots(float total, board::BubbleColor bubbleColor, board::BulletType bulletType,
                  PositionFn position);
    void HideDot(Dot& dot);
    engine::Routine WaitAddDot(board::BubbleColor bubbleColor, board::BulletType bulletType);
    engine::Routine ThrowThenShoot(float delay);

    // Lengths and directions of the booster line's segments, kept between frames.
    std::vector<float> segmentEnds_;
    std::vector<engine::Vector2> segmentDirs_;
    bool throwing_ = false;
    bool emitterRunning_ = false;
};

}  // namespace shooter
