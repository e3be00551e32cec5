// Cost of one physics tick with a screenful of falling bubbles bouncing on the
// ground (contacts delivered to behaviours), and of the per-frame downward ray
// each falling bubble casts.
#include <benchmark/benchmark.h>

#include "engine/host/HeadlessHost.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

// Times a scene of circles with rigid bodies dropped in rows over one wide box that has none. Both
// benchmarks build it through Rig and let it run some ticks before the clock starts. One then
// times whole host steps, and the other casts rays from the stored balls without stepping, so they
// stay where they are. Counter sits on each ball, so a new contact ends in a virtual call inside
// the timed step.
struct Counter : Behaviour {
    int contacts = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++contacts; }
};

struct Rig {
    Runtime runtime;
    HeadlessHost host{runtime};
    std::vector<GameObject*> balls;
    explicit Rig(int count) {
        runtime.sceneManager().Register("Bench", [](Scene&) {});
        runtime.sceneManager().LoadScene("Bench");
        host.Step();
        Scene& s = *runtime.sceneManager().GetActiveScene();
        GameObject* ground = s.CreateObject("ground");
        ground->AddComponent<BoxCollider2D>()->SetSize({40, 1});
        ground->layer = PhysicsLayers::AddLayer("BottomCollider");
        for (int i = 0; i < count; ++i) {
            GameObject* b = s.CreateObject("ball");
            // Rows of 20, one unit apart: ball 45 is in column 5 of row 2, at x -5 and y 4.
            b->transform.SetPosition(
                {static_cast<float>(i % 20) - 10.f, 2.f + static_cast<float>(i / 20)});
            auto* c = b->AddComponent<CircleCollider2D>();
            c->SetMaterial({0.4f, 0.5f});
            b->AddComponent<Rigidbody2D>();
            b->AddComponent<Counter>();
            balls.push_back(b);
        }
    }
};

void BM_PhysicsTick(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    rig.host.Step(30);
    for (auto _ : state) rig.host.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsTick)->Arg(50)->Arg(200);

void BM_DownwardRays(benchmark::State& state) {
    Rig rig(200);
    rig.host.Step(10);
    // The same layer name as Rig gives the ground; balls are given no layer there.
    const std::uint32_t mask = PhysicsLayers::GetMask({"BottomCollider"});
    for (auto _ : state) {
        int hits = 0;
        for (GameObject* b : rig.balls)
            hits += Physics2D::Raycast(b->transform.position(), {0, -1}, 6.f, mask) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_DownwardRays);

}  // namespace
