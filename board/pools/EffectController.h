// EffectController: the burst effects of popped bubbles, pooled per (kind, colour)
// with their own display time; pairs that share a template share one idle list
// (dataFix). Also the floating score popup and the single no-match mark.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/BubbleType.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace board {
class Bubble;
class BubbleManager;
class ScorePopup;
}  // namespace board

namespace board {

/// A (kind, colour) pair, the key of every effect table.
struct EffectKey {
    BubbleType type = BubbleType::Normal;
    BubbleColor color = BubbleColor::None;
    constexpr bool operator==(const EffectKey&) const = default;
    constexpr bool operator<(const EffectKey& o) const {
        return type != o.type ? type < o.type : color < o.color;
    }
};

/// One distinct burst-effect template and the catalogue record that first uses it.
struct EffectType {
    std::string name;
    BubbleType type = BubbleType::Normal;
    BubbleColor color = BubbleColor::None;
    /// Template key (BubbleData::effect); resolved through BurstEffects when
    /// effectTemplate is empty.
    std::string effect;
    ObjectTemplate effectTemplate;
    /// Seconds the effect is shown.
    float duration = 0.f;
    /// Copies made in advance.
    float preloadNumber = 0.f;
};

/// Receives every score the effects hand out (the level's top bar).
class ScoreReceiver {
public:
    virtual ~ScoreReceiver() = default;
    virtual void UpdateScore(std::int32_t value, bool useNumberSuccess) = 0;
};

class EffectController : public engine::Behaviour {
public:
    static constexpr float kReturnMargin = 0.1f;
    static constexpr float kScoreTime = 0.5f;
    static constexpr float kNoMatchTime = 0.4f;

    /// `board` is the board object it joins; `bubbleManager` answers rotations. Empty
    /// templates take the game's own score popup and no-match mark.
    EffectController(BubbleManager* bubbleManager = nullptr, engine::Transform* board = nullptr,
                     ObjectTemplate effScore = {}, ObjectTemplate effNoMatch = {});
    ~EffectController() override;

    /// The receiver of scores (the top bar registers itself; null drops them).
    static ScoreReceiver* scoreReceiver;

    /// The catalogue's effect list, once at level start; preloads every template.
    void SetData(std::map<EffectKey, EffectKey> dataFix, std::vector<EffectType> listType);

    /// Shows the burst effect of (type, color) at `pos`, under `parent` when given, and
    /// takes it back after its duration + 0.1 s. Unknown pairs show the blue bubble's effect.
    void ShowEffect(BubbleType type, BubbleColor color, engine::Vector2 pos,
                    engine::Transform* parent = nullptr);
    void ShowEffect(EffectKey key, engine::Vector2 pos, engine::Transform* parent = nullptr) {
        ShowEffect(key.type, key.color, pos, parent);
    }

    /// A floating score of score (+ 2 x combo when `useNumberSuccess`) that also adds it.
    /// It shows at `position` unless a number shown there would overlap it at some moment
    /// while both are shown: then beside the numbers in the way or, when that is farther,
    /// lifted above them, inside the view's width.
    void CreatEffectScore(engine::Vector2 position, std::int32_t score, bool useNumberSuccess);

    /// Shows the single no-match mark on `bubble` for 0.4 s.
    void ShowEffectNoMatch(Bubble* bubble);

    /// Gives a decoration object back to the general pool and shows all its children again.
    static void SetObj(engine::GameObject* obj);

    /// The pair whose idle list and duration `key` uses.
    EffectKey Resolve(EffectKey key) const;
    /// Idle effect objects of a pair (after dataFix), for tests and benchmarks.
    std::size_t IdleCount(EffectKey key) const;
    /// Effect objects of a pair made so far.
    std::size_t CreatedCount(EffectKey key) const;
    float Duration(EffectKey key) const;
    engine::GameObject* noMatchMark() const { return effNoMatchInstance; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    BubbleManager* bubbleManager = nullptr;
    std::vector<EffectType> listEffTypes;
    std::map<EffectKey, std::vector<engine::GameObject*>> effDatas;
    std::map<EffectKey, ObjectTemplate> effTemplates;
    std::map<EffectKey, std::size_t> effDataTimes;
    std::map<EffectKey, EffectKey> dataFix;
    ObjectTemplate effScore;
    ObjectTemplate effNoMatch;
    engine::Transform* thisT = nullptr;
    engine::GameObject* effNoMatchInstance = nullptr;

private:
    struct Pending {
        double dueTime;
        engine::GameObject* object;
        EffectKey key;  // the list it returns to; None type for score popups
        bool score;
        ScorePopup* scorePopup;  // a score popup's number, when it has one
    };
    /// A score popup on screen as placing a new one sees it.
    struct ShownScore {
        engine::Vector2 at;
        engine::Vector2 half;  // half its box at the peak of its pop
        float progress;
    };
    friend class EffectLink;
    void Preload();
    engine::GameObject* GetEffect(EffectKey key);
    /// A new copy of the pair's template, under `parent` (the controller by default).
    engine::GameObject* MakeEffect(EffectKey key, engine::Transform* parent = nullptr);
    void GiveBack(const Pending& pending);
    void Forget(engine::GameObject* object);
    /// Where the number of `popup`, wanted at `wanted`, overlaps none of those shown.
    engine::Vector2 ScoreSpot(const ScorePopup& popup, engine::Vector2 wanted);

    engine::Transform* board_ = nullptr;
    std::map<EffectKey, std::size_t> created_;
    std::map<EffectKey, engine::Vector2> templateScale_;
    std::vector<Pending> pending_;
    std::vector<double> noMatchDue_;
    std::vector<ShownScore> shownScores_;  // scratch of ScoreSpot, kept for its capacity
};

}  // namespace board
