// The level scene of the real game with its launcher, driven through the headless
// host's pointer: press above the launcher, drag, release. Shared by the aiming and
// flight tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../board/BoardFixture.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "engine/render/Camera.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"

namespace aimtest {

using base::GameDefine;
using base::GameState;
using board::BubbleColor;
using board::BulletState;
using engine::Vector2;
using shooter::Bullet;
using shooter::GunController;

/// A unit direction `degrees` from straight up, positive to the right.
inline Vector2 FromVertical(float degrees) {
    const float r = degrees * engine::kDeg2Rad;
    return {std::sin(r), std::cos(r)};
}

/// Screen pixels from the aiming origin to where the finger is held.
constexpr float kReach = 150.f;

class LauncherTest : public ::testing::Test {
protected:
    void TearDown() override {
        shooter::BulletPreload::ClearDealtColors();
        GameDefine::MAP_TOP = GameDefine::SCREEN_TOP;
    }

    /// Opens a level from its "bubbles" entries and puts the game in play with a
    /// `color` bubble in the hand.
    void Open(const std::string& bubbles, int steps = 20, BubbleColor color = BubbleColor::Red) {
        board = scene.Open(boardtest::LevelJson(R"({"type_4": 11})", bubbles, steps));
        ASSERT_TRUE(board && board->ready()) << board::GameController::LoadError();
        gun = GunController::Instance;
        ASSERT_TRUE(gun && gun->bullet);
        bullet = gun->bullet;
        GameState::state = GameState::State::Ingame;
        GameState::stateIngame = GameState::StateIngame::Free;
        Load(color);
        // The launcher takes its first shot no sooner than the shot interval after it starts.
        Wait(GunController::kShotInterval);
    }
    void Load(BubbleColor color) {
        bullet->SetSpriteData(
            board::BubbleManager::Instance->GetData(board::BubbleType::Normal, color));
        bullet->state = BulletState::Stop;
    }

    engine::HeadlessHost& host() { return scene.host(); }
    void Step(int ticks = 1) { host().Step(ticks); }
    void Wait(float seconds) { Step(static_cast<int>(std::ceil(seconds * 60.f - 1e-3f))); }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        return host().StepUntil(done, static_cast<int>(seconds * 60.f));
    }

    /// The screen point `reach` pixels from the aiming origin along `direction`.
    Vector2 Toward(Vector2 direction, float reach = kReach) const {
        return gun->gunUIPos + direction * reach;
    }
    Vector2 ScreenOf(Vector2 world) const {
        return engine::Camera::main()->WorldToScreenPoint(world);
    }

    /// Presses at `press`, holds a few ticks while dragging to `hold`.
    void PressAndHold(Vector2 press, Vector2 hold, int ticks = 3) {
        host().PointerDown(press);
        Step();
        host().PointerMove(hold);
        Step(ticks);
    }
    void Release(Vector2 at) {
        host().PointerUp(at);
        Step();
    }
    /// A whole gesture aimed along `direction` (from straight up), released where held.
    void Aim(Vector2 direction, int holdTicks = 3) {
        const Vector2 at = Toward(direction);
        PressAndHold(at, at, holdTicks);
    }
    void Shoot(Vector2 direction) {
        Aim(direction);
        Release(Toward(direction));
    }
    /// Waits for the character's throw and the bubble to leave the hand.
    bool WaitForFlight() {
        return StepUntil([&] { return bullet->state == BulletState::Move; }, 1.f);
    }

    boardtest::LogCapture log;
    boardtest::LevelScene scene;
    board::GameController* board = nullptr;
    GunController* gun = nullptr;
    Bullet* bullet = nullptr;
};

}  // namespace aimtest
