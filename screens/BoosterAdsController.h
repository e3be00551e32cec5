// BoosterAdsController: the in-game booster bar beside the launcher, from level 16 on.
// Every landed shot charges it one step; when it is full the booster character offers
// a booster, which a tap on the booster slot hands to the launcher — for a rewarded
// advertisement or an interstitial, or at once on a tutorial level. One per level scene.
#pragma once

#include <cstdint>

#include "board/BulletTypes.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"
#include "engine/tween/Tween.h"
#include "shooter/BoosterBar.h"

namespace engine {
class GameObject;
class Scene;
class SpriteRenderer;
class Transform;
}  // namespace engine
namespace shooter {
class BoosterCharController;
}

namespace screens {

class BoosterAdsController : public engine::Behaviour, public shooter::IBoosterBar {
public:
    static constexpr const char* kRewardedKey = "rewarded_ad_booster_click";
    static constexpr const char* kPlacement = "get_booster";
    /// Seconds the charge mask takes to move.
    static constexpr float kMaskMoveTime = 0.25f;
    /// The level whose rainbow offers become fireballs.
    static constexpr std::int32_t kNoRainbowLevel = 2500;

    /// The live bar; null outside a level from 16 on.
    static BoosterAdsController* Instance;

    shooter::BoosterCharController* subCharCtr = nullptr;
    /// The mask whose local x shows the charge, and the bar itself.
    engine::Transform* refillBoostMask = nullptr;
    engine::GameObject* boosterMana = nullptr;
    float emptyPos = -1.6f;
    float fullPos = -0.12f;
    float stepPos = 0.f;
    float currentRefillNum = 0.f;
    engine::Vector2 vRefillBoostMask{};
    board::BulletType currentBoosterType = board::BulletType::Fireball;
    bool boosterReady = false;
    /// This level was entered as a tutorial level; boosters are then free.
    bool inTutorialLevel = false;
    /// The fill picture stretched up to the mask (optional).
    engine::SpriteRenderer* fill = nullptr;
    /// The booster slot's collider object (shown with the bar).
    engine::GameObject* boosterSlot = nullptr;

    board::BulletType CurrentBoosterType() const override { return currentBoosterType; }
    bool BoosterReady() const override { return boosterReady; }
    void RefillBoosterBar(std::int32_t numRefill) override;
    void UseAdsBooster() override;
    /// Offers `type` at once whatever the charge (an offer standing is replaced), and grants
    /// it on the next tap without an advertisement, as on a tutorial level. For level
    /// checks (the simulation mode) and tests.
    void OfferForShot(board::BulletType type);

    /// Builds the bar, the booster character and the booster slot beside the launcher of
    /// `scene` (built before).
    static BoosterAdsController* Build(engine::Scene& scene);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static bool BarLevel();
    void Offer();
    void ChooseBooster();
    /// Hands the character the pool item of currentBoosterType.
    void HandItem();
    void Grant();
    bool InTutorial() const;
    /// Fills the bar once the level is in play (levels above 15 that are no tutorial).
    engine::Routine FillAtStart();

    engine::Tween choose_;
    bool freeGrant_ = false;
};

}  // namespace screens
