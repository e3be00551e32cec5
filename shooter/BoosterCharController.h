// BoosterCharController: the booster character beside the launcher. It shows the
// booster the bar offers, holds it in its hand, throws it into the launcher when it is
// granted (the loaded bubble then becomes a booster bullet) and cheers.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SkeletonAnimation;
class Transform;
struct Bone;
}  // namespace engine

namespace shooter {

class Bullet;
class GunController;
class IBoosterBar;

class BoosterCharController : public engine::Behaviour {
public:
    /// Seconds the offer takes before the item can be handed over.
    static constexpr float kAppearTime = 0.5f;
    /// Seconds from the offer to the idle loop.
    static constexpr float kAppearToIdle = 1.f;
    /// Seconds from the throw to the item leaving the hand.
    static constexpr float kThrowRelease = 0.35f;
    /// The item's jump into the launcher: height, hops and seconds.
    static constexpr float kJumpPower = 2.f;
    static constexpr float kJumpTime = 0.5f;
    /// Seconds from the release to the idle loop.
    static constexpr float kThrowToIdle = 0.4f;
    /// Length of a cheer when the skeleton does not give one.
    static constexpr float kCheerLength = 1.f;

    /// The character (optional: without a skeleton it acts its clips with tweens).
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    /// Where the character holds the booster.
    engine::Transform* boosterViewPos = nullptr;
    /// The booster item on offer (a pool object the bar hands over).
    engine::Transform* boosterTrans = nullptr;
    /// A booster item is held.
    bool inUse = false;
    /// The cheer is playing; the booster cannot be used meanwhile.
    bool isCheering = false;
    engine::Bone* root = nullptr;
    std::string idleAnimStr = "Idle";
    std::string throwAnimStr = "Throw";
    std::string appearItemAnimStr = "Get_item";
    std::string cheerAnimStr = "Cheer";
    /// The clip to resume after a cheer.
    std::string lastAnimStr;

    /// The figure the tweens move when there is no skeleton (optional).
    engine::Transform* body = nullptr;
    GunController* gunCtr = nullptr;
    /// The bar whose booster is thrown in.
    IBoosterBar* boosterBar = nullptr;

    /// The offer; returns the seconds until the item can be handed over.
    float BoosterAppear();
    /// Throws the held booster into the launcher.
    void ThrowBallToGun();
    /// A one-off cheer (only while the character is shown).
    void PlayCheerAnim();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Play(const std::string& clip, bool loop);
    /// The clip now playing on track 0 ("" without a skeleton).
    std::string CurrentClip() const;
    float CheerLength() const;
    void LandInLauncher(engine::Transform* item);
    engine::Routine ThrowRoutine();
    engine::Routine CheerRoutine(float length);
    std::string current_;
    /// The figure's own scale, which the acted clips return to.
    engine::Vector2 bodyScale_{1.f, 1.f};
};

}  // namespace shooter
