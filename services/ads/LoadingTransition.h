// LoadingTransition: the full-screen cover that fades in before an interstitial and
// out after it, on the topmost canvas (sorting order 999), kept across scenes. It
// holds one or more cover pictures (chosen by index) and an input blocker. Whenever
// it is shown without TurnOffForceHide, a safety routine hides it after
// (2 x delay_after_in_load_before_ads + 1) real seconds, so a stuck sequence never
// leaves the game covered.
#pragma once

#include <vector>

#include "engine/runtime/Behaviour.h"
#include "services/kernel/PlayerPrefRemote.h"

namespace engine {
class FadeGroup;
class GameObject;
class Image;
class Scene;
class Transform;
}  // namespace engine

namespace services {

class LoadingTransition : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 999;
    static constexpr float kFadeSeconds = 0.3f;

    /// Builds the cover, inactive and not registered, under `parent`.
    static LoadingTransition* Build(engine::Scene& scene, engine::Transform* parent);
    /// The registered cover, or nullptr.
    static LoadingTransition* Instance() { return instance_; }

    std::vector<engine::GameObject*> coverObjects;
    engine::Image* inputBlocker = nullptr;
    engine::FadeGroup* group = nullptr;
    /// Keeps the safety routine from hiding the cover.
    bool TurnOffForceHide = false;

    /// Becomes the registered cover and hides itself.
    void Register();
    /// Shows cover `index` (clamped), blocks input, fades in.
    void FadeIn(int index);
    /// Unblocks input, fades out and hides.
    void FadeOut();
    bool shown() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine SafetyHide();
    PlayerPrefRemoteFloat delayBeforeAds_{"delay_after_in_load_before_ads", 1.f};
    static LoadingTransition* instance_;
};

}  // namespace services
