// The runtime's contract: lifecycle order, activation, destruction at the end of
// the tick, scene loading with held activation, persistent objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

// Checks when the runtime makes its lifecycle calls, by having behaviours write each call and its
// tick into this one list. Recorder adds entries such as "a:Update@2", and the tests compare them
// with the exact sequence they expect, so an extra or repeated call fails as well as a missing
// one. The list outlives each runtime and must be cleared before a scenario begins. The fixture
// uses tick 1 to activate an empty scene: what a test body then creates wakes in tick 1 and starts
// in tick 2. The scene manager tests build their own runtime because the loading itself is what
// they examine.
std::vector<std::string> g_trace;

struct Recorder : Behaviour {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void Log(const char* what) {
        // The tick number moves on only while the host steps. A call made from a test body between
        // two steps therefore carries the number of the tick that has just finished.
        g_trace.push_back(id + ":" + what + "@" + std::to_string(Time::frameCount()));
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// Creates a second object with a Recorder during its first Update.
struct Spawner : Behaviour {
    // Update runs in each tick, so without this flag there would be a new child per tick.
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        Instantiate("child")->AddComponent<Recorder>("late");
    }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared here because the list still holds the entries of the test that ran before.
        g_trace.clear();
        runtime.sceneManager().Register("Empty", [](Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        host.Step();  // activates the scene
        g_trace.clear();
    }
    // Dereferences the active scene, so it may be used only after the step in SetUp has activated
    // one.
    Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }
    // Must stay above host, which is built from a reference to it and is destroyed before it.
    Runtime runtime;
    HeadlessHost host{runtime};
};

TEST_F(RuntimeTest, LifecycleOrderFromCreationToDestruction) {
    GameObject* o = scene().CreateObject("a");
    o->AddComponent<Recorder>("a");
    // Ticks 2 and 3: Start and the first Update share tick 2.
    host.Step(2);
    // Only marks the object. It stays valid until the end of tick 4, which is why it can still be
    // asked whether it is being destroyed.
    Destroy(o);
    EXPECT_TRUE(o->destroying());
    EXPECT_EQ(scene().objectCount(), 1u) << "the object is freed at the end of the tick";
    host.Step();
    EXPECT_EQ(scene().Find("a"), nullptr);
    const std::vector<std::string> expected = {
        "a:Awake@1",     "a:OnEnable@1", "a:Start@2",
        "a:Update@2",    "a:Update@3",  // destroyed here: no update in the tick that frees it
        "a:OnDisable@4", "a:OnDestroy@4"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(RuntimeTest, InactiveObjectsGetNothingUntilActivated) {
    GameObject* parent = scene().CreateObject("parent");
    GameObject* child = scene().CreateObject("child", &parent->transform);
    // Switched off before the component is added. The child is active in itself but not in the
    // hierarchy, so AddComponent gives it Awake and holds back OnEnable.
    parent->SetActive(false);
    child->AddComponent<Recorder>("c");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    host.Step(3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c:Awake@1"}));
    // OnEnable is called inside SetActive, hence tick 4 (1 + 3), while Start waits for the pass of
    // tick 5.
    parent->SetActive(true);
    host.Step();
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"c:Awake@1", "c:OnEnable@4", "c:Start@5", "c:Update@5"}));
    g_trace.clear();
    // OnDisable also comes at once and is logged as tick 5, although the next step is tick 6. That
    // step adds nothing.
    parent->SetActive(false);
    host.Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c:OnDisable@5"}));
}

TEST_F(RuntimeTest, ObjectsCreatedMidTickStartOnTheNextTick) {
    scene().CreateObject("spawner")->AddComponent<Spawner>();
    host.Step();  // tick 1: Spawner starts and spawns during Update
    host.Step();
    const std::vector<std::string> expected = {"late:Awake@2", "late:OnEnable@2", "late:Start@3",
                                               "late:Update@3"};
    // The child is made during the Update pass of tick 2. Awake and OnEnable run inside
    // AddComponent, still in tick 2, but Start and the first Update wait for tick 3.
    EXPECT_EQ(g_trace, expected);
}

TEST_F(RuntimeTest, DisabledBehaviourSkipsUpdateButObjectStaysActive) {
    GameObject* o = scene().CreateObject("o");
    auto* r = o->AddComponent<Recorder>("r");
    host.Step();
    // Logged at once as OnDisable@2. Tick 3 then passes without an Update, and enabling again logs
    // OnEnable@3 with no second Start.
    r->SetEnabled(false);
    host.Step();
    r->SetEnabled(true);
    host.Step();
    const std::vector<std::string> expected = {"r:Awake@1",  "r:OnEnable@1",  "r:Start@2",
                                               "r:Update@2", "r:OnDisable@2", "r:OnEnable@3",
                                               "r:Update@4"};
    EXPECT_EQ(g_trace, expected);
}

// Switches other objects on or off from its Update, once, in the tick given.
struct Switcher : Behaviour {
    std::vector<std::pair<GameObject*, bool>> changes;
    // An absolute tick number as given by Time::frameCount, not a count from the creation of the
    // switcher.
    std::int64_t tick = 0;
    void Update() override {
        // Logged before the tick is compared, so the switcher shows up in the order of updates in
        // other ticks too.
        g_trace.push_back("s:Update@" + std::to_string(Time::frameCount()));
        if (Time::frameCount() != tick) return;
        for (auto [object, active] : changes) object->SetActive(active);
    }
};

// A pass calls each behaviour in creation order as it reaches it: one switched on
// ahead of the pass is called in the same tick, one switched on behind it waits for
// the next tick, one switched off ahead of it is not called; whatever was switched
// on and off, the order stays that of creation.
TEST_F(RuntimeTest, AnUpdatePassSeesSwitchesMadeAheadOfItAndKeepsCreationOrder) {
    // The two lists hold recorder ids in the order of their updates, in the form the updates
    // lambda returns.
    struct Case {
        const char* name;
        bool activeBefore;  // of the objects a (made before the switcher) and b (after it)
        bool switchTo;
        std::vector<std::string> tickOfSwitch;  // who updates in the tick of the switch
        std::vector<std::string> tickAfter;
    };
    // The switch happens in the middle of the pass, at s. Switched on, a is already behind the
    // pass and waits a tick while b is still reached. Switched off, a has already updated and b is
    // skipped.
    const std::vector<Case> cases = {
        {"switched on", false, true, {"s", "b"}, {"a", "s", "b"}},
        {"switched off", true, false, {"a", "s"}, {"s"}},
    };
    // Who updated in `tick`, in order.
    auto updates = [](std::int64_t tick) {
        std::vector<std::string> out;
        // Matched against the end of a line, with its colon and @ included. Looking for tick 2
        // therefore does not pick up "a:Update@12".
        const std::string suffix = ":Update@" + std::to_string(tick);
        // The length is compared first, because the subtraction below is unsigned and would wrap
        // around for a line shorter than the suffix.
        for (const std::string& line : g_trace)
            if (line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(line.substr(0, line.size() - suffix.size()));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = scene().CreateObject("a");
        a->AddComponent<Recorder>("a");
        auto* sw = scene().CreateObject("s")->AddComponent<Switcher>();
        GameObject* b = scene().CreateObject("b");
        b->AddComponent<Recorder>("b");
        // Gets Start out of the way, so that the ticks examined below differ only by the switch.
        host.Step();  // all three start
        a->SetActive(c.activeBefore);
        b->SetActive(c.activeBefore);
        // The count names the last finished tick, so the next step runs this one and the second
        // step of the pair runs tick + 1.
        const std::int64_t tick = Time::frameCount() + 1;
        sw->tick = tick;
        sw->changes = {{a, c.switchTo}, {b, c.switchTo}};
        host.Step(2);
        EXPECT_EQ(updates(tick), c.tickOfSwitch);
        EXPECT_EQ(updates(tick + 1), c.tickAfter);
        // The next case creates objects with the same names and needs a fresh creation order, so
        // these are freed and the trace emptied first.
        Destroy(a);
        Destroy(&sw->gameObject());
        Destroy(b);
        host.Step();
        g_trace.clear();
    }
}

// A behaviour that stops updating stays live (no OnDisable) but is left out of the pass,
// through a deactivation too, until it updates again, in its place in creation order.
TEST_F(RuntimeTest, ABehaviourThatStopsUpdatingComesBackInItsPlace) {
    Recorder* rec[3];
    GameObject* objects[3];
    // Creation order is a, b, c, so a correct return of b puts it in the middle and not at the
    // end.
    for (int i = 0; i < 3; ++i) {
        objects[i] = scene().CreateObject(std::string(1, char('a' + i)));
        rec[i] = objects[i]->AddComponent<Recorder>(std::string(1, char('a' + i)));
    }
    host.Step();
    // Runs one tick and returns who updated in it. The first character of a line is enough because
    // the ids here have one letter.
    auto updatesOfNextTick = [this] {
        g_trace.clear();
        host.Step();
        std::vector<std::string> out;
        for (const std::string& line : g_trace)
            if (line.find(":Update@") != std::string::npos) out.push_back(line.substr(0, 1));
        return out;
    };
    rec[1]->SetUpdating(false);
    EXPECT_FALSE(rec[1]->updating());
    EXPECT_TRUE(rec[1]->isActiveAndEnabled());
    EXPECT_EQ(updatesOfNextTick(), (std::vector<std::string>{"a", "c"}));
    // Switching the object off and on does not bring b back: that it stopped updating is
    // remembered apart from whether it is active.
    objects[1]->SetActive(false);
    objects[1]->SetActive(true);
    EXPECT_EQ(updatesOfNextTick(), (std::vector<std::string>{"a", "c"}));
    rec[1]->SetUpdating(true);
    // Repeated on purpose: a second call must not enter b in the pass twice.
    rec[1]->SetUpdating(true);
    EXPECT_EQ(updatesOfNextTick(), (std::vector<std::string>{"a", "b", "c"}));
    objects[1]->SetActive(false);
    // Both calls are made while the object is inactive. Asking for updates then must not put b
    // into the pass; the later SetActive(true) does that.
    rec[1]->SetUpdating(false);
    rec[1]->SetUpdating(true);
    EXPECT_EQ(updatesOfNextTick(), (std::vector<std::string>{"a", "c"})) << "inactive";
    objects[1]->SetActive(true);
    EXPECT_EQ(updatesOfNextTick(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RuntimeTest, DestroyingAParentFreesTheSubtreeAndKeepsSiblings) {
    GameObject* root = scene().CreateObject("root");
    GameObject* a = scene().CreateObject("a", &root->transform);
    scene().CreateObject("a1", &a->transform)->AddComponent<Recorder>("a1");
    GameObject* b = scene().CreateObject("b", &root->transform);
    host.Step();
    // a1 is not named here; it goes because it is a child of a.
    Destroy(a);
    host.Step();
    EXPECT_EQ(scene().Find("a1"), nullptr);
    // An ASSERT, because GetChild(0) below needs a child to return.
    ASSERT_EQ(root->transform.childCount(), 1);
    EXPECT_EQ(&root->transform.GetChild(0)->gameObject(), b);
    EXPECT_EQ(g_trace.back(), "a1:OnDestroy@3");
}

// Destroys another object from its own OnDestroy.
struct TakesAlong : Recorder {
    GameObject* other = nullptr;
    using Recorder::Recorder;
    void OnDestroy() override {
        // Logs first, so that a's OnDestroy stands in the trace ahead of what the destruction of
        // the other object adds.
        Recorder::OnDestroy();
        Destroy(other);
    }
};

TEST_F(RuntimeTest, AnObjectDestroyedFromOnDestroyGetsItsOwnOnDestroy) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    b->AddComponent<Recorder>("b");
    a->AddComponent<TakesAlong>("a")->other = b;
    host.Step();
    g_trace.clear();
    // b is not marked yet and still gets its Update in tick 3. Its destruction is asked for while
    // a is being freed at the end of that tick, and it is completed in the same tick.
    Destroy(a);
    host.Step();
    EXPECT_EQ(scene().objectCount(), 0u);
    const std::vector<std::string> expected = {"b:Update@3", "a:OnDisable@3", "a:OnDestroy@3",
                                               "b:OnDisable@3", "b:OnDestroy@3"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(RuntimeTest, TransformTreeKeepsWorldPlacementWhenReparented) {
    GameObject* p = scene().CreateObject("p");
    p->transform.SetLocalPosition({2, 1});
    p->transform.SetLocalRotation(90);
    p->transform.SetLocalScale(2);
    GameObject* c = scene().CreateObject("c", &p->transform);
    c->transform.SetLocalPosition({1, 0});
    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by
    // (2, 1) to (2, 3).
    EXPECT_NEAR(c->transform.position().x, 2, 1e-5);
    EXPECT_NEAR(c->transform.position().y, 3, 1e-5);
    EXPECT_NEAR(c->transform.rotation(), 90, 1e-5);
    // With no parent, local values are world values. The child must take over position (2, 3) and
    // scale 2 to stay where it was.
    c->transform.SetParent(nullptr);
    EXPECT_NEAR(c->transform.localPosition().x, 2, 1e-5);
    EXPECT_NEAR(c->transform.localPosition().y, 3, 1e-5);
    EXPECT_NEAR(c->transform.localScale().x, 2, 1e-5);
    // The way back: (2, 3) less (2, 1) is (0, 2), turned back it is (2, 0), and halved it is (1,
    // 0).
    Vector2 local = p->transform.InverseTransformPoint({2, 3});
    EXPECT_NEAR(local.x, 1, 1e-5);
    EXPECT_NEAR(local.y, 0, 1e-5);
}

TEST(SceneManagerTest, ProgressHoldsAtNineTenthsUntilActivationIsAllowed) {
    g_trace.clear();
    Runtime runtime;
    HeadlessHost host(runtime);
    auto& sm = runtime.sceneManager();
    sm.Register("A", [](Scene& s) { s.CreateObject("fromA")->AddComponent<Recorder>("A"); });
    sm.Register("B", [](Scene& s) { s.CreateObject("fromB")->AddComponent<Recorder>("B"); });
    sm.LoadScene("A");
    host.Step();
    ASSERT_EQ(sm.GetActiveScene()->name(), "A");

    auto op = sm.LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Set before the next step, so the load cannot activate the scene before the hold is in place.
    op->allowSceneActivation = false;
    float last = 0.f;
    // Three times the length of a load, so the operation spends many ticks held and the progress
    // must neither fall nor creep past 0.9.
    for (int i = 0; i < 3 * sm.loadTicks; ++i) {
        host.Step();
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(sm.GetActiveScene()->name(), "A");

    bool completed = false;
    // Attached while the operation is held, so the notice cannot have gone out before anyone
    // listens.
    op->completed = [&] { completed = true; };
    op->allowSceneActivation = true;
    host.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(sm.GetActiveScene()->name(), "B");
    EXPECT_EQ(sm.GetActiveScene()->Find("fromA"), nullptr);
    // The old scene's objects are destroyed in the very tick that makes B active, so the current
    // tick number is the one to look for.
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(),
                        "A:OnDestroy@" + std::to_string(Time::frameCount())),
              g_trace.end());
    EXPECT_EQ(sm.LoadSceneAsync("Nowhere"), nullptr);
}

TEST(SceneManagerTest, PersistentObjectsSurviveSceneChanges) {
    g_trace.clear();
    Runtime runtime;
    HeadlessHost host(runtime);
    auto& sm = runtime.sceneManager();
    sm.Register("A", [](Scene& s) {
        GameObject* keep = s.CreateObject("keeper");
        keep->AddComponent<Recorder>("keep");
        // Called while scene A is still being filled; the object must leave that scene before A is
        // dropped.
        DontDestroyOnLoad(keep);
        s.CreateObject("local");
    });
    sm.Register("B", [](Scene&) {});
    sm.LoadScene("A");
    host.Step();
    sm.LoadScene("B");
    // The load takes several ticks here, since there is an active scene to replace; the extra one
    // leaves room for the activation.
    host.Step(sm.loadTicks + 1);
    EXPECT_EQ(sm.GetActiveScene()->name(), "B");
    EXPECT_NE(sm.persistentScene().Find("keeper"), nullptr);
    for (const auto& line : g_trace) EXPECT_EQ(line.find("keep:OnDestroy"), std::string::npos);
    // rfind with position 0 matches only at the start of the line. The last entry of the trace
    // must be an update of the keeper.
    EXPECT_EQ(g_trace.back().rfind("keep:Update", 0), 0u) << "the keeper still updates";
}

struct KeepsItself : Recorder {
    using Recorder::Recorder;
    void Awake() override {
        Recorder::Awake();
        // Moves the object to the persistent scene while its component is still being added,
        // before OnEnable has been called.
        DontDestroyOnLoad(&gameObject());
    }
};

TEST(SceneManagerTest, APersistentObjectMovedInAwakeUpdatesOncePerTick) {
    g_trace.clear();
    Runtime runtime;
    HeadlessHost host(runtime);
    runtime.sceneManager().Register(
        "A", [](Scene& s) { s.CreateObject("keeper")->AddComponent<KeepsItself>("k"); });
    runtime.sceneManager().LoadScene("A");
    host.Step(3);
    // If the move left the object registered in both places, OnEnable, Start or Update would
    // appear twice in a tick.
    const std::vector<std::string> expected = {"k:Awake@1", "k:OnEnable@1", "k:Start@2",
                                               "k:Update@2", "k:Update@3"};
    EXPECT_EQ(g_trace, expected);
}

}  // namespace
