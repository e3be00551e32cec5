// The pieces of the level map: a level's button (its number, open or locked, the stars
// earned), a chapter's background and the link between two chapters. The spawner
// makes and recycles them.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace progression {

class LevelSelectButtonSpawner;

class LevelSelectButton : public engine::Behaviour {
public:
    static constexpr const char* kTag = "LevelSelectButton";
    static constexpr const char* kLayer = "LevelSelectButton";
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseTime = 0.125f;

    engine::TextMesh* levelNumber = nullptr;
    engine::GameObject* starObj = nullptr;
    /// 0: open, 1: locked.
    std::array<std::string, 2> btnSprites;
    /// 0: earned, 1: not earned.
    std::array<std::string, 2> starSprites;
    engine::SpriteRenderer* sprButton = nullptr;
    std::array<engine::SpriteRenderer*, 3> sprStars{};
    int currentID = 0;
    bool isUnlocked = false;
    bool onAnimSelect = false;

    /// Told of every selection that opens a popup (for transcripts).
    static inline std::function<void(int level)> onSelected;

    /// Shows level `id`: open when BestLevelFinish + 1 >= id or it is the current level.
    void RefreshDisplay(int id);
    /// A tap: pulses and opens the level popup, unless locked or something is busy.
    void OnSelect();
    /// Whether `id` is open for play.
    static bool IsOpen(int id);
};

class LevelSelectChapter : public engine::Behaviour {
public:
    int chapterTemplateIndex = 0;
    int chapterID = 0;
    engine::SpriteRenderer* sprite = nullptr;
};

class ChapterLink : public engine::Behaviour {
public:
    int bottomChapterID = 0;
    int topChapterID = 0;
    engine::SpriteRenderer* sprite = nullptr;
};

}  // namespace progression
