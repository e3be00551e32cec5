// Simulated frames per second of a level played by script in the headless host, as
// the simulation mode plays it: each iteration aims one shot through the pointer (press
// above the launcher, drag, release) and runs the frames until the board is at rest.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/GameState.h"
#include "base/PlayerData.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"

namespace {

using base::GameState;

class ScriptedLevel {
public:
    explicit ScriptedLevel(int level) : level_(level) {
        engine::RuntimeConfig config;
        config.seed = 5;
        runtime_ = std::make_unique<engine::Runtime>(config);
        host_ = std::make_unique<engine::HeadlessHost>(*runtime_);
        engine::AudioSystem::Install(*runtime_, engine::AudioBackendKind::Silent);
        runtime_->sceneManager().Register(
            base::GameManager::SCENE_MAINSCENE,
            [](engine::Scene& scene) { scenes::BuildMainGameScene(scene); });
    }

    /// Opens the level and loads the first bubble; false when the scene has no launcher.
    bool Open() {
        base::PlayerData::CurrentLevel(level_);
        runtime_->sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
        host_->Step(2);
        board_ = board::GameController::Instance;
        gun_ = shooter::GunController::Instance;
        if (!board_ || !board_->ready() || !gun_ || !gun_->bullet) return false;
        GameState::state = GameState::State::Ingame;
        gun_->bullet->SetColliderEnabled(true);
        gun_->bullet->UpdateNewBullet();
        bool over = false;
        Settle(over);
        return !over;
    }

    bool Playable() const {
        return GameState::state == GameState::State::Ingame && gun_->IsPlayable() &&
               board_->IsShotResolved();
    }

    /// Frames until the launcher takes a press again; `over` when the level ended instead.
    int Settle(bool& over) {
        int frames = 0;
        over = false;
        while (!Playable()) {
            if (GameState::state != GameState::State::Ingame || frames > 60 * 60) {
                over = true;
                break;
            }
            host_->Step();
            ++frames;
        }
        return frames;
    }

    /// One aimed shot; the frames it ran until the board was at rest. `thrown` tells
    /// whether the launcher took it.
    int Shoot(float degrees, bool& thrown, bool& over) {
        const float r = degrees * engine::kDeg2Rad;
        const engine::Vector2 dir{std::sin(r), std::cos(r)};
        const engine::Vector2 origin = gun_->gunUIPos;
        const float top = static_cast<float>(engine::Screen::height());
        const float reach = (top - shooter::GunController::kTopBand - 2.f - origin.y) / dir.y;
        host_->PointerDown(origin + dir * (reach * 0.7f));
        host_->Step();
        for (int i = 1; i <= 4; ++i) {
            host_->PointerMove(origin + dir * (reach * (0.7f + 0.075f * static_cast<float>(i))));
            host_->Step();
        }
        host_->PointerUp(origin + dir * reach);
        host_->Step();
        // The character throws first; the bubble leaves a moment later.
        int frames = 6;
        for (; gun_->bullet->state == board::BulletState::Stop && frames < 120; ++frames)
            host_->Step();
        thrown = gun_->bullet->state != board::BulletState::Stop;
        return frames + Settle(over);
    }

private:
    int level_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::HeadlessHost> host_;
    board::GameController* board_ = nullptr;
    shooter::GunController* gun_ = nullptr;
};

void BM_SimulatedFrames(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    const int level = static_cast<int>(state.range(0));
    ScriptedLevel game(level);
    if (!game.Open()) {
        state.SkipWithError("the level scene could not be played");
        engine::PrefStore::SetDefault(nullptr);
        return;
    }
    static constexpr std::array<float, 7> kAims{-30.f, 12.f, -8.f, 25.f, 0.f, -18.f, 40.f};
    std::size_t next = 0;
    std::int64_t frames = 0, shots = 0, refused = 0;
    for (auto _ : state) {
        bool over = false, thrown = false;
        frames += game.Shoot(kAims[next++ % kAims.size()], thrown, over);
        ++shots;
        refused += thrown ? 0 : 1;
        if (over) {
            state.PauseTiming();
            const bool reopened = game.Open();
            state.ResumeTiming();
            if (!reopened) {
                state.SkipWithError("the level could not be reopened");
                break;
            }
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames/shot"] =
        shots > 0 ? static_cast<double>(frames) / static_cast<double>(shots) : 0.0;
    state.counters["refused"] = static_cast<double>(refused);
    state.SetLabel("level " + std::to_string(level));
    engine::PrefStore::SetDefault(nullptr);
}
BENCHMARK(BM_SimulatedFrames)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
