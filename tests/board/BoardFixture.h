// Shared set-up of the board tests: a content folder of our own (the game's catalogue
// and scene values plus level files written by each test), an in-memory preference
// store, a log capture, and the real runtime driven by the headless host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"

namespace boardtest {

namespace fs = std::filesystem;

/// Every log line while alive, for tests that check what was reported.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetEcho(false);
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            lines.push_back({level, line});
        });
    }
    ~LogCapture() {
        engine::Log::SetSink(nullptr);
        engine::Log::SetEcho(true);
    }
    bool Contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.second == text) ++n;
        return n;
    }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

/// A content folder holding the game's catalogue and scene values; tests add levels.
class ContentDir {
public:
    ContentDir() {
        const fs::path real = fs::path(BR_SOURCE_DIR) / "content";
        root_ = fs::temp_directory_path() /
                ("board-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Levels");
        fs::create_directories(root_ / "LevelsInfo");
        fs::create_directories(root_ / "Scenes");
        fs::create_directories(root_ / "Bubbles");
        fs::copy_file(real / "Bubbles/bubbleCatalogue.json",
                      root_ / "Bubbles/bubbleCatalogue.json");
        fs::copy_file(real / "Scenes/MainGame.json", root_ / "Scenes/MainGame.json");
        Write("LevelsInfo/levelInfo.json", R"({"gameObjectives": [4], "levelNums": [1]})");
        engine::Resources::SetContentRoot(root_.string());
    }
    ~ContentDir() {
        engine::Resources::SetContentRoot((fs::path(BR_SOURCE_DIR) / "content").string());
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / relative) << text;
    }
    void Remove(const std::string& relative) const { fs::remove(root_ / relative); }
    /// Writes level number `level` (file level_<level-1>).
    void WriteLevel(int level, const std::string& text) const {
        Write("Levels/level_" + std::to_string(level - 1) + ".json", text);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
    static inline int counter_ = 0;
};

/// A level file from a goal member, a move count and "bubbles" entries.
inline std::string LevelJson(const std::string& target, const std::string& bubbles, int steps = 20,
                             const std::string& scores = "[100, 200, 300]") {
    return R"({"id": 1, "steps_num": )" + std::to_string(steps) + R"(, "target_bubbles": )" +
           target + R"(, "target_scores": )" + scores + R"(, "bubbles": [)" + bubbles + "]}";
}

/// One entry of "bubbles".
inline std::string Cell(int id, int x, int y) {
    return R"({"id": )" + std::to_string(id) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + "}";
}

/// Entries filling rows 1..rows of a non-rotating level with `id` (odd grid rows: 10 cells).
inline std::string FullRows(int rows, int id) {
    std::string out;
    for (int y = 1; y <= rows; ++y)
        for (int x = 0; x < ((y - 1) % 2 == 0 ? 11 : 10); ++x)
            out += (out.empty() ? "" : ", ") + Cell(id, x, y);
    return out;
}

/// The level scene of the real game in a headless runtime, without the opening: a test
/// puts the level in play itself.
class LevelScene {
public:
    /// A runtime whose tick is `tick` seconds.
    explicit LevelScene(float tick = 1.f / 60.f) : prefs_(":memory:") {
        engine::PrefStore::SetDefault(&prefs_);
        engine::RuntimeConfig config;
        config.seed = 7;
        config.tick = tick;
        runtime_ = std::make_unique<engine::Runtime>(config);
        host_ = std::make_unique<engine::HeadlessHost>(*runtime_);
        // As the game's own scene: the level handed in, else the player's current level.
        runtime_->sceneManager().Register(
            base::GameManager::SCENE_MAINSCENE, [this](engine::Scene& scene) {
                board::LevelFile level =
                    pending_ ? std::move(*pending_)
                             : board::LevelFile::Number(base::PlayerData::CurrentLevel());
                pending_.reset();
                ++builds;
                scenes::BuildMainGameScene(
                    scene,
                    {std::move(level), values ? *values : scenes::MainGameValues::Load(), opening});
            });
    }
    virtual ~LevelScene() {
        host_.reset();
        runtime_.reset();
        engine::PrefStore::SetDefault(nullptr);
    }
    /// Opens level `level` of the content folder as the player's current level and runs
    /// until the board has set itself up (two ticks).
    board::GameController* Open(int level) {
        base::PlayerData::CurrentLevel(level);
        return Build();
    }
    /// Opens the text of a level file ("test level" in messages) as level `level`.
    board::GameController* OpenText(const std::string& levelJson, int level = 1) {
        pending_ = board::LevelFile::Text(levelJson, "test level", level);
        return Build();
    }
    /// As OpenText; a board that could not set itself up is a test failure naming the load
    /// error.
    board::GameController* Open(const std::string& levelJson, int level = 1) {
        board::GameController* board = OpenText(levelJson, level);
        EXPECT_TRUE(board && board->ready()) << board::GameController::LoadError();
        return board;
    }
    engine::HeadlessHost& host() { return *host_; }
    engine::Runtime& runtime() { return *runtime_; }

    /// Designer values the scene is built with instead of those of the content folder.
    std::optional<scenes::MainGameValues> values;
    /// Level scenes built so far.
    int builds = 0;
    /// Build the scene with its opening (the pan and the start banner's cue).
    bool opening = false;

protected:
    /// The board once the scene has set it up.
    virtual void Opened(board::GameController* /*board*/) {}

private:
    board::GameController* Build() {
        board::GameController::ClearLoadError();
        runtime_->sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
        host_->Step(2);
        board::GameController* board = board::GameController::Instance;
        if (board) Opened(board);
        return board;
    }

    engine::PrefStore prefs_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::HeadlessHost> host_;
    std::optional<board::LevelFile> pending_;
};

}  // namespace boardtest
