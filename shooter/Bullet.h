// Bullet: the launcher's loaded bubble. It sits in the character's hand, traces the
// path an aim direction would take (walls reflect it, the board stops it), flies that
// path when fired, and then lands in a free cell (handing itself to the board) or
// misses and bursts. One per level scene, a child of the launcher, reused every shot.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/BubbleData.h"
#include "board/BulletTypes.h"
#include "board/Vec2.h"
#include "board/pools/PoolItem.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine
namespace board {
class Bubble;
class GameController;
}  // namespace board

namespace shooter {

class GunController;

class Bullet : public engine::Behaviour {
public:
    using BulletType = board::BulletType;
    using BulletState = board::BulletState;

    /// A booster's look: the pool object shown on the bubble while it is loaded.
    struct BulletData {
        std::string name;
        board::BulletType type = board::BulletType::None;
        board::PoolItem typeChild = board::PoolItem::None;
    };

    /// Where every traced path starts until the first bubble is loaded.
    static constexpr engine::Vector2 kRootBulletStart{5.487f, -0.85f};
    /// Paths never reflect more often than this.
    static constexpr std::size_t kMaxPathPoints = 11;
    /// Off-screen parking place of the bubble while it is not shown.
    static constexpr engine::Vector2 kHiddenPos{0.f, -100.f};
    /// Game seconds from the end of a turn to the next bubble's jump into the hand.
    static constexpr float kReloadDelay = 0.15f;

    // Designer values.
    float speed = 28.f;
    float bunlletForce = 3.f;
    float gForce = -40.f;
    float unit = 0.1f;

    board::BubbleData bulletData;
    engine::Transform* bShadow = nullptr;
    engine::Transform* bShadowFireball = nullptr;
    engine::GameObject* child = nullptr;
    engine::SpriteRenderer* bulletRender = nullptr;
    engine::CircleCollider2D* bulletCol = nullptr;
    bool isInitedRootPos = false;
    engine::Vector2 rootBullet = kRootBulletStart;
    engine::RoutineHandle bulletShoot;
    float timeShake = 0.f;
    board::BulletState state = board::BulletState::Stop;
    board::BulletType type = board::BulletType::Normal;
    /// The booster visuals: the booster bar's items.
    std::vector<BulletData> listBulletDatas{
        {"Rainbow", board::BulletType::Rainbow, board::PoolItem::BoosterRainbow},
        {"Shuriken", board::BulletType::Shuriken, board::PoolItem::BoosterShuriken},
        {"Fireball", board::BulletType::Fireball, board::PoolItem::BoosterFireball}};
    std::map<board::BulletType, BulletData> dataDict;
    /// Flight trails, in the order blue, cyan, green, pink, purple, red, yellow, special.
    std::array<engine::GameObject*, 8> effectBulletTrail{};
    /// The cell the board's booster marking was last set for; kNoTarget once the
    /// marking was cleared, so that the next aim marks again.
    board::Vec2 vTarget = kNoTarget;
    static constexpr board::Vec2 kNoTarget{-1, -1};
    board::GameController* gameCtr = nullptr;
    GunController* gunCtr = nullptr;

    // Aiming.
    /// Traces the path for `directBall` and hands it to the launcher's aim line.
    void PreCheckTarget(engine::Vector2 directBall);
    /// Marches from `pos` along `unitDirect` in steps of `unit`, reflecting at the side
    /// walls (each reflection appended to `listPath`) until the board, the top line or
    /// the bottom stops it; `pos` and `unitDirect` end as the stop point and last direction.
    void NextStep(engine::Vector2& pos, engine::Vector2& unitDirect,
                  std::vector<engine::Vector2>& listPath) const;
    /// The landing marker and the board's marking for a booster whose path stops at `p`
    /// (the board is marked again only when the landing cell changed).
    void PreviewBooster(engine::Vector2 p);
    /// Never flatter than 10 degrees above the horizontal.
    static engine::Vector2 FixHorizontial(engine::Vector2 unitDirect);

    // Flight and landing.
    void ShootBullet(engine::Vector2 directBall);
    /// Flies straight to `cell` and lands there (level checks and the simulation): the
    /// same move, flight and landing as a shot, without the traced path. False (nothing
    /// happens) when the cell lies outside the grid or holds a bubble other than Air.
    bool ShootAtCell(board::Vec2 cell);
    /// End of a landing flight: hands the bubble to the board at `cell`.
    void StopRun(board::Vec2 cell, engine::Vector2 lastDirect, bool isHaveTarget,
                 engine::Vector2 lastPos);
    /// End of a miss: bursts where it stopped and reloads.
    void StopRun();
    /// Reloads from the queue, or with no move left (or a booster loaded) stays empty;
    /// then asks the board whether the level is over.
    void UpdateNewBullet();
    /// The landing push of a bubble just placed in `cell` (direction in the board's frame).
    void AddForce(board::Vec2 cell, engine::Vector2 lastDirect);
    void ForceNearCell(board::Vec2 cell, engine::Vector2 lastDirect);

    // Look.
    /// Loads an ordinary bubble of `data`.
    void SetSpriteData(const board::BubbleData& data);
    /// Turns the loaded bubble into a booster bullet of `newType`, showing the booster's
    /// visual instead of the bubble when `addChild`; its colour data stays.
    void SetSpecialBullet(board::BulletType newType, bool addChild, bool playSound);
    /// Gives a booster's visual back to the pool.
    void RemoveChild();
    /// Back into the character's hand.
    void Reset();
    void SetEffectWall(engine::Vector2 position);
    void ActiveEffectBulletTrail(bool active);
    /// The trail and splash index of the loaded bubble (7 for boosters), or -1.
    int EffectIndex() const;
    /// The trigger that pops Air bubbles on the way; the board mover enables it when
    /// the level opens.
    void SetColliderEnabled(bool enabled);

    /// The path of the last preview: start, reflection points and the stop point.
    const std::vector<engine::Vector2>& previewPath() const { return previewPath_; }
    /// The path of the last shot: start, reflection points and the end point.
    const std::vector<engine::Vector2>& flightPath() const { return flightPath_; }
    /// The cell the last shot chose, when it had one.
    bool lastShotHadTarget() const { return lastHadTarget_; }
    board::Vec2 lastShotCell() const { return lastCell_; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    void SetData();
    /// Uses the move, plays the sound and starts the flight of the path just set.
    void Fire();
    engine::Routine LandingFlight();
    engine::Routine MissFlight();
    engine::Routine FlySegments();
    engine::Routine ReloadAfter(float seconds);
    void PopAirInCell(board::Vec2 cell);
    void Place(engine::Vector2 world);

    engine::RoutineHandle reload_;
    std::vector<board::Bubble*> near_;
    std::vector<engine::Vector2> previewPath_;
    std::vector<engine::Vector2> flightPath_;
    board::Vec2 lastCell_{};
    engine::Vector2 lastDirect_{};
    engine::Vector2 lastPos_{};
    bool lastHadTarget_ = false;
};

}  // namespace shooter
