/*
 * Puts a dark veil with a label over the game, swallows input while it is up and takes it away
 * again. Build makes the object tree inactive, and Register publishes the cover as the instance.
 * FadeIn activates the object, which starts the safety timer through OnEnable, and FadeOut
 * deactivates it once the fade has ended. The object's active state is the one record of whether
 * the cover is shown.
 */
#include "services/ads/LoadingTransition.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace services {
namespace {

constexpr engine::Color kVeil{0.06f, 0.08f, 0.18f, 0.92f};

engine::GameObject* Child(engine::Scene& scene, engine::Transform& parent, const char* name) {
    engine::GameObject* obj = scene.CreateObject(name, &parent);
    engine::RectTransform::Of(*obj).Stretch();
    return obj;
}

}  // namespace

LoadingTransition* LoadingTransition::instance_ = nullptr;

LoadingTransition* LoadingTransition::Build(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateObject("LoadingTransition", parent);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* cover = root->AddComponent<LoadingTransition>();
    cover->group = root->AddComponent<engine::FadeGroup>();

    engine::GameObject* veil = Child(scene, root->transform, "Cover0");
    veil->AddComponent<engine::Image>()->color = kVeil;
    engine::GameObject* label = scene.CreateObject("Label", &veil->transform);
    engine::RectTransform::Of(*label).Place({0.5f, 0.5f}, {0, 0}, {600, 80});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Loading...";
    text->fontSize = 44;
    text->fontStyle = engine::FontStyle::Bold;
    text->color = {0.9f, 0.92f, 1.f, 1.f};
    text->raycastTarget = false;
    cover->coverObjects.push_back(veil);

    engine::GameObject* blocker = Child(scene, root->transform, "InputBlocker");
    cover->inputBlocker = blocker->AddComponent<engine::Image>();
    // Fully transparent but still a raycast target, so it stops touches without changing the
    // picture.
    cover->inputBlocker->color = {0, 0, 0, 0.f};
    cover->inputBlocker->raycastTarget = true;
    root->SetActive(false);
    return cover;
}

void LoadingTransition::Register() {
    instance_ = this;
    gameObject().SetActive(false);
}

bool LoadingTransition::shown() const {
    return gameObject().activeSelf();
}

void LoadingTransition::FadeIn(int index) {
    gameObject().SetActive(true);
    if (!coverObjects.empty()) {
        const int last = static_cast<int>(coverObjects.size()) - 1;
        // With three covers, index 5 picks the last and -1 the first. The emptiness check above
        // keeps the upper bound from dropping to -1, which std::clamp does not allow.
        const int chosen = std::clamp(index, 0, last);
        for (int i = 0; i <= last; ++i)
            coverObjects[static_cast<std::size_t>(i)]->SetActive(i == chosen);
    }
    if (inputBlocker) inputBlocker->gameObject().SetActive(true);
    // A fade-out still running would otherwise reach its end and deactivate the cover that has
    // just been shown again.
    engine::Tweens::Kill(group);
    group->alpha = 0.f;
    engine::Tweens::Fade(*group, 1.f, kFadeSeconds).SetUpdate(true);
}

void LoadingTransition::FadeOut() {
    // Input returns at once, while shown() stays true until the fade completes.
    if (inputBlocker) inputBlocker->gameObject().SetActive(false);
    engine::Tweens::Kill(group);
    engine::Tweens::Fade(*group, 0.f, kFadeSeconds).SetUpdate(true).OnComplete([this] {
        gameObject().SetActive(false);
    });
}

void LoadingTransition::OnEnable() {
    // The flag is read here, on activation, so it must be set before FadeIn to have an effect.
    if (!TurnOffForceHide) StartCoroutine(SafetyHide());
}

void LoadingTransition::OnDisable() {
    // The exemption lasts for one showing; the next one is guarded again unless the flag is set
    // anew.
    TurnOffForceHide = false;
}

engine::Routine LoadingTransition::SafetyHide() {
    // A delay of 1 gives 2 x 1 + 1 = 3 seconds. The cover then vanishes without a fade, and the
    // blocker goes with it as its child.
    co_await engine::WaitForSecondsRealtime{2.f * delayBeforeAds_.Value() + 1.f};
    gameObject().SetActive(false);
}

void LoadingTransition::OnDestroy() {
    // Destroying an older cover must not unregister a newer one.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace services
