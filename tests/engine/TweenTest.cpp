// Tweens driven by the real runtime at 1/60 s ticks: values, timing, loops,
// sequences, ownership and kill rules, shaped tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/AnchoredTarget.h"
#include "engine/tween/Tweens.h"

namespace {
using namespace engine;

// Tolerance for values read in mid-flight. End values are mostly compared exactly, because a tween
// must write its end and not a rounded approach to it.
constexpr float kNear = 1e-3f;

// The interface comes second, so that its address differs from the component's.
struct AlphaBox : Behaviour, IAlphaTarget {
    float alpha = 1.f;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    GameObject* alphaOwner() override { return &gameObject(); }
};

struct AnchorBox : Behaviour, IAnchoredTarget {
    Vector2 pos{};
    Vector2 GetAnchoredPosition() const override { return pos; }
    void SetAnchoredPosition(Vector2 p) override { pos = p; }
    GameObject* anchoredOwner() override { return &gameObject(); }
};

class TweenTest : public ::testing::Test {
protected:
    // Loading and stepping here leaves an active scene for scene() to dereference before a test
    // body runs. The step also advances the frame count, so tests count from their own start with
    // Ticks.
    void SetUp() override {
        runtime.sceneManager().Register("Empty", [](Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        host.Step();
    }
    Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }
    GameObject* Make(const std::string& name, Vector2 at = {}) {
        GameObject* o = scene().CreateObject(name);
        o->transform.SetPosition(at);
        return o;
    }
    Vector2 Pos(GameObject* o) const { return o->transform.position(); }
    // Ticks run since `since` (a frame count).
    static int Ticks(std::int64_t since) { return static_cast<int>(Time::frameCount() - since); }

    // The host is built from the runtime, so the runtime is declared first and destroyed last.
    Runtime runtime;
    HeadlessHost host{runtime};
};

TEST_F(TweenTest, MoveReachesItsEndExactlyAndCompletesOnce) {
    GameObject* o = Make("o", {1.f, 2.f});
    int completed = 0;
    Tween t = Tweens::Move(o->transform, {7.3f, -4.1f}, 1.f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    EXPECT_FLOAT_EQ(t.Duration(), 1.f);
    // 30 ticks are 0.5 s, half the way: x = 1 + 6.3 / 2 = 4.15 and y = 2 - 6.1 / 2 = -1.05.
    host.Step(30);
    EXPECT_NEAR(Pos(o).x, 4.15f, kNear);
    EXPECT_NEAR(Pos(o).y, -1.05f, kNear);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4f);
    // 59 ticks in all, one short of the end, so the callback may not have run yet.
    host.Step(29);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(t.IsActive());
    host.Step();
    EXPECT_EQ(Pos(o), (Vector2{7.3f, -4.1f}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // A finished tween must stay finished: more ticks neither call back again nor leave an entry
    // among the active tweens.
    host.Step(30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartValueThenPlaysTheFullDuration) {
    GameObject* o = Make("o");
    int completed = 0;
    Tweens::Move(o->transform, {60.f, 0.f}, 1.f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnComplete([&] { ++completed; });
    // The delay takes 30 ticks. After 29 the object has not moved; after 60 it has played 30
    // ticks, half of the 60 units; the end comes at tick 90 and not at 60, because the delay is
    // added to the duration.
    host.Step(29);
    EXPECT_EQ(Pos(o).x, 0.f);
    host.Step(31);
    EXPECT_NEAR(Pos(o).x, 30.f, 0.01f);
    host.Step(29);
    EXPECT_EQ(completed, 0);
    host.Step();
    EXPECT_EQ(Pos(o).x, 60.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EveryValueTweenWritesItsTargetAndEndsExactly) {
    // The parent is moved and turned so that local and world values differ, and a tween that wrote
    // the wrong one would miss its expected numbers.
    GameObject* parent = Make("parent", {5.f, 5.f});
    parent->transform.SetLocalRotation(30.f);
    GameObject* o = scene().CreateObject("o", &parent->transform);
    auto* alpha = o->AddComponent<AlphaBox>();
    auto* anchor = o->AddComponent<AnchorBox>();
    float f = 2.f;
    Vector2 v{1.f, 1.f};
    Color c{0.f, 0.f, 0.f, 1.f};
    Transform& t = o->transform;

    // `make` is called when the case's turn comes, not when the table is built, so one tween at a
    // time plays. `read` returns the value as a list of floats, which lets one loop compare
    // numbers, vectors and colours.
    struct Case {
        const char* name;
        std::function<Tween()> make;
        std::function<std::vector<float>()> read;
        std::vector<float> half, end;
    };
    const std::vector<Case> cases = {
        {"LocalMove",
         [&] {
             return Tweens::LocalMove(t, {4.f, -2.f}, 1.f);
         },
         [&] {
             return std::vector<float>{t.localPosition().x, t.localPosition().y};
         },
         {2.f, -1.f},
         {4.f, -2.f}},
        {"Scale",
         [&] { return Tweens::Scale(t, 3.f, 1.f); },
         [&] {
             return std::vector<float>{t.localScale().x, t.localScale().y};
         },
         {2.f, 2.f},
         {3.f, 3.f}},
        {"LocalRotate",
         [&] { return Tweens::LocalRotate(t, 360.f, 1.f); },
         [&] { return std::vector<float>{t.localRotation()}; },
         {180.f},
         {360.f}},
        {"Fade",
         [&] { return Tweens::Fade(*alpha, 0.f, 1.f); },
         [&] { return std::vector<float>{alpha->alpha}; },
         {0.5f},
         {0.f}},
        {"AnchorPos",
         [&] {
             return Tweens::AnchorPos(*anchor, {100.f, -50.f}, 1.f);
         },
         [&] {
             return std::vector<float>{anchor->pos.x, anchor->pos.y};
         },
         {50.f, -25.f},
         {100.f, -50.f}},
        {"To float",
         [&] { return Tweens::To([&] { return f; }, [&](float x) { f = x; }, 4.f, 1.f, o); },
         [&] { return std::vector<float>{f}; },
         {3.f},
         {4.f}},
        {"To Vector2",
         [&] {
             // From (1, 1) to (3, -1) the halfway point is (2, 0): one component rises while the
             // other falls.
             return Tweens::To([&] { return v; }, [&](Vector2 x) { v = x; }, Vector2{3.f, -1.f},
                               1.f, o);
         },
         [&] {
             return std::vector<float>{v.x, v.y};
         },
         {2.f, 0.f},
         {3.f, -1.f}},
        {"To Color",
         [&] {
             return Tweens::To([&] { return c; }, [&](Color x) { c = x; },
                               Color{1.f, 0.5f, 0.25f, 0.f}, 1.f, o);
         },
         [&] {
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0.5f, 0.25f, 0.125f, 0.5f},
         {1.f, 0.5f, 0.25f, 0.f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The half values need linear easing: after 30 of 60 ticks the progress is one half.
        k.make().SetEase(Ease::Linear);
        host.Step(30);
        const std::vector<float> half = k.read();
        ASSERT_EQ(half.size(), k.half.size());
        for (std::size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], k.half[i], kNear);
        host.Step(30);
        // The match is exact. For LocalRotate that means 360 stays 360 and is not wrapped to 0,
        // just as its half value of 180 shows a full turn and not the shortest way.
        EXPECT_EQ(k.read(), k.end);
    }

    // World-space tweens under a rotated, moved parent.
    Tweens::Move(t, {-3.f, 8.f}, 1.f);
    Tweens::Rotate(t, 75.f, 1.f);
    host.Step(60);
    // A small tolerance is allowed here because the world position passes through the parent's 30
    // degree rotation, which rounds.
    EXPECT_NEAR(t.position().x, -3.f, 1e-4f);
    EXPECT_NEAR(t.position().y, 8.f, 1e-4f);
    EXPECT_NEAR(t.rotation(), 75.f, 1e-4f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStartReadWhenItStarts) {
    GameObject* o = Make("o", {1.f, 1.f});
    // The offset is added to the position found when the tween starts, x = 10 and not the 1 at
    // creation, so it ends at 10 + 2 = 12.
    Tweens::Move(o->transform, {2.f, 0.f}, 0.5f).SetRelative();
    o->transform.SetPosition({10.f, 0.f});  // moved before the tween starts
    host.Step(30);
    EXPECT_EQ(Pos(o), (Vector2{12.f, 0.f}));
}

TEST_F(TweenTest, LoopTypesOverSeveralCycles) {
    struct Sample {
        int tick;
        float x;
    };
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        Ease ease;
        std::vector<Sample> samples;  // after `tick` ticks, exact at cycle ends
        int endTick;
        float endX;
    };
    // A loop is 60 ticks. Tick 75 is a quarter into the second loop, where restart gives 2.5
    // again. Yoyo at tick 105 has come back three quarters of the way, 10 - 7.5 = 2.5. Incremental
    // begins its second loop at 10, so tick 90 gives 15.
    const std::vector<Case> cases = {
        {"restart",
         LoopType::Restart,
         3,
         Ease::Linear,
         {{15, 2.5f}, {45, 7.5f}, {75, 2.5f}, {135, 2.5f}, {165, 7.5f}},
         180,
         10.f},
        {"yoyo",
         LoopType::Yoyo,
         2,
         Ease::Linear,
         {{30, 5.f}, {60, 10.f}, {90, 5.f}, {105, 2.5f}},
         120,
         0.f},
        {"incremental", LoopType::Incremental, 2, Ease::Linear, {{30, 5.f}, {90, 15.f}}, 120, 20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = Make(c.name);
        int completed = 0;
        const std::int64_t t0 = Time::frameCount();
        int doneAt = -1;
        Tweens::Move(o->transform, {10.f, 0.f}, 1.f)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] {
                ++completed;
                doneAt = Ticks(t0);
            });
        for (const Sample& s : c.samples) {
            // Sample ticks count from the start of the tween, so only the difference is stepped;
            // the samples must therefore be in rising order.
            host.Step(s.tick - Ticks(t0));
            EXPECT_NEAR(Pos(o).x, s.x, 0.01f) << "after " << s.tick << " ticks";
        }
        // 30 ticks beyond the end show that the value holds and that OnComplete runs once.
        host.Step(c.endTick + 30 - Ticks(t0));
        EXPECT_EQ(Pos(o).x, c.endX);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(doneAt, c.endTick);
    }
}

TEST_F(TweenTest, YoyoPlaysTheEasedForwardLoopInReverseTime) {
    GameObject* o = Make("o");
    // If the way back were eased afresh, the pairs of ticks below would not match: for k = 10 the
    // way out gives 3.06, while a fresh OutQuad from 10 down to 0 would give 0.28.
    Tweens::Move(o->transform, {10.f, 0.f}, 1.f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    std::vector<float> xs;
    for (int i = 0; i < 120; ++i) {
        host.Step();
        xs.push_back(Pos(o).x);
    }
    // After k ticks and after 120 - k ticks the loop is at the same point of the curve.
    for (int k : {10, 20, 45}) EXPECT_NEAR(xs[k - 1], xs[119 - k], 0.01f) << k;
    // OutQuad is 1 - (1 - t)^2. The value after 30 ticks is at t = 0.5, so it is 7.5.
    EXPECT_NEAR(xs[29], 10.f * (1.f - 0.25f), 0.01f);  // OutQuad at 0.5
    EXPECT_EQ(xs.back(), 0.f);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndCannotBeCompleted) {
    GameObject* o = Make("o");
    int completed = 0;
    Tween t = Tweens::Move(o->transform, {10.f, 0.f}, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnComplete([&] { ++completed; });
    // Without a last loop there is no finite length to report.
    EXPECT_TRUE(std::isinf(t.Duration()));
    host.Step(30 * 201 + 15);  // 201 loops and a half: going back, halfway
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 201);
    // The tolerance is wider because rounding adds up over 6045 ticks.
    EXPECT_NEAR(Pos(o).x, 5.f, 0.05f);
    // With no end to jump to, Complete leaves the tween running.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    // Asking to complete makes no difference for an endless tween: it is killed and OnComplete
    // does not run.
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, SequencePlacesAppendJoinInsertIntervalAndCallbackInTime) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    const std::int64_t t0 = Time::frameCount();
    std::vector<std::string> events;
    auto record = [&](const char* what) {
        // The inner lambda outlives this call, so it copies `what` and `t0`. `events` is taken by
        // reference and has to live until the sequence is done.
        return [&events, what, t0] {
            events.push_back(std::string(what) + "@" + std::to_string(Ticks(t0)));
        };
    };
    Sequence seq = Tweens::CreateSequence(nullptr);
    seq.Append(Tweens::Move(a->transform, {10.f, 0.f}, 0.5f)
                   .SetEase(Ease::Linear)
                   .OnComplete(record("A")))
        .Join(Tweens::Move(b->transform, {0.f, 10.f}, 0.25f)
                  .SetEase(Ease::Linear)
                  .OnComplete(record("B")))
        .AppendInterval(0.25f)
        .AppendCallback(record("cb"))
        .Append(Tweens::Move(a->transform, {10.f, 10.f}, 0.5f)
                    .SetEase(Ease::Linear)
                    .OnComplete(record("C")))
        .Insert(0.1f, Tweens::Move(c->transform, {5.f, 0.f}, 0.2f)
                          .SetEase(Ease::Linear)
                          .OnComplete(record("D")))
        .OnComplete(record("seq"));
    // The first Append adds 0.5 s, the interval 0.25 s and the second Append 0.5 s. B runs beside
    // A and D fits inside the existing span, so neither makes the sequence longer.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);

    host.Step(6);  // 0.1 s: D is about to start
    EXPECT_NEAR(Pos(c).x, 0.f, kNear);
    host.Step(6);  // 0.2 s: D halfway
    EXPECT_NEAR(Pos(c).x, 2.5f, kNear);
    host.Step(28);  // 0.667 s: A done, interval running
    EXPECT_EQ(Pos(a), (Vector2{10.f, 0.f}));
    // C spans ticks 45 to 75, so tick 60 is its middle. Its start is read when it begins, which
    // keeps x at 10 rather than sliding up from 0.
    host.Step(20);  // 1.0 s: C halfway, from where A ended
    EXPECT_NEAR(Pos(a).x, 10.f, kNear);
    EXPECT_NEAR(Pos(a).y, 5.f, kNear);
    host.Step(30);
    EXPECT_EQ(Pos(a), (Vector2{10.f, 10.f}));
    EXPECT_EQ(Pos(b), (Vector2{0.f, 10.f}));
    EXPECT_EQ(Pos(c), (Vector2{5.f, 0.f}));
    // The order matters as well as the ticks: D was inserted last but ends at 0.3 s, tick 18, and
    // the last child reports before its sequence within tick 75.
    const std::vector<std::string> expected = {"B@15", "D@18", "A@30", "cb@45", "C@75", "seq@75"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, SequencePlaysInTimeOrderWhateverTheOrderOfInsertion) {
    GameObject* o = Make("o");
    Sequence seq = Tweens::CreateSequence(o);
    // The later tween goes in first; it must still start from where the earlier one ends.
    seq.Insert(0.5f, Tweens::Move(o->transform, {10.f, 10.f}, 0.5f).SetEase(Ease::Linear))
        .Insert(0.f, Tweens::Move(o->transform, {10.f, 0.f}, 0.5f).SetEase(Ease::Linear));
    // Tick 45 is the middle of the later tween. Had its start been read at insertion, it would run
    // from (0, 0) and x would be 5 here instead of 10.
    host.Step(45);
    EXPECT_NEAR(Pos(o).x, 10.f, kNear);
    EXPECT_NEAR(Pos(o).y, 5.f, kNear);
    host.Step(15);
    EXPECT_EQ(Pos(o), (Vector2{10.f, 10.f}));
}

TEST_F(TweenTest, SequenceLoopsReplayTheirContent) {
    GameObject* o = Make("o");
    int completed = 0;
    const std::int64_t t0 = Time::frameCount();
    std::vector<int> atStart, atMiddle, atEnd;
    Sequence restart = Tweens::CreateSequence(o);
    // A loop lasts 30 ticks, since callbacks add no time. The callback at 0 first runs in tick 1,
    // as nothing plays before the first tick, and then in ticks 30 and 60.
    restart.Append(Tweens::Move(o->transform, {10.f, 0.f}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { atEnd.push_back(Ticks(t0)); })
        .InsertCallback(0.f, [&] { atStart.push_back(Ticks(t0)); })
        .InsertCallback(0.25f, [&] { atMiddle.push_back(Ticks(t0)); })
        .SetLoops(3, LoopType::Restart)
        .OnComplete([&] { ++completed; });
    host.Step(45);  // second loop, halfway: restarted from the start value
    EXPECT_NEAR(Pos(o).x, 5.f, kNear);
    host.Step(45);
    EXPECT_EQ(atStart, (std::vector<int>{1, 30, 60}))
        << "a loop starts in the tick the previous one ends";
    EXPECT_EQ(atMiddle, (std::vector<int>{15, 45, 75}));
    EXPECT_EQ(atEnd, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Pos(o).x, 10.f);

    Sequence yoyo = Tweens::CreateSequence(o);
    // The object stands at 10, so the way out leads to 0 and the way back to 10. Tick 45 is
    // halfway back.
    yoyo.Append(Tweens::Move(o->transform, {0.f, 0.f}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    host.Step(45);
    EXPECT_NEAR(Pos(o).x, 5.f, kNear);  // on the way back
    host.Step(15);
    EXPECT_EQ(Pos(o).x, 10.f);
    EXPECT_FALSE(yoyo.IsActive());

    // A nested sequence restarts with its parent, its callbacks included.
    GameObject* n = Make("n");
    int inner = 0;
    Sequence child = Tweens::CreateSequence(n);
    child.Append(Tweens::Move(n->transform, {10.f, 0.f}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++inner; });
    Sequence parent = Tweens::CreateSequence(n);
    parent.Append(child)
        .Append(Tweens::Move(n->transform, {10.f, 10.f}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Restart);
    host.Step(45);
    EXPECT_NEAR(Pos(n).y, 5.f, kNear);
    // 75 ticks in all, 15 into the second loop. The restart must put y back to 0, although the
    // tween that changed y belongs to the other half of the loop.
    host.Step(30);  // back in the first half of the second loop
    EXPECT_NEAR(Pos(n).x, 5.f, kNear);
    EXPECT_EQ(Pos(n).y, 0.f);
    host.Step(45);
    // The inner callback ran once in each of the parent's two loops.
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(Pos(n), (Vector2{10.f, 10.f}));
}

TEST_F(TweenTest, OnlyATweenThatHasNotStartedCanJoinASequence) {
    GameObject* o = Make("o");
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning) warnings.push_back(line);
    });
    Tween playing = Tweens::Move(o->transform, {10.f, 0.f}, 1.f).SetEase(Ease::Linear);
    host.Step(30);
    Sequence seq = Tweens::CreateSequence(o);
    // Appending a tween that is already playing is refused with a single warning.
    seq.Append(playing);
    // The sink writes to the local `warnings`, so it is removed before the ASSERT, which could
    // leave the test early.
    Log::SetSink(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    // 30 + 30 ticks make the full second, so the refused Append neither paused nor restarted the
    // tween.
    host.Step(30);
    EXPECT_EQ(Pos(o).x, 10.f) << "the refused tween keeps playing on its own";
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    enum class By { Transform, Object, SetTargetId, Component, Interface };
    struct Case {
        const char* name;
        By by;
    };
    const std::vector<Case> cases = {{"transform", By::Transform},
                                     {"object", By::Object},
                                     {"SetTarget id", By::SetTargetId},
                                     {"alpha component", By::Component},
                                     {"alpha interface", By::Interface}};
    // Only the address is used, as an arbitrary identity; the value does not matter.
    const int someId = 0;
    for (const Case& c : cases)
        for (bool complete : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (complete ? " complete" : " kill"));
            // A new object for each run, so tweens and values of an earlier run do not mix with
            // this one.
            GameObject* o = Make(c.name);
            auto* box = o->AddComponent<AlphaBox>();
            const bool fade = c.by == By::Component || c.by == By::Interface;
            int completed = 0;
            Tween t =
                fade ? Tweens::Fade(*box, 0.f, 1.f) : Tweens::Move(o->transform, {10.f, 0.f}, 1.f);
            t.SetEase(Ease::Linear).OnComplete([&] { ++completed; });
            if (c.by == By::SetTargetId) t.SetTarget(&someId);
            // Turns both kinds into progress from 0 to 1: Fade takes alpha from 1 to 0, Move takes
            // x from 0 to 10.
            auto value = [&] { return fade ? 1.f - box->alpha : Pos(o).x / 10.f; };
            host.Step(30);
            const void* target = nullptr;
            switch (c.by) {
                case By::Transform:
                    target = &o->transform;
                    break;
                case By::Object:
                    target = o;
                    break;
                case By::SetTargetId:
                    target = &someId;
                    break;
                case By::Component:
                    target = box;
                    break;
                case By::Interface:
                    // The cast gives the address of the interface part, which differs from `box`.
                    // Both addresses must find the same tween.
                    target = static_cast<IAlphaTarget*>(box);
                    break;
            }
            EXPECT_TRUE(Tweens::IsTweening(target));
            // The return value is the number of tweens killed.
            EXPECT_EQ(Tweens::Kill(target, complete), 1);
            EXPECT_FALSE(t.IsActive());
            EXPECT_FALSE(Tweens::IsTweening(target));
            const float after = value();
            EXPECT_EQ(completed, complete ? 1 : 0);
            if (complete)
                EXPECT_EQ(after, 1.f);
            else
                EXPECT_NEAR(after, 0.5f, kNear);
            // 30 + 40 ticks pass the tween's length of 60, so a tween still alive would move or
            // complete here.
            host.Step(40);
            EXPECT_EQ(value(), after);
            EXPECT_EQ(completed, complete ? 1 : 0);
        }
}

TEST_F(TweenTest, KillWithCompleteSparesTweensItsCallbacksStart) {
    GameObject* o = Make("o");
    Tween next;
    // The callback runs inside Kill and starts another tween on the very target being killed. The
    // result of 1 and the active `next` show that the same Kill does not reach it.
    Tweens::Move(o->transform, {10.f, 0.f}, 1.f).OnComplete([&] {
        next = Tweens::Move(o->transform, {0.f, 0.f}, 1.f);
    });
    host.Step(5);
    EXPECT_EQ(Tweens::Kill(&o->transform, true), 1);
    EXPECT_EQ(Pos(o).x, 10.f);
    EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenTest, TweensOfADestroyedObjectStopAndTheirCallbacksNeverRun) {
    GameObject* doomed = Make("doomed");
    GameObject* keeper = Make("keeper");
    std::vector<std::string> ran;
    float value = 0.f;
    Tweens::Move(doomed->transform, {10.f, 0.f}, 0.5f).OnComplete([&] { ran.push_back("move"); });
    Tweens::DelayedCall(
        0.5f, [&] { ran.push_back("delayed"); }, doomed);
    // The value has no link to the object; only the owner argument makes this tween end with
    // `doomed`.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 0.5f, doomed)
        .OnComplete([&] { ran.push_back("to"); })
        .OnUpdate([&] {
            if (doomed->destroying()) ran.push_back("update after destroy");
        });
    // A sequence of a surviving object loses the doomed tween and plays on.
    bool sequenceDone = false;
    Sequence seq = Tweens::CreateSequence(keeper);
    // The sequence is owned by `keeper`. Its first tween ends at 0.25 s, but the joined one of
    // `doomed` stretches it to 1 s.
    seq.Append(Tweens::Move(keeper->transform, {1.f, 0.f}, 0.25f))
        .Join(Tweens::Move(doomed->transform, {0.f, 5.f}, 1.f).OnComplete([&] {
            ran.push_back("nested");
        }))
        .OnComplete([&] { sequenceDone = true; });

    host.Step(29);  // every tween of `doomed` would end in the next tick
    // Destroy comes before tick 30, in which the three 0.5 s entries would complete, so a late
    // removal would show up in `ran`.
    scene().Destroy(doomed);
    host.Step();
    EXPECT_EQ(scene().Find("doomed"), nullptr);
    EXPECT_TRUE(ran.empty());
    // The keeper's tween reached its end at tick 15 but still counts, because a child is kept as
    // long as its sequence.
    EXPECT_EQ(Tweens::activeCount(), 2u) << "the sequence and its surviving tween";
    host.Step(60);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(sequenceDone);
    EXPECT_EQ(Pos(keeper), (Vector2{1.f, 0.f}));
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, TweenOfAnInactiveObjectKeepsPlaying) {
    GameObject* o = Make("o");
    int completed = 0;
    Tweens::Move(o->transform, {10.f, 0.f}, 0.5f).OnComplete([&] { ++completed; });
    // Inactive from before the first tick, so the whole tween plays on a switched-off object.
    o->SetActive(false);
    host.Step(30);
    EXPECT_EQ(Pos(o).x, 10.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, UnscaledTweenIgnoresTheTimeScale) {
    GameObject* scaled = Make("scaled");
    GameObject* unscaled = Make("unscaled");
    Tweens::Move(scaled->transform, {10.f, 0.f}, 0.5f).SetEase(Ease::Linear);
    // SetUpdate(true) makes the tween follow unscaled time.
    Tweens::Move(unscaled->transform, {10.f, 0.f}, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.f);
    host.Step(15);
    EXPECT_EQ(Pos(scaled).x, 0.f);
    EXPECT_NEAR(Pos(unscaled).x, 5.f, kNear);
    host.Step(15);
    EXPECT_EQ(Pos(unscaled).x, 10.f);
    EXPECT_EQ(Pos(scaled).x, 0.f);
    // At half speed 30 ticks give 0.25 s of scaled time, half of the 0.5 s, so x = 5. The ticks
    // spent at scale 0 added nothing.
    Time::SetTimeScale(0.5f);
    host.Step(30);
    EXPECT_NEAR(Pos(scaled).x, 5.f, kNear);
    // The time scale is global and would otherwise carry over into later tests.
    Time::SetTimeScale(1.f);
}

TEST_F(TweenTest, DelayedCallFiresAfterTheRightNumberOfTicks) {
    struct Case {
        float delay;
        bool unscaled;
        float timeScale;
        int expectedTick;  // -1: never within the run
    };
    // Scaled delays follow the time scale: 1 s at scale 2 takes 30 ticks, and at scale 0 the call
    // never comes due. An unscaled 0.25 s takes 15 ticks regardless. A delay of 0 fires in the
    // next tick, not inside DelayedCall.
    const std::vector<Case> cases = {
        {0.5f, false, 1.f, 30}, {0.25f, true, 0.f, 15}, {0.25f, false, 0.f, -1},
        {0.f, false, 1.f, 1},   {1.f, false, 2.f, 30},
    };
    GameObject* owner = Make("owner");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delay) + (c.unscaled ? " unscaled" : "") + " scale " +
                     std::to_string(c.timeScale));
        Time::SetTimeScale(c.timeScale);
        const std::int64_t t0 = Time::frameCount();
        std::vector<int> fired;
        Tweens::DelayedCall(
            c.delay, [&] { fired.push_back(Ticks(t0)); }, owner, c.unscaled);
        // 60 ticks are twice the latest expected one, so a second firing soon after the first
        // would appear in `fired`.
        host.Step(60);
        // A call that has not fired still refers to this round's `fired`, so it is removed before
        // the list goes out of scope.
        Tweens::Kill(owner);
        if (c.expectedTick < 0)
            EXPECT_TRUE(fired.empty());
        else
            EXPECT_EQ(fired, std::vector<int>{c.expectedTick});
    }
    Time::SetTimeScale(1.f);
}

TEST_F(TweenTest, JumpHopsAtThePowerAboveTheLineAndLandsOnTheEnd) {
    GameObject* o = Make("o", {0.f, 1.f});
    // Two hops in 60 ticks give 30 ticks each, with the tops at ticks 15 and 45 and a touch of the
    // line at tick 30.
    Tweens::Jump(o->transform, {10.f, 3.f}, 2.f, 2, 1.f).SetEase(Ease::Linear);
    float peakFirst = 0.f, peakSecond = 0.f;
    for (int i = 1; i <= 60; ++i) {
        host.Step();
        const Vector2 p = Pos(o);
        const float line = 1.f + 0.2f * p.x;  // from (0,1) to (10,3)
        // Height is measured from the slanted line and not from the start: at tick 15 the line is
        // at 1.5, so the first top lies at y = 3.5.
        const float above = p.y - line;
        EXPECT_GE(above, -1e-4f) << "tick " << i;
        (i <= 30 ? peakFirst : peakSecond) = std::max(i <= 30 ? peakFirst : peakSecond, above);
        if (i == 30) {
            EXPECT_NEAR(p.x, 5.f, kNear);
            EXPECT_NEAR(above, 0.f, kNear) << "between the hops";
        }
    }
    EXPECT_NEAR(peakFirst, 2.f, 0.01f);
    EXPECT_NEAR(peakSecond, 2.f, 0.01f);
    EXPECT_EQ(Pos(o), (Vector2{10.f, 3.f}));
}

TEST_F(TweenTest, PathGoesThroughEveryWaypointAtAnEvenSpeed) {
    GameObject* o = Make("o");
    const std::vector<Vector2> waypoints = {{1.f, 1.f}, {8.f, 1.f}, {8.f, 3.f}};
    Tweens::Path(o->transform, waypoints, 2.f, 10).SetEase(Ease::Linear);
    // The starting point is included so that the first tick's step is measured too.
    std::vector<Vector2> trail{Pos(o)};
    for (int i = 0; i < 120; ++i) {
        host.Step();
        trail.push_back(Pos(o));
    }
    std::vector<float> steps;
    for (std::size_t i = 1; i < trail.size(); ++i)
        steps.push_back(Vector2::Distance(trail[i - 1], trail[i]));
    const float longest = *std::max_element(steps.begin(), steps.end());
    const float shortest = *std::min_element(steps.begin(), steps.end());
    // The points lie about 1.4, 7 and 2 units apart in a straight line. Giving each segment equal
    // time would make this ratio about 5.
    EXPECT_LT(longest / shortest, 1.05f) << "segments of very different lengths, one speed";
    for (Vector2 w : waypoints) {
        float nearest = 1e9f;
        for (Vector2 p : trail) nearest = std::min(nearest, Vector2::Distance(p, w));
        // A tick need not land on a waypoint. The object passes it between two ticks at most
        // `longest` apart, so the nearer of the two is about half that away at most.
        EXPECT_LE(nearest, 0.5f * longest + 1e-4f) << w.x << "," << w.y;
    }
    EXPECT_EQ(trail.back(), waypoints.back());
}

TEST_F(TweenTest, ShakeReturnsToTheStartAndRepeatsForTheSameSeed) {
    GameObject* o = Make("o", {1.f, 1.f});
    auto run = [&](std::uint64_t seed) {
        // The shake depends on the generator's state, so each run seeds it first. A run also ends
        // back at (1, 1), so the next one starts from the same place and the trails can be
        // compared.
        Random::InitState(seed);
        Tweens::Shake(o->transform, 1.f, 2.f, 10, 90.f, true);
        std::vector<Vector2> trail;
        for (int i = 0; i < 60; ++i) {
            host.Step();
            trail.push_back(Pos(o));
        }
        return trail;
    };
    const std::vector<Vector2> first = run(7);
    float widest = 0.f;
    for (Vector2 p : first) widest = std::max(widest, Vector2::Distance(p, {1.f, 1.f}));
    // The lower bound keeps a shake that barely moves from passing; the upper one is the strength
    // of 2 plus rounding.
    EXPECT_GT(widest, 0.5f);
    EXPECT_LE(widest, 2.f + 1e-4f);
    EXPECT_EQ(first.back(), (Vector2{1.f, 1.f}));
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);

    // A shake is only seen: the game's own numbers after it are those it would have had.
    Random::InitState(7);
    const std::uint64_t unshaken = Random::Next();
    // run(7) seeds the generator again, so the number after the shake must equal the first one
    // after seeding. A shake that drew from the shared sequence would have advanced it.
    run(7);
    EXPECT_EQ(Random::Next(), unshaken);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringThePass) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* d = Make("d");
    int updates = 0;
    Tween self;
    // `self` is declared beforehand because the callback kills the tween through it. The fifth
    // position is already written when OnUpdate runs, so x stays at 10 * 5 / 60.
    self = Tweens::Move(a->transform, {10.f, 0.f}, 1.f).SetEase(Ease::Linear).OnUpdate([&] {
        if (++updates == 5) self.Kill();
    });
    Tween follow;
    Tween victim;
    Tweens::Move(b->transform, {10.f, 0.f}, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        victim.Kill();
        follow = Tweens::Move(b->transform, {0.f, 0.f}, 0.5f).SetEase(Ease::Linear);
    });
    // Created after the tween on `b`, which puts it later in the pass. The callback reaches it
    // through `victim`, which is assigned before the first step.
    victim = Tweens::Move(d->transform, {60.f, 0.f}, 1.f).SetEase(Ease::Linear);

    // 0.25 s is 15 ticks, so one more step completes the tween on `b`.
    host.Step(14);
    const float victimBefore = Pos(d).x;
    host.Step();  // b completes: the victim, later in the pass, does not move again
    EXPECT_EQ(Pos(d).x, victimBefore);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(Pos(b).x, 10.f) << "a tween made by a callback waits for the next tick";
    host.Step();
    // The follow-up has played one of its 30 ticks: 10 - 10 / 30, about 9.67.
    EXPECT_NEAR(Pos(b).x, 10.f - 10.f / 30.f, kNear);
    EXPECT_TRUE(follow.IsActive());
    EXPECT_EQ(updates, 5);
    EXPECT_NEAR(Pos(a).x, 10.f * 5.f / 60.f, kNear);
}

// Starts a tween in its first Update, which runs before the tween pass.
struct Starter : Behaviour {
    void Update() override {
        // Without the flag each Update would start another tween.
        if (started) return;
        started = true;
        Tweens::Move(transform(), {60.f, 0.f}, 1.f).SetEase(Ease::Linear);
    }
    bool started = false;
};

TEST_F(TweenTest, TweenMadeInUpdateFirstMovesOnTheNextTick) {
    GameObject* o = Make("o");
    auto* s = o->AddComponent<Starter>();
    // Update and the tween pass both belong to this step, and the new tween must sit out the pass.
    host.Step();
    ASSERT_TRUE(s->started);
    EXPECT_EQ(Pos(o).x, 0.f);
    host.Step();
    // 60 units in 60 ticks make one unit a tick, so this is exactly one tick of movement.
    EXPECT_NEAR(Pos(o).x, 1.f, kNear);
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
    GameObject* o = Make("o");
    Tween old = Tweens::Move(o->transform, {10.f, 0.f}, 1.f);
    old.Kill();
    Tween fresh = Tweens::Move(o->transform, {-10.f, 0.f}, 1.f).SetEase(Ease::Linear);
    // Calls on a killed tween's handle are ignored and can still be chained. If they reached
    // `fresh`, Pause or the endless loops would keep it from ending at -10.
    old.SetEase(Ease::InBack).SetLoops(-1).Pause();
    old.Kill(true);
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old == fresh);
    EXPECT_TRUE(fresh.IsPlaying());
    host.Step(60);
    EXPECT_EQ(Pos(o).x, -10.f);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    GameObject* o = Make("o");
    Tween t = Tweens::Move(o->transform, {10.f, 0.f}, 0.5f).SetEase(Ease::Linear);
    host.Step(15);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // A paused tween does not count as tweening, although its handle can still resume it.
    EXPECT_FALSE(Tweens::IsTweening(o));
    // 30 ticks are more than the 15 left to play, so a pause that let time run on would show.
    host.Step(30);
    EXPECT_NEAR(Pos(o).x, 5.f, kNear);
    t.Play();
    // Play resumes with the remaining 15 ticks rather than starting over.
    host.Step(15);
    EXPECT_EQ(Pos(o).x, 10.f);
}

}  // namespace
