// The headless host is deterministic: the same seed and pointer script give the
// same trace tick by tick. Also the pointer phases a script produces and the
// ranges of the random source.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

// Moves towards the pointer while it is held and spawns a jittered object on
// every press: a small game whose state depends on input, time and randomness.
struct Follower : Behaviour {
    std::vector<std::string>* trace = nullptr;
    int spawned = 0;
    void Update() override {
        const PointerState& p = Input::pointer();
        if (p.held) {
            Vector2 d = p.position - transform().position();
            transform().Translate(d * 0.1f);
        }
        if (p.down) {
            GameObject* o = Instantiate("spark" + std::to_string(spawned++));
            o->transform.SetPosition({Random::Range(-5.f, 5.f), static_cast<float>(Random::Range(0, 10))});
        }
        Vector2 pos = transform().position();
        char line[160];
        std::snprintf(line, sizeof line, "%lld %.5f %.5f %d %d %d %d %.6f",
                      static_cast<long long>(Time::frameCount()), pos.x, pos.y, p.down, p.held,
                      p.up, spawned, Random::value());
        trace->push_back(line);
    }
};

std::vector<std::string> PlayScripted(std::uint64_t seed) {
    std::vector<std::string> trace;
    RuntimeConfig cfg;
    cfg.seed = seed;
    Runtime runtime(cfg);
    HeadlessHost host(runtime);
    runtime.sceneManager().Register("S", [&trace](Scene& s) {
        s.CreateObject("f")->AddComponent<Follower>()->trace = &trace;
    });
    runtime.sceneManager().LoadScene("S");
    PointerScript script;
    script.Down(5, {100, 200}).Move(8, {150, 260}).Move(12, {40, 80}).Up(20, {40, 80});
    script.Down(30, {300, 300}).Up(31, {300, 300});
    host.SetScript(script);
    host.Step(60);
    return trace;
}

TEST(DeterminismTest, SameSeedAndScriptGiveTheSameTraceEveryTick) {
    auto a = PlayScripted(42);
    auto b = PlayScripted(42);
    ASSERT_GT(a.size(), 50u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, PlayScripted(43)) << "the seed reaches the game";
}

TEST(PointerScriptTest, ScriptedEventsGiveDownHeldUpOnTheirTicks) {
    Runtime runtime;
    HeadlessHost host(runtime);
    PointerScript script;
    // A press and release asked for the same tick: the release waits one tick.
    script.Down(2, {10, 20}).Move(3, {30, 40}).Up(4, {30, 40}).Down(6, {1, 1}).Up(6, {1, 1});
    host.SetScript(script);
    std::vector<std::string> phases;
    host.onTick = [&](std::int64_t frame) {
        const PointerState& p = Input::pointer();
        phases.push_back(std::to_string(frame) + (p.down ? "D" : "") + (p.held ? "H" : "") +
                         (p.up ? "U" : "") + "@" + std::to_string(int(p.position.x)));
    };
    host.Step(8);
    const std::vector<std::string> expected = {"1@0",   "2DH@10", "3H@30", "4U@30",
                                               "5@30",  "6DH@1",  "7U@1",  "8@1"};
    EXPECT_EQ(phases, expected);
}

TEST(RandomTest, RangesHonourTheirEnds) {
    Random::InitState(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7) << "the upper end of an integer range is exclusive";
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 6;
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower end";
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, ASeedRestartsTheSequence) {
    Random::InitState(99);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
}

}  // namespace
