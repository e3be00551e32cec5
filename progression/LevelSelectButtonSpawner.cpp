/*
 * Fills the map around the view from pools of buttons, chapter backgrounds and links. A refresh
 * releases the far buttons, gives each uncovered level in range a button, and brings in the
 * chapters around those levels; a separate cull on each frame puts distant chapters and links
 * back. Pieces move between an active and an inactive list and are not destroyed here. The same
 * code chooses the level to focus on, places the camera and avatar there, and consumes the flags
 * that ask for the avatar's walk or a retry popup.
 */
#include "progression/LevelSelectButtonSpawner.h"
#include "base/SingleInstance.h"

#include <algorithm>
#include <cmath>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "progression/LevelSelectButton.h"
#include "progression/LevelSelectController.h"
#include "progression/MapScreen.h"

namespace progression {
namespace {

bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Seen(const engine::Camera* camera, const engine::SpriteRenderer* sprite) {
    return camera && sprite && Overlaps(camera->worldRect(), sprite->bounds());
}

template <class T>
void MoveTo(std::vector<T*>& from, std::vector<T*>& to, T* item) {
    from.erase(std::remove(from.begin(), from.end(), item), from.end());
    to.push_back(item);
}

}  // namespace

LevelSelectButtonSpawner* LevelSelectButtonSpawner::Instance = nullptr;

void LevelSelectButtonSpawner::Awake() {
    if (!base::ClaimInstance(Instance, this, false)) return;
    // Whole chapters only: 110 levels at 25 a chapter give 4. levelPerChapter must not be 0.
    maxChapterCount = base::GameDefine::MAX_LEVEL / values.levelPerChapter;
}

void LevelSelectButtonSpawner::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelSelectButtonSpawner::Start() {
    // Set before the camera moves, because MoveCameraToRecentLevel falls back on it when no level
    // is queued.
    LastSelectedLevel = base::PlayerData::CurrentLevel();
    UpdateLevelButtons();
    MoveCameraToRecentLevel();
}

void LevelSelectButtonSpawner::Update() {
    if (std::fabs(transform().position().y - lastPosition.y) > values.minUpdateRange)
        UpdateLevelButtons();
    CullChapters();
}

float LevelSelectButtonSpawner::SpawnerY() const {
    return transform().position().y;
}

float LevelSelectButtonSpawner::ChapterY(int c) const {
    // Chapters are stacked with one link between neighbours: with a height of 20 and a link of 4,
    // chapter 2 sits at 48.
    return float(c) * values.chapterHeight + (c > 0 ? float(c) * values.chapterLinkHeight : 0.f);
}

engine::Vector2 LevelSelectButtonSpawner::LevelWorldPoint(int levelID) const {
    const LevelSelectData* entry = database.Find(levelID);
    // A level outside the database yields the bare offset, so callers get a usable point and no
    // error.
    if (!entry) return values.buttonOffet;
    const engine::Vector2 scale = buttonRoot ? buttonRoot->lossyScale() : engine::Vector2{1, 1};
    return {entry->position.x * scale.x + values.buttonOffet.x,
            values.buttonOffet.y + entry->position.y * scale.y};
}

LevelSelectButton* LevelSelectButtonSpawner::ActiveButton(int levelID) const {
    for (LevelSelectButton* b : activeButtons)
        if (b->currentID == levelID) return b;
    return nullptr;
}

// The buttons that have left the area around the view go back to the inactive list.
void LevelSelectButtonSpawner::ReleaseFarButtons() {
    const float y = SpawnerY();
    // Runs backwards because MoveTo erases from this list; only entries already visited shift
    // down.
    for (std::size_t i = activeButtons.size(); i-- > 0;) {
        LevelSelectButton* b = activeButtons[i];
        if (std::fabs(b->transform().position().y - y) <= values.areaOfEffect) continue;
        b->gameObject().SetActive(false);
        MoveTo(activeButtons, inactiveButtons, b);
    }
}

void LevelSelectButtonSpawner::UpdateLevelButtons() {
    lastPosition = transform().position();
    // Releasing first lets this same pass reuse the buttons that have just gone out of range.
    ReleaseFarButtons();
    if (!buttonRoot) return;
    const float y = SpawnerY();
    const float rootY = buttonRoot->position().y;
    const float scaleY = buttonRoot->lossyScale().y;
    for (const LevelSelectData& entry : database.levelSelectDatas) {
        const float worldY = (entry.position.y + rootY) * scaleY;
        if (std::fabs(worldY - y) > values.areaOfEffect) continue;
        // A level that already has a button keeps it untouched, so a change in its stars or lock
        // does not show through this path.
        if (!ActiveButton(entry.levelID)) {
            LevelSelectButton* button = nullptr;
            if (!inactiveButtons.empty()) {
                button = inactiveButtons.back();
                inactiveButtons.pop_back();
            } else if (makeButton) {
                button = makeButton(*buttonRoot);
            }
            if (button) {
                button->RefreshDisplay(entry.levelID);
                button->transform().SetParent(buttonRoot, false);
                button->transform().SetLocalPosition(entry.position);
                button->transform().SetLocalScale(1.f);
                button->gameObject().SetActive(true);
                activeButtons.push_back(button);
            }
        }
        // Each level in range overwrites this, so after the loop it holds the value of the last
        // one in list order. CullChapters measures its distance from that chapter.
        currentChapterID = entry.levelID / values.levelPerChapter;
        UpdateChapterView(currentChapterID);
    }
}

bool LevelSelectButtonSpawner::ChapterShown(int chapter) const {
    return std::any_of(activeChapters.begin(), activeChapters.end(),
                       [chapter](const LevelSelectChapter* c) { return c->chapterID == chapter; });
}

void LevelSelectButtonSpawner::ShowChapter(int c) {
    if (ChapterShown(c) || !backgroundRoot) return;
    const int templates = std::max(1, values.chapterTemplates);
    const int templateIndex = c % templates;
    LevelSelectChapter* chapter = nullptr;
    // A background is reused only for its own template, as the picture belongs to the template.
    // With 3 templates, chapter 7 needs one with index 1.
    for (LevelSelectChapter* candidate : inactiveChapters)
        if (candidate->chapterTemplateIndex == templateIndex) {
            chapter = candidate;
            break;
        }
    if (chapter) {
        inactiveChapters.erase(std::find(inactiveChapters.begin(), inactiveChapters.end(), chapter));
    } else if (makeChapter) {
        chapter = makeChapter(*backgroundRoot, templateIndex);
        // Nothing has been recorded yet at this point, so a later refresh tries this chapter
        // again.
        if (!chapter) return;
        chapter->chapterTemplateIndex = templateIndex;
    } else {
        return;
    }
    chapter->chapterID = c;
    chapter->transform().SetParent(backgroundRoot, false);
    chapter->transform().SetLocalPosition({0.f, ChapterY(c)});
    chapter->gameObject().SetActive(true);
    activeChapters.push_back(chapter);
}

void LevelSelectButtonSpawner::AddLink(int bottom, int top) {
    // A link needs both of its chapters on the map, which is why UpdateChapterView shows chapters
    // before it asks for links.
    if (!ChapterShown(bottom) || !ChapterShown(top) || !backgroundRoot) return;
    for (const ChapterLink* l : activeLinks)
        if (l->bottomChapterID == bottom && l->topChapterID == top) return;
    ChapterLink* link = nullptr;
    if (!inactiveLinks.empty()) {
        link = inactiveLinks.back();
        inactiveLinks.pop_back();
    } else if (makeLink) {
        link = makeLink(*backgroundRoot);
    }
    if (!link) return;
    link->bottomChapterID = bottom;
    link->topChapterID = top;
    link->transform().SetParent(backgroundRoot, false);
    // Halfway between the two chapter positions: with a height of 20 and a link of 4, that is 12
    // above the bottom chapter, whose upper neighbour is 24 above it.
    link->transform().SetLocalPosition(
        {0.f, ChapterY(bottom) + values.chapterHeight * 0.5f + values.chapterLinkHeight * 0.5f});
    link->gameObject().SetActive(true);
    activeLinks.push_back(link);
}

void LevelSelectButtonSpawner::UpdateChapterView(int c) {
    ShowChapter(c);
    if (c - 1 >= 1) ShowChapter(c - 1);
    if (c + 1 <= maxChapterCount) ShowChapter(c + 1);
    AddLink(c, c + 1);
    AddLink(c - 1, c);
}

// Chapters go first because the link test asks which chapters are still shown. A link is released
// once it is out of view and neither of its ends is active.
void LevelSelectButtonSpawner::CullChapters() {
    for (std::size_t i = activeChapters.size(); i-- > 0;) {
        LevelSelectChapter* c = activeChapters[i];
        // The current chapter and its direct neighbours stay even when unseen; otherwise those
        // UpdateChapterView has just placed ahead of the view would be hidden again at once.
        if (Seen(mapCamera, c->sprite) || std::abs(c->chapterID - currentChapterID) <= 1) continue;
        c->gameObject().SetActive(false);
        MoveTo(activeChapters, inactiveChapters, c);
    }
    for (std::size_t i = activeLinks.size(); i-- > 0;) {
        ChapterLink* l = activeLinks[i];
        if (Seen(mapCamera, l->sprite) || ChapterShown(l->bottomChapterID) ||
            ChapterShown(l->topChapterID))
            continue;
        l->gameObject().SetActive(false);
        MoveTo(activeLinks, inactiveLinks, l);
    }
}

// The camera's centre stops half a view short of the top edge. With a height of 20, a link of 4, 5
// chapters and an orthographic size of 8, maxY is 24 x 4 + 10 - 8 = 98; with a start at 0, minY is
// -10 + 8 - 0.5 = -2.5.
void LevelSelectButtonSpawner::CalculateTopBottom(LevelSelectController& controller) const {
    const float e = values.chapterHeight * 0.5f;
    const float h = mapCamera ? mapCamera->orthographicSize : 0.f;
    controller.maxY =
        (values.chapterHeight + values.chapterLinkHeight) * float(maxChapterCount - 1) + e - h;
    controller.minY = values.mapStartPos.y - e + h - 0.5f;
}

// A positive QueuedLevel wins. At -1 the last selected level is used, or, if that is -1 too, the
// highest listed level not above the best finish. Any other queued value leaves level 1.
void LevelSelectButtonSpawner::MoveCameraToRecentLevel() {
    int level = 1;
    if (QueuedLevel > 0) {
        level = QueuedLevel;
    } else if (QueuedLevel == -1) {
        if (LastSelectedLevel != -1) {
            level = LastSelectedLevel;
        } else {
            const int best = base::PlayerData::BestLevelFinish();
            for (const LevelSelectData& entry : database.levelSelectDatas)
                if (entry.levelID <= best) level = entry.levelID;
            LastSelectedLevel = level;
        }
    }
    MoveCameraToLevel(level, true);
}

void LevelSelectButtonSpawner::MoveCameraToLevel(int levelID, bool isMoveCamera) {
    const engine::Vector2 point = LevelWorldPoint(levelID);
    if (isMoveCamera && mapCamera) {
        const float h = mapCamera->orthographicSize;
        const float y = std::max(point.y - 0.5f, values.buttonOffet.y - h - 0.5f);
        // Within the map's bounds, so that the first view never shows what lies beyond.
        if (LevelSelectController* controller = LevelSelectController::Instance) {
            // SetCameraY clamps to the controller's bounds, so CalculateTopBottom has to have
            // filled them in first; while both are 0 the camera lands on 0.
            controller->SetCameraY(y);
        } else {
            mapCamera->transform().SetPosition({0.f, y});
        }
    }
    const int current = base::PlayerData::CurrentLevel();
    // The walk runs when the next-level flag is set and the current level is still unfinished:
    // with a best finish of 4 and current level 5, the avatar starts at 4, waits 0.5 s and walks
    // for 1 s. The popup opens on arrival, and avatarMoving keeps the map from being dragged until
    // then.
    if (base::GameManager::NEXT_LEVEL && base::PlayerData::BestLevelFinish() < current && avatar) {
        avatar->SetPosition(LevelWorldPoint(current - 1) + values.avatarOffset);
        avatarMoving = true;
        engine::Tweens::Move(*avatar, point + values.avatarOffset, kAvatarWalkTime)
            .SetDelay(kAvatarDelay)
            .SetEase(engine::Ease::InOutQuad)
            .OnComplete([this, current] {
                avatarMoving = false;
                if (IMapScreen* screen = MapScreen::Instance)
                    screen->ShowPopupSelectLevel(current, true);
            });
        LastSelectedLevel = QueuedLevel;
    } else if (avatar) {
        avatar->SetPosition(point + values.avatarOffset);
    }
    // Cleared only after the walk test above has read it. LevelSelectButton::OnSelect ignores taps
    // while it is set.
    base::GameManager::NEXT_LEVEL = false;
    if (base::PlayerData::retryOnLose) {
        // Cleared before the popup opens, so one lost attempt asks for it once.
        base::PlayerData::retryOnLose = false;
        if (IMapScreen* screen = MapScreen::Instance)
            screen->ShowPopupSelectLevel(current, true);
    }
}

}  // namespace progression
