// Shared set-up of the shot tests: the level scene of BoardFixture.h at a chosen tick,
// a recorder of what the board reports, and the shot itself handed to the board the way
// a landed bullet hands it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/BulletTypes.h"
#include "board/GameController.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"

namespace shottest {

using base::GameDefine;
using board::BoardEvent;
using board::Bubble;
using board::BubbleColor;
using board::BubbleType;
using board::GameController;
using board::Vec2;

/// The level scene of BoardFixture.h in play, recording what the board reports.
class ShotScene : public boardtest::LevelScene {
public:
    using LevelScene::LevelScene;

protected:
    /// Once the board has set itself up the game is put in play.
    void Opened(GameController* board) override {
        board_ = board;
        base::GameState::state = base::GameState::State::Ingame;
        board_->onBoardEvent = [this](const BoardEvent& e) { events.push_back(e); };
    }

public:
    /// Lands a bubble of catalogue `id` in `cell`, as the bullet does; returns the game
    /// time of the landing.
    double Shoot(Vec2 cell, int id, engine::Vector2 direction = {0.f, 1.f}) {
        events.clear();
        base::GameState::stateIngame = base::GameState::StateIngame::Wait;
        const board::BubbleData data = board_->bubbleManager->GetData(id);
        const double at = engine::Time::time();
        board_->InsertBullet(board::BulletType::Normal, cell, data, direction, {});
        return at;
    }

    /// Steps until the shot is resolved (at most `maxSeconds` of game time) and the last
    /// popped bubble has shrunk away.
    bool Settle(float maxSeconds = 10.f) {
        const int maxTicks = static_cast<int>(maxSeconds / engine::Time::fixedDeltaTime());
        const bool done = host().StepUntil(
            [this] {
                return board_->IsShotResolved() &&
                       base::GameState::stateIngame == base::GameState::StateIngame::Free;
            },
            maxTicks);
        host().Step(static_cast<int>(0.2f / engine::Time::fixedDeltaTime()) + 1);
        return done;
    }

    std::vector<BoardEvent> Events(BoardEvent::Kind kind) const {
        std::vector<BoardEvent> out;
        for (const BoardEvent& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    /// Kind in `cell`, None when empty.
    BubbleType KindAt(Vec2 cell) const {
        const Bubble* b = board_->At(cell.R, cell.C);
        return b ? b->type : BubbleType::None;
    }

    GameController* board() { return board_; }

    std::vector<BoardEvent> events;

private:
    GameController* board_ = nullptr;
};

/// A Pop_The_Top level from "bubbles" entries (level 1).
inline std::string PopTheTop(const std::string& bubbles, int steps = 20) {
    return boardtest::LevelJson(R"({"type_4": 11})", bubbles, steps);
}

/// A Free_The_Buddies level from "bubbles" entries: row 0 anchors as in Pop_The_Top, but
/// reaching the top row collects nothing, so scores come from pops and drops alone.
inline std::string FreeTheBuddies(const std::string& bubbles, int steps = 20) {
    return boardtest::LevelJson(R"({"type_3": 1})", bubbles, steps);
}

/// "bubbles" entries for (row, column, id) triples of a non-rotating level.
struct At {
    int r;
    int c;
    int id;
};
inline std::string Layout(const std::vector<At>& cells) {
    std::vector<At> sorted = cells;
    // The loader takes the last entry's row as the layout's height.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const At& a, const At& b) { return a.r < b.r; });
    std::string out;
    for (const At& a : sorted)
        out += (out.empty() ? "" : ", ") + boardtest::Cell(a.id, a.c, a.r + 1);
    return out;
}

// Catalogue IDs used by the shot tests.
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 3;
inline constexpr int kRed = 4;
inline constexpr int kYellow = 7;
inline constexpr int kRotateBuddy = 9;
inline constexpr int kDoubleBlue = 11;
inline constexpr int kColor3Blue = 40;
inline constexpr int kBomb = 110;
inline constexpr int kStar = 113;
inline constexpr int kAir = 114;
inline constexpr int kIce = 117;
inline constexpr int kIce3 = 118;
inline constexpr int kSky = 124;
inline constexpr int kGold = 125;
inline constexpr int kCloud = 128;

}  // namespace shottest
