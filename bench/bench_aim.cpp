// One aiming frame on a full board: the traced path (a march of contact tests with its
// wall reflections) and the aim line's dots moved along it, for an ordinary bubble and
// for a booster, whose line follows every segment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"

namespace {

namespace fs = std::filesystem;

// Ten full rows of six colours in turn: the most the visible board holds.
std::string FullLevel() {
    std::string cells;
    for (int y = 1; y <= 10; ++y)
        for (int x = 0; x < ((y - 1) % 2 == 0 ? 11 : 10); ++x)
            cells += (cells.empty() ? "" : ", ") + std::string(R"({"id": )") +
                     std::to_string(1 + (x + y) % 6) + R"(, "x": )" + std::to_string(x) +
                     R"(, "y": )" + std::to_string(y) + "}";
    return R"({"id": 1, "steps_num": 30, "target_bubbles": {"type_4": 11}, )"
           R"("target_scores": [100, 200, 300], "bubbles": [)" +
           cells + "]}";
}

// The game's content with the full board as level 1.
class Content {
public:
    Content() {
        const fs::path real = fs::path(BR_SOURCE_DIR) / "content";
        root_ = fs::temp_directory_path() / ("bench-aim-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(real, root_, fs::copy_options::recursive);
        std::ofstream(root_ / "Levels/level_0.json") << FullLevel();
        engine::Resources::SetContentRoot(root_.string());
    }
    ~Content() {
        engine::Resources::SetContentRoot((fs::path(BR_SOURCE_DIR) / "content").string());
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

private:
    fs::path root_;
};

void AimingFrame(benchmark::State& state, board::BulletType type) {
    engine::Log::SetEcho(false);
    Content content;
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    base::PlayerData::CurrentLevel(1);
    engine::Runtime runtime;
    engine::HeadlessHost host(runtime);
    runtime.sceneManager().Register(base::GameManager::SCENE_MAINSCENE, [](engine::Scene& scene) {
        scenes::BuildMainGameScene(scene);
    });
    runtime.sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
    host.Step(2);
    board::GameController* board = board::GameController::Instance;
    shooter::GunController* gun = shooter::GunController::Instance;
    if (!board || !board->ready() || !gun || !gun->bullet) {
        state.SkipWithError("the level scene did not open");
        return;
    }
    shooter::Bullet& bullet = *gun->bullet;
    bullet.SetSpriteData(board::BubbleManager::Instance->GetData(board::BubbleType::Normal,
                                                                 board::BubbleColor::Red));
    bullet.type = type;
    host.Step(2);

    // A sweep of aims across the cone, most of them bouncing before they reach the board.
    int frame = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        const float degrees = -75.f + static_cast<float>((frame * 7) % 150);
        const float r = degrees * engine::kDeg2Rad;
        bullet.PreCheckTarget({std::sin(r), std::cos(r)});
        points += bullet.previewPath().size();
        ++frame;
    }
    state.counters["bubbles"] = board->BubbleCount();
    state.counters["points/path"] =
        benchmark::Counter(static_cast<double>(points) / std::max(frame, 1));
    state.counters["dots"] = static_cast<double>(gun->listDotActive.size());
    engine::PrefStore::SetDefault(nullptr);
    engine::Log::SetEcho(true);
}

void BM_AimingFrameOrdinary(benchmark::State& state) {
    AimingFrame(state, board::BulletType::Normal);
}
BENCHMARK(BM_AimingFrameOrdinary)->Unit(benchmark::kMicrosecond);

void BM_AimingFrameBooster(benchmark::State& state) {
    AimingFrame(state, board::BulletType::Rainbow);
}
BENCHMARK(BM_AimingFrameBooster)->Unit(benchmark::kMicrosecond);

}  // namespace
