// Changes of scene through the loading manager on the real runtime: the first load
// shows the splash and the bar full before home appears; a later change waits for an
// opaque cover, and the new scene uncovers itself; a second manager removes itself.
#include <gtest/gtest.h>

#include <memory>

#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "progression/LoadingManager.h"
#include "scenes/FlowScenes.h"

namespace {

using progression::LoadingManager;

// Captures the state of the loading manager at the moment a destination scene is built. The
// loading scene is the real one, while home and the map are stubs that call Arrived, which notes
// progress, cover opacity and time before later frames change them. A test steps the host until
// the expected name arrives, checks the notes, and goes on to the uncovering. The default store
// and the stubs must be in place before SetUp loads the first scene.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PrefStore::SetDefault(&prefs);
        auto& scenes = runtime.sceneManager();
        scenes.Register(base::GameManager::SCENE_LOADING, [](engine::Scene& s) { scenes::BuildLoadingScene(s); });
        scenes.Register(base::GameManager::SCENE_HOME, [this](engine::Scene&) { Arrived("Home"); });
        scenes.Register(base::GameManager::SCENE_SELECTMAP, [this](engine::Scene&) { Arrived("SelectLevel"); });
        scenes.LoadScene(base::GameManager::SCENE_LOADING);
    }
    void TearDown() override { engine::PrefStore::SetDefault(nullptr); }
    void Arrived(const char* name) {
        arrived = name;
        const LoadingManager* m = LoadingManager::Instance;
        // Without a manager the value is -1, so an expectation of 1 fails plainly.
        progressOnArrival = m ? m->progress() : -1.f;
        coverOnArrival = m ? m->rtCanvas->alpha : -1.f;
        arrivedAt = engine::Time::time();
    }
    bool StepUntilArrived(const char* name, int maxTicks) {
        // The tick limit turns a stuck transition into a false result instead of an endless loop.
        return host.StepUntil([&] { return arrived == name; }, maxTicks);
    }

    // Members are destroyed in reverse order: the host before the runtime it was built on, the
    // store after both.
    engine::PrefStore prefs{":memory:"};
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
    std::string arrived;
    float progressOnArrival = 0.f, coverOnArrival = 0.f;
    double arrivedAt = 0.0;
};

TEST_F(LoadingTest, TheSplashLoadsHomeWithTheBarFullAndALaterChangeWaitsForTheCover) {
    ASSERT_TRUE(StepUntilArrived("Home", 300));
    EXPECT_FLOAT_EQ(progressOnArrival, 1.f) << "the bar is full before the scene shows";
    EXPECT_GE(arrivedAt, LoadingManager::kSplashFadeIn) << "after the splash faded in";
    LoadingManager* manager = LoadingManager::Instance;
    ASSERT_TRUE(manager);
    // The stub home does nothing by itself, so the test makes the call that lets the splash go.
    manager->FirstActiveScene();
    host.Step(3 * 60);
    EXPECT_FALSE(manager->firstLoadingObj->activeSelf()) << "the splash is gone";

    const double asked = engine::Time::time();
    LoadingManager::Load(base::GameManager::SCENE_SELECTMAP);
    EXPECT_TRUE(manager->busy());
    ASSERT_TRUE(StepUntilArrived("SelectLevel", 300));
    EXPECT_FLOAT_EQ(coverOnArrival, 1.f) << "never before the cover is opaque";
    // The small allowance covers rounding in the summed frame times.
    EXPECT_GE(arrivedAt - asked, LoadingManager::kCoverFadeIn - 1e-3);
    EXPECT_TRUE(manager->rtCanvas->gameObject().activeSelf()) << "covered until the scene says it is ready";
    // Half a second more shows that the cover does not lift by itself, only after SceneReady.
    host.Step(30);
    EXPECT_TRUE(manager->rtCanvas->gameObject().activeSelf());
    LoadingManager::SceneReady();
    // Seconds become frames at 60 a second, with three spare for rounding and the final
    // switch-off.
    host.Step(static_cast<int>(LoadingManager::kUncoverTime * 60.f) + 3);
    EXPECT_FALSE(manager->rtCanvas->gameObject().activeSelf());
    EXPECT_FALSE(manager->busy());
}

TEST_F(LoadingTest, ASecondManagerInAReloadedFirstSceneRemovesItselfAndTheFirstCarriesOn) {
    ASSERT_TRUE(StepUntilArrived("Home", 300));
    LoadingManager* first = LoadingManager::Instance;
    base::SoundManager* sound = base::SoundManager::Instance;
    // Building the loading scene again creates a second set of managers, while the first set has
    // outlived its scene.
    runtime.sceneManager().LoadScene(base::GameManager::SCENE_LOADING);
    host.Step(runtime.sceneManager().loadTicks + 3);
    EXPECT_EQ(LoadingManager::Instance, first);
    EXPECT_EQ(base::SoundManager::Instance, sound);
    int managers = 0;
    runtime.sceneManager().ForEachScene([&](engine::Scene& s) {
        // Objects already marked for destruction may still be listed, so they do not count.
        for (const auto& o : s.objects())
            if (!o->destroying() && o->GetComponent<LoadingManager>()) ++managers;
    });
    EXPECT_EQ(managers, 1);
    // Clears the old name, so only a new arrival can end the wait.
    arrived.clear();
    LoadingManager::Load(base::GameManager::SCENE_SELECTMAP);
    EXPECT_TRUE(StepUntilArrived("SelectLevel", 300)) << "the transitions still work";
}

}  // namespace
