// The cost of one runtime tick with idle behaviours, running tweens and waiting
// routines, each alone and all together, and the heap allocations per tick
// (counted by replacing the global operator new in this program).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// GCC pairs the replaced operators below with its built-in idea of new/delete and
// flags the free() as mismatched; they are matched by construction.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
using namespace engine;

struct Idle : Behaviour {
    void Update() override {}
};

struct Waiter : Behaviour {
    void Start() override { StartCoroutine(Wait()); }
    // Waits again after each 1000 s, so that long runs keep measuring waiting routines.
    Routine Wait() {
        for (;;) co_await WaitForSeconds{1000.f};
    }
};

struct Load {
    int idle = 0;
    int tweens = 0;
    int routines = 0;
};

void BuildScene(Runtime& runtime, Load load) {
    runtime.sceneManager().Register("Bench", [](Scene&) {});
    runtime.sceneManager().LoadScene("Bench");
    runtime.Tick();
    Scene& scene = *runtime.sceneManager().GetActiveScene();
    for (int i = 0; i < load.idle; ++i) scene.CreateObject("idle")->AddComponent<Idle>();
    for (int i = 0; i < load.tweens; ++i) {
        GameObject* o = scene.CreateObject("tweened");
        const float x = static_cast<float>(i % 40) * 0.1f, y = static_cast<float>(i / 40) * 0.1f;
        o->transform.SetPosition({x, y});
        Tweens::Move(o->transform, {x + 1.f, y + 2.f}, 0.75f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < load.routines; ++i) scene.CreateObject("waiter")->AddComponent<Waiter>();
    runtime.Tick();  // behaviours start, routines begin to wait
    runtime.Tick();  // tweens under way
}

void BM_RuntimeTick(benchmark::State& state, Load load) {
    Runtime runtime;
    BuildScene(runtime, load);
    const long long before = g_allocations.load();
    for (auto _ : state) runtime.Tick();
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs/tick"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["tweens"] = static_cast<double>(runtime.tweens().activeCount());
    state.counters["routines"] = static_cast<double>(runtime.routines().activeCount());
}

BENCHMARK_CAPTURE(BM_RuntimeTick, EmptyScene, Load{0, 0, 0});
BENCHMARK_CAPTURE(BM_RuntimeTick, IdleBehaviours1000, Load{1000, 0, 0});
BENCHMARK_CAPTURE(BM_RuntimeTick, YoyoTweens1000, Load{0, 1000, 0});
BENCHMARK_CAPTURE(BM_RuntimeTick, WaitingRoutines200, Load{0, 0, 200});
BENCHMARK_CAPTURE(BM_RuntimeTick, Combined, Load{1000, 1000, 200});

}  // namespace
