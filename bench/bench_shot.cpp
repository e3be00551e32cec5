// One shot's resolution on a board of 150 bubbles: from InsertBullet to the board at
// rest, in the real level scene stepped by the headless host. The shot joins a band of
// 21 blues (22 pop in rings) and leaves three reds below it hanging on nothing (they
// drop); the 126 bubbles above stay. Also the floating scores: many made on one spot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/BubbleManager.h"
#include "board/BulletTypes.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBlue = 1;
constexpr int kGreen = 3;
constexpr int kRed = 4;
constexpr int kPurple = 5;

std::string Entry(int id, int c, int r) {
    return "{\"id\": " + std::to_string(id) + ", \"x\": " + std::to_string(c) +
           ", \"y\": " + std::to_string(r + 1) + "}";
}

// Rows 0-11 in red, green and purple, rows 12-13 blue, three reds in row 14.
std::string BenchLevel(int& bubbles) {
    constexpr int kUpper[3] = {kRed, kGreen, kPurple};
    std::string out;
    bubbles = 0;
    auto add = [&](int id, int c, int r) {
        out += (out.empty() ? "" : ", ") + Entry(id, c, r);
        ++bubbles;
    };
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < (r % 2 == 0 ? 11 : 10); ++c)
            add(r < 12 ? kUpper[(r + c) % 3] : kBlue, c, r);
    add(kRed, 0, 14);
    add(kRed, 1, 14);
    add(kRed, 9, 14);
    return R"({"id": 1, "steps_num": 99, "target_bubbles": {"type_4": 11},)"
           R"( "target_scores": [100, 200, 300], "bubbles": [)" +
           out + "]}";
}

// The game's content with the benchmark's level as level 1.
class BenchContent {
public:
    explicit BenchContent(const std::string& level) {
        const fs::path real = fs::path(BR_SOURCE_DIR) / "content";
        root_ = fs::temp_directory_path() / ("bench-shot-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(real, root_, fs::copy_options::recursive);
        std::ofstream(root_ / "Levels/level_0.json") << level;
        std::ofstream(root_ / "LevelsInfo/levelInfo.json")
            << R"({"gameObjectives": [4], "levelNums": [1]})";
        engine::Resources::SetContentRoot(root_.string());
    }
    ~BenchContent() {
        engine::Resources::SetContentRoot((fs::path(BR_SOURCE_DIR) / "content").string());
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

private:
    fs::path root_;
};

// The level scene of the benchmark level, reopened before every shot.
class ShotBench {
public:
    ShotBench() : content_(BenchLevel(bubbles)), prefs_(":memory:"), host_(runtime_) {
        engine::Log::SetEcho(false);
        engine::PrefStore::SetDefault(&prefs_);
        base::PlayerData::CurrentLevel(1);
        runtime_.sceneManager().Register(
            base::GameManager::SCENE_MAINSCENE,
            [](engine::Scene& scene) { scenes::BuildMainGameScene(scene); });
    }
    ~ShotBench() {
        engine::PrefStore::SetDefault(nullptr);
        engine::Log::SetEcho(true);
    }

    /// A fresh board, in play, waiting for the shot; null when it did not open as built.
    board::GameController* Reopen() {
        runtime_.sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
        host_.Step(2);
        board::GameController* board = board::GameController::Instance;
        if (!board || !board->ready() || board->BubbleCount() != bubbles) return nullptr;
        base::GameState::state = base::GameState::State::Ingame;
        base::GameState::stateIngame = base::GameState::StateIngame::Wait;
        return board;
    }

    void Shoot(board::GameController& board) {
        const board::BubbleData shot = board.bubbleManager->GetData(kBlue);
        board.InsertBullet(board::BulletType::Normal, {14, 5}, shot, {0.f, 1.f}, {});
    }

    bool Settle(board::GameController& board) {
        return host_.StepUntil(
            [&board] {
                return board.IsShotResolved() &&
                       base::GameState::stateIngame == base::GameState::StateIngame::Free;
            },
            600);
    }

    void Step(int ticks) { host_.Step(ticks); }

    int bubbles = 0;

private:
    BenchContent content_;
    engine::PrefStore prefs_;
    engine::Runtime runtime_;
    engine::HeadlessHost host_;
};

// InsertBullet to the board at rest: the matching, the pop rings, the drop and the end of
// the shot, with every tick of the scene they take.
void BM_ShotResolution150(benchmark::State& state) {
    ShotBench bench;
    std::int64_t ticks = 0;
    std::int32_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board::GameController* board = bench.Reopen();
        if (!board) {
            state.SkipWithError("the benchmark level did not open as built");
            break;
        }
        state.ResumeTiming();
        const std::int64_t start = engine::Time::frameCount();
        bench.Shoot(*board);
        const bool rested = bench.Settle(*board);
        ticks = engine::Time::frameCount() - start;
        left = board->BubbleCount();
        if (!rested) {
            state.SkipWithError("the shot did not come to rest");
            break;
        }
    }
    state.counters["bubbles"] = bench.bubbles;
    state.counters["left"] = left;
    state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_ShotResolution150)->Unit(benchmark::kMillisecond);

// The InsertBullet call alone: placing, matching, scheduling the rings and the end.
void BM_InsertBullet150(benchmark::State& state) {
    ShotBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        board::GameController* board = bench.Reopen();
        if (!board) {
            state.SkipWithError("the benchmark level did not open as built");
            break;
        }
        state.ResumeTiming();
        bench.Shoot(*board);
        state.PauseTiming();
        bench.Settle(*board);
        state.ResumeTiming();
    }
}
// Reopening the level dominates each iteration, so the count is fixed.
BENCHMARK(BM_InsertBullet150)->Unit(benchmark::kMicrosecond)->Iterations(300);

// N score numbers made in one tick on one spot of the board, the worst case for finding
// each a clear place (every earlier one is in its way). Between iterations the scene runs
// until every number is back in its pool.
void BM_ScorePopupsOnOneSpot(benchmark::State& state) {
    ShotBench bench;
    auto* registry = bench.Reopen() ? board::ObjectInstanceManager::Instance : nullptr;
    board::EffectController* effects = registry ? registry->effectController : nullptr;
    if (!effects) {
        state.SkipWithError("the benchmark level did not open as built");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            effects->CreatEffectScore({5.5f, 2.f}, base::GameDefine::SCORE_CLEAR_BUBBLE, false);
        state.PauseTiming();
        bench.Step(40);  // every number shown and taken back
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScorePopupsOnOneSpot)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
