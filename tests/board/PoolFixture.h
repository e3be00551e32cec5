// A level-like scene driven by the real runtime and the headless host, for the pool
// and effect tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/art/BubbleArt.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"

namespace pool_test {

class PoolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures are registered once per process, as the level scene does.
        static bool art = (board::art::BubbleArt::Register(), true);
        (void)art;
        engine::Log::SetSink(
            [this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        runtime.sceneManager().Register("Level", [](engine::Scene&) {});
        runtime.sceneManager().LoadScene("Level");
        host.Step();
    }
    void TearDown() override { engine::Log::SetSink(nullptr); }

    engine::Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }
    /// Runs the ticks that cover `seconds` of game time.
    void Wait(float seconds) { host.Step(static_cast<int>(std::ceil(seconds * 60.f - 1e-3f))); }
    bool Logged(const std::string& text) const {
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
    std::vector<std::string> logLines;
};

}  // namespace pool_test
