// LoadingManager: every change of scene. The first load shows the splash with its
// progress bar and loads the home scene; every later change covers the screen (1 s
// fade), loads the next scene in the background, holding its activation until the
// load has reached 0.9, and uncovers it when the new scene reports that it is ready.
// The manager and its cover survive scene loads; the first one is the one instance.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class AsyncOperation;
class Canvas;
class FadeGroup;
class GameObject;
class Image;
class RectTransform;
class Scene;
}  // namespace engine

namespace progression {

class LoadingManager : public engine::Behaviour {
public:
    static constexpr float kSplashFadeIn = 1.f;
    static constexpr float kCoverFadeIn = 1.f;
    static constexpr float kUncoverTime = 0.25f;
    static constexpr float kBalloonRiseTime = 1.25f;
    static constexpr float kSplashFadeOut = 0.25f;
    static constexpr float kSplashHideDelay = 2.f;

    static LoadingManager* Instance;
    /// The privacy-policy page (a setting).
    static inline std::string policyAddress = "https://bubble-rescue.example/privacy";
    /// Opens a web address on the device; unset, the address is only logged.
    static inline std::function<void(const std::string&)> openUrl;

    engine::FadeGroup* rtCanvas = nullptr;  ///< the cover
    engine::Canvas* canvas = nullptr;
    engine::Image* loadingAnim = nullptr;  ///< the spinner on the cover
    engine::FadeGroup* firstLoadRtCanvas = nullptr;
    engine::GameObject* firstLoadingObj = nullptr;  ///< the splash
    engine::GameObject* firstLoadingBG = nullptr;
    engine::RectTransform* firstBalloon = nullptr;
    std::vector<engine::Image*> loadprogress;

    /// Builds the manager with its splash and cover into `scene` (the loading scene).
    static LoadingManager* Build(engine::Scene& scene);

    /// The splash fades in, then the home scene loads.
    void FirstLoadScene();
    /// The home screen has taken over: the balloon flies off and the splash goes.
    void FirstActiveScene();
    /// Covers the screen, then loads `nameScene`.
    void LoadScene(const std::string& nameScene);
    /// The new scene is ready: the cover fades away.
    void ActiveScene();
    void OpenPolicyClick();

    /// Loads `name` through the manager, or at once when there is none (a test, a level
    /// opened directly).
    static void Load(const std::string& name);
    /// ActiveScene of the manager, if there is one.
    static void SceneReady();

    /// A scene is being covered, loaded or uncovered.
    bool busy() const { return busy_; }
    float progress() const { return progress_; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine LoadSceneProgress(std::string name);
    engine::Routine CoverThenLoad(std::string name);
    void SetProgress(float p);
    bool duplicate_ = false;
    bool busy_ = false;
    float progress_ = 0.f;
};

/// In the level scene: uncovers it once the board has set itself up (or failed to).
class UncoverWhenBoardReady : public engine::Behaviour {
public:
    void Update() override;
};

/// The loading scene's controller: starts the first load.
class UILoadingController : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace progression
