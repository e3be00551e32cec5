// Shared set-up of the head-up display tests: the real level scene (board, launcher and
// display) built from a level written by the test, driven tick by tick through the
// headless host.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "screens/MoveCounter.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "screens/UITopController.h"
#include "tests/board/BoardFixture.h"

namespace hudtest {

/// Ticks of `seconds` of game time at the fixed tick.
inline int Ticks(float seconds) {
    return static_cast<int>(std::lround(seconds * 60.f));
}

class HudTest : public ::testing::Test {
protected:
    /// Opens `levelJson` as level 1; the display has read the level once this returns.
    board::GameController* Open(const std::string& levelJson) {
        board::GameController* board = scene.Open(levelJson);
        EXPECT_TRUE(top() && top()->initialised());
        return board;
    }
    screens::UITopController* top() const { return screens::UITopController::Instance; }
    screens::MoveCounter* counter() const { return screens::MoveCounter::Instance; }
    screens::UIPopupController* popups() const { return screens::UIPopupController::Instance; }
    screens::UIInGameController* inGame() const { return screens::UIInGameController::Instance; }
    board::EffectController* effects() const {
        return board::ObjectInstanceManager::Instance
                   ? board::ObjectInstanceManager::Instance->effectController
                   : nullptr;
    }
    void Step(int ticks = 1) { scene.host().Step(ticks); }
    void Seconds(float seconds) { Step(Ticks(seconds)); }
    /// Clicks the middle of an interface element through the pointer, as a finger would.
    void Tap(const engine::RectTransform& rect) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at = rect.screenRect().center();
        scene.host().PointerDown(at);
        Step();
        scene.host().PointerUp(at);
        Step();
    }

    boardtest::LogCapture log;
    boardtest::LevelScene scene;
};

/// A level of `mode` ("type_1".."type_4" as the level files name goals) with three rows.
inline std::string Level(const std::string& goal, int targets, int steps = 20,
                         const std::string& scores = "[100, 200, 300]") {
    return boardtest::LevelJson(R"({")" + goal + R"(": )" + std::to_string(targets) + "}",
                                boardtest::FullRows(3, 1), steps, scores);
}

}  // namespace hudtest
