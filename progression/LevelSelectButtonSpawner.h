// LevelSelectButtonSpawner: keeps the map's buttons, chapter backgrounds and links
// near the view, and only those: they are made when the view comes near, released to
// inactive lists when it has moved on, and reused. It focuses the view on a level
// and walks the avatar to a newly opened level.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"
#include "progression/LevelSelectDatabase.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace progression {

class ChapterLink;
class LevelSelectButton;
class LevelSelectChapter;
class LevelSelectController;

class LevelSelectButtonSpawner : public engine::Behaviour {
public:
    static constexpr float kAvatarDelay = 0.5f;
    static constexpr float kAvatarWalkTime = 1.f;

    static LevelSelectButtonSpawner* Instance;
    static inline int LastSelectedLevel = -1;
    static inline int QueuedLevel = -1;

    /// Designer values and the places of all levels (set by the scene builder).
    MapValues values;
    LevelSelectDatabase database;
    engine::Camera* mapCamera = nullptr;
    engine::Transform* buttonRoot = nullptr;
    engine::Transform* backgroundRoot = nullptr;
    engine::Transform* avatar = nullptr;

    // Makers of new pieces, under the given parent.
    std::function<LevelSelectButton*(engine::Transform& parent)> makeButton;
    std::function<LevelSelectChapter*(engine::Transform& parent, int templateIndex)> makeChapter;
    std::function<ChapterLink*(engine::Transform& parent)> makeLink;

    std::vector<LevelSelectButton*> activeButtons, inactiveButtons;
    std::vector<LevelSelectChapter*> activeChapters, inactiveChapters;
    std::vector<ChapterLink*> activeLinks, inactiveLinks;

    engine::Vector2 lastPosition{};
    bool avatarMoving = false;
    int currentChapterID = 0;
    int maxChapterCount = 120;

    /// Refreshes the buttons, then focuses the view on the recent level.
    void Start() override;
    /// Refreshes after a move of more than minUpdateRange, and culls every frame.
    void Update() override;
    void Awake() override;
    void OnDestroy() override;

    void UpdateLevelButtons();
    void UpdateChapterView(int chapter);
    /// Releases chapters and links that are out of view and away from the current one.
    void CullChapters();
    /// The camera's bounds for `controller`.
    void CalculateTopBottom(LevelSelectController& controller) const;
    void MoveCameraToRecentLevel();
    void MoveCameraToLevel(int levelID, bool isMoveCamera);

    /// World point of a level's button.
    engine::Vector2 LevelWorldPoint(int levelID) const;
    /// The active button showing `levelID`, or null.
    LevelSelectButton* ActiveButton(int levelID) const;
    /// Local y of chapter `c` under the background root.
    float ChapterY(int chapter) const;

private:
    float SpawnerY() const;
    void ShowChapter(int chapter);
    void AddLink(int bottom, int top);
    bool ChapterShown(int chapter) const;
    void ReleaseFarButtons();
};

}  // namespace progression
