// Routines: waits by game time, real time, ticks and conditions; ownership rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

// Runs routines in a headless runtime and checks in which tick each wait ends. Calling a method
// such as Ticks makes the routine and StartCoroutine hands it to the runtime, which resumes it as
// the host steps. Waiter's routines append to resumedAt after a wait, so a test compares that list
// with the tick read before the start. The fixture steps once before it makes its object, because
// the scene must be active first. The ownership tests use Guarded instead, whose flag tells when a
// routine's frame is gone.
struct Waiter : Behaviour {
    std::vector<std::int64_t> resumedAt;  // ticks at which each step went on
    int conditionTests = 0;
    bool flag = false;

    Routine GameWait(float seconds) {
        co_await WaitForSeconds{seconds};
        resumedAt.push_back(Time::frameCount());
    }
    Routine RealWait(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        resumedAt.push_back(Time::frameCount());
    }
    Routine Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            co_await NextFrame{};
            resumedAt.push_back(Time::frameCount());
        }
    }
    Routine Condition() {
        co_await WaitUntil{[this] {
            ++conditionTests;
            return flag;
        }};
        resumedAt.push_back(Time::frameCount());
    }
    // Records its tag instead of a tick, so the list shows which nested routine went on and in
    // what order.
    Routine Inner(int tag) {
        co_await NextFrame{};
        resumedAt.push_back(tag);
    }
    Routine Outer() {
        co_await Inner(100);
        co_await Inner(200);
        resumedAt.push_back(Time::frameCount());
    }
};

// A routine whose frame holds a guard: the guard's destructor proves the frame was freed.
struct Guard {
    // Shared rather than a plain member, so the value can still be read after both the guard and
    // the behaviour are gone.
    std::shared_ptr<int> alive;
    ~Guard() { *alive = 0; }
};
struct Guarded : Behaviour {
    std::shared_ptr<int> alive = std::make_shared<int>(1);
    int* steps = nullptr;
    Routine Forever(int* counter) {
        // Lives in the routine's frame. The loop below has no exit, so the destructor can run only
        // when the frame itself is destroyed.
        Guard g{alive};
        for (;;) {
            co_await NextFrame{};
            ++*counter;
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.sceneManager().Register("S", [](Scene&) {});
        runtime.sceneManager().LoadScene("S");
        host.Step();
        object = runtime.sceneManager().GetActiveScene()->CreateObject("w");
        waiter = object->AddComponent<Waiter>();
    }
    Runtime runtime;
    HeadlessHost host{runtime};
    GameObject* object = nullptr;
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    const std::int64_t start = Time::frameCount();
    Time::SetTimeScale(0.5f);
    waiter->StartCoroutine(waiter->GameWait(0.5f));      // needs 60 ticks at half speed
    waiter->StartCoroutine(waiter->RealWait(0.5f));      // needs 30 ticks regardless
    host.Step(70);
    // Restored before the ASSERT, which leaves the test when it fails.
    Time::SetTimeScale(1.f);
    ASSERT_EQ(waiter->resumedAt.size(), 2u);
    // The real-time wait was started second but ends first, so it holds index 0.
    EXPECT_EQ(waiter->resumedAt[0] - start, 30);
    EXPECT_EQ(waiter->resumedAt[1] - start, 60);
}

TEST_F(RoutineTest, NextFrameResumesOncePerTick) {
    const std::int64_t start = Time::frameCount();
    waiter->StartCoroutine(waiter->Ticks(3));
    // Two ticks more than the routine needs, to show that nothing is recorded after it has
    // finished.
    host.Step(5);
    EXPECT_EQ(waiter->resumedAt,
              (std::vector<std::int64_t>{start + 1, start + 2, start + 3}));
}

TEST_F(RoutineTest, ConditionIsTestedOncePerTickAndGoesOnWhenItHolds) {
    waiter->StartCoroutine(waiter->Condition());
    EXPECT_EQ(waiter->conditionTests, 1) << "tested when the wait begins";
    host.Step(4);
    // One test at the start plus one in each of the four ticks.
    EXPECT_EQ(waiter->conditionTests, 5);
    waiter->flag = true;
    host.Step();
    EXPECT_EQ(waiter->conditionTests, 6);
    EXPECT_EQ(waiter->resumedAt.size(), 1u);
    host.Step(3);
    EXPECT_EQ(waiter->conditionTests, 6) << "a finished wait is not tested again";
}

TEST_F(RoutineTest, NestedRoutinesRunInOrderInsideTheirParent) {
    const std::int64_t start = Time::frameCount();
    waiter->StartCoroutine(waiter->Outer());
    host.Step(3);
    // The first Inner ends in tick start + 1 and the second begins its wait in that same tick. It
    // ends in start + 2, and Outer goes on without losing a further tick.
    EXPECT_EQ(waiter->resumedAt, (std::vector<std::int64_t>{100, 200, start + 2}));
}

TEST_F(RoutineTest, StopOneLeavesTheOthersRunning) {
    RoutineHandle a = waiter->StartCoroutine(waiter->Ticks(10));
    // 0.1 s is six ticks, so this wait is still pending when the other routine is stopped after
    // one tick.
    waiter->StartCoroutine(waiter->GameWait(0.1f));
    host.Step();
    waiter->StopCoroutine(a);
    host.Step(10);
    EXPECT_EQ(waiter->resumedAt.size(), 2u) << "one tick of Ticks, then the game wait";
    EXPECT_EQ(runtime.routines().activeCount(), 0u);
}

struct OwnerCase {
    const char* name;
    void (*end)(GameObject&);
};

// RoutineTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RoutineOwnerTest : public RoutineTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(RoutineOwnerTest, ARoutineDiesWithItsOwnerAndFreesItsFrame) {
    auto* g = object->AddComponent<Guarded>();
    int counter = 0;
    // A copy of the pointer, because in the "destroyed" case g no longer exists when the flag is
    // read.
    std::shared_ptr<int> alive = g->alive;
    g->StartCoroutine(g->Forever(&counter));
    host.Step(3);
    EXPECT_EQ(counter, 3);
    GetParam().end(*object);
    host.Step(5);
    EXPECT_EQ(counter, 3) << GetParam().name;
    EXPECT_EQ(*alive, 0) << "the routine's frame was freed";
    EXPECT_EQ(runtime.routines().activeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RoutineOwnerTest,
    ::testing::Values(
        OwnerCase{"destroyed", [](GameObject& o) { Destroy(&o); }},
        OwnerCase{"deactivated", [](GameObject& o) { o.SetActive(false); }},
        OwnerCase{"behaviour disabled",
                  [](GameObject& o) { o.GetComponent<Guarded>()->SetEnabled(false); }},
        OwnerCase{"stopped", [](GameObject& o) { o.GetComponent<Guarded>()->StopAllCoroutines(); }}),
    [](const auto& tpi) {
        // GoogleTest rejects spaces in parameter names, so "behaviour disabled" becomes
        // "behaviour_disabled".
        std::string n = tpi.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(RoutineTest, AnInactiveOwnerStartsNoRoutine) {
    object->SetActive(false);
    EXPECT_FALSE(waiter->StartCoroutine(waiter->Ticks(1)));
    EXPECT_EQ(runtime.routines().activeCount(), 0u);
}

struct StartsOnEnable : Behaviour {
    int steps = 0;
    Routine Count() {
        for (;;) {
            co_await NextFrame{};
            ++steps;
        }
    }
    void OnEnable() override { StartCoroutine(Count()); }
};

TEST(RoutineStartupTest, ARoutineStartedBeforeTheFirstTickRuns) {
    // The second pass shows that state left in the process by the first runtime does not hold back
    // the routine.
    for (int run = 0; run < 2; ++run) {  // the second runtime of the process too
        Runtime runtime;
        HeadlessHost host(runtime);
        runtime.sceneManager().Register("S", [](Scene&) {});
        // The persistent scene needs no load, so OnEnable starts the routine before any tick has
        // run.
        auto* b = runtime.sceneManager().persistentScene().CreateObject("o")->AddComponent<StartsOnEnable>();
        host.Step(5);
        EXPECT_EQ(b->steps, 5) << "runtime " << run;
    }
}

}  // namespace
