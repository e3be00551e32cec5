// The level scene of the real game with its launcher, for the tests of the next-bubble
// queue: opens a level written by the test, starts it as the start banner does, and
// plays the pointer like a player (press above the launcher, drag, release; tap below
// it to swap).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "board/BubbleManager.h"
#include "board/ObjectInstanceManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/BulletSubPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"
#include "tests/board/BoardFixture.h"

namespace queuetest {

using base::GameDefine;
using base::GameState;
using board::BubbleColor;
using namespace boardtest;

/// Level-file IDs of the ordinary colours (the file's 0 is yellow).
inline int FileId(BubbleColor c) {
    return c == BubbleColor::Yellow ? 0 : static_cast<int>(c);
}

/// Full rows 1..rows of a non-rotating level, row y taking colours[(y - 1) % size].
inline std::string ColorRows(int rows, const std::vector<BubbleColor>& colors) {
    std::string out;
    for (int y = 1; y <= rows; ++y) {
        const int id = FileId(colors[static_cast<std::size_t>(y - 1) % colors.size()]);
        for (int x = 0; x < ((y - 1) % 2 == 0 ? 11 : 10); ++x)
            out += (out.empty() ? "" : ", ") + Cell(id, x, y);
    }
    return out;
}

class QueueLevel : public ::testing::Test {
protected:
    void TearDown() override {
        shooter::BulletPreload::ClearDealtColors();
        base::GameManager::HELP_GAME = false;
    }

    /// Opens `levelJson` as level `level` (the board set up, not started).
    void Open(const std::string& levelJson, int level = 1) {
        board = scene.Open(levelJson, level);
        ASSERT_TRUE(board && board->ready()) << board::GameController::LoadError();
        gun = shooter::GunController::Instance;
        ASSERT_TRUE(gun);
        bullet = gun->bullet;
        preload = gun->bulletPreload;
        ASSERT_TRUE(bullet && preload && preload->bulletSubPreload && gun->cam);
    }

    /// Opens the level as the start banner does: play state, first bubble loaded.
    void Start() {
        GameState::state = GameState::State::Ingame;
        bullet->UpdateNewBullet();
        ASSERT_TRUE(Settle()) << "the first bubble was not loaded";
    }

    bool AtRest() const {
        return GameState::stateIngame == GameState::StateIngame::Free && board->IsShotResolved() &&
               bullet->state == board::BulletState::Stop &&
               preload->state == board::BulletState::Stop && !preload->jumping &&
               !gun->switchingBubble;
    }

    /// Runs until the board is at rest and the launcher would take a press.
    bool Settle(float seconds = 20.f) {
        return host().StepUntil([this] { return AtRest() && gun->IsPlayable(); },
                                static_cast<int>(seconds * 60.f));
    }

    /// One reload of the launcher from the queue, without a shot.
    void Jump() {
        preload->JumpToGun(0.f);
        ASSERT_TRUE(host().StepUntil([this] { return AtRest(); }, 120));
    }

    /// The colours of `count` reloads in a row, the current loaded colour first.
    std::vector<BubbleColor> LoadedColors(int count) {
        std::vector<BubbleColor> out{bullet->bulletData.color};
        for (int i = 1; i < count; ++i) {
            Jump();
            out.push_back(bullet->bulletData.color);
        }
        return out;
    }

    /// A tap that starts and ends below the launcher's aiming origin.
    void TapBelowLauncher() {
        const engine::Vector2 tap{gun->gunUIPos.x, std::max(1.f, gun->gunUIPos.y - 30.f)};
        host().PointerDown(tap);
        host().Step(2);
        host().PointerUp(tap);
        host().Step();
    }

    /// Presses on the aim `degrees` from straight up, drags outwards and releases.
    void Shoot(float degrees) {
        const float r = degrees * engine::kDeg2Rad;
        const engine::Vector2 dir{std::sin(r), std::cos(r)};
        const engine::Vector2 origin = gun->gunUIPos;
        const float top = static_cast<float>(engine::Screen::height());
        const float reach = (top - shooter::GunController::kTopBand - 2.f - origin.y) / dir.y;
        host().PointerDown(origin + dir * (reach * 0.7f));
        host().Step();
        for (int i = 1; i <= 4; ++i) {
            host().PointerMove(origin + dir * (reach * (0.7f + 0.075f * static_cast<float>(i))));
            host().Step();
        }
        host().PointerUp(origin + dir * reach);
        host().Step();
        ASSERT_TRUE(
            host().StepUntil([this] { return bullet->state != board::BulletState::Stop; }, 60))
            << "the launcher did not throw";
    }

    bool NextShown() const { return preload->gameObject().activeInHierarchy(); }
    bool SecondShown() const { return preload->bulletSubPreload->gameObject().activeInHierarchy(); }

    engine::HeadlessHost& host() { return scene.host(); }

    LogCapture log;
    LevelScene scene;
    board::GameController* board = nullptr;
    shooter::GunController* gun = nullptr;
    shooter::Bullet* bullet = nullptr;
    shooter::BulletPreload* preload = nullptr;
};

}  // namespace queuetest
