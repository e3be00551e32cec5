/*
 * Shows short-lived pop effects, floating score numbers and one no-match mark, and takes each back
 * by a clock. SetData fills the tables and the idle lists and has to run before ShowEffect can
 * find anything to show. ShowEffect and CreatEffectScore take an object from a pool or make one,
 * place it, and queue it in pending_ with an absolute due time; Update hands due entries to
 * GiveBack, which returns them to their pool. An object may be parented to something that is freed
 * first, so a link component on it calls Forget to drop it from the lists.
 */
#include "board/pools/EffectController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/GameDefine.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/pools/BurstEffects.h"
#include "board/pools/EffectTemplates.h"
#include "board/pools/PoolManager.h"
#include "board/pools/ScorePopup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

namespace board {

/// Tells the controller when one of its objects is freed by someone else (a bubble it
/// was parented to), so no list keeps a freed object.
class EffectLink : public engine::Behaviour {
public:
    explicit EffectLink(EffectController* owner) : owner_(owner) {}
    void OnDestroy() override {
        if (owner_) owner_->Forget(&gameObject());
    }
    // Null once the controller is gone; OnDestroy then does nothing.
    EffectController* owner_;
};

ScoreReceiver* EffectController::scoreReceiver = nullptr;

namespace {

// The pair Resolve turns to when a key has no record. It can itself be redirected by dataFix.
constexpr EffectKey kFallbackKey{BubbleType::Normal, BubbleColor::Blue};

// Clearance between two score numbers in world units: it covers a tick's rise and the
// glyphs' rounding to whole pixels.
constexpr float kScoreGap = 0.05f;

// Reuses a link that is already there, so an object never carries two and its destruction is
// reported once.
void Link(engine::GameObject* obj, EffectController* owner) {
    if (auto* link = obj->GetComponent<EffectLink>())
        link->owner_ = owner;
    else
        obj->AddComponent<EffectLink>(owner);
}

// Writes the value through the ScorePopup when there is one, otherwise into the TextMesh of the
// first child. A popup with neither is left as it is.
void ShowNumber(engine::GameObject* popup, ScorePopup* number, std::int32_t value) {
    if (number) {
        number->SetValue(value);
        return;
    }
    if (popup->transform.childCount() == 0) return;
    if (auto* t = popup->transform.GetChild(0)->gameObject().GetComponent<engine::TextMesh>()) {
        // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run
        // out of room and its error code can be ignored.
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        (void)ec;
        t->text.assign(buf, end);
    }
}

}  // namespace

EffectController::EffectController(BubbleManager* bubbleManager_, engine::Transform* board,
                                   ObjectTemplate effScore_, ObjectTemplate effNoMatch_)
    : bubbleManager(bubbleManager_),
      effScore(effScore_ ? std::move(effScore_) : ScorePopupTemplate()),
      effNoMatch(effNoMatch_ ? std::move(effNoMatch_) : NoMatchTemplate()),
      board_(board) {
    pending_.reserve(64);
    noMatchDue_.reserve(8);
    shownScores_.reserve(64);
}

EffectController::~EffectController() = default;

void EffectController::Awake() {
    // Until this has run thisT is null, which is why the other methods fall back to transform().
    thisT = &transform();
    if (!bubbleManager) bubbleManager = BubbleManager::Instance;
    if (board_) thisT->SetParent(board_);
}

void EffectController::OnDestroy() {
    // Objects still alive must not call back into a freed controller.
    auto unlink = [this](engine::GameObject* obj) {
        if (!obj) return;
        if (auto* link = obj->GetComponent<EffectLink>()) link->owner_ = nullptr;
    };
    for (auto& [key, list] : effDatas)
        for (auto* obj : list) unlink(obj);
    for (auto& p : pending_) unlink(p.object);
    unlink(effNoMatchInstance);
}

// The tables must be in place before Preload, which walks listEffTypes and stores indices into it.
// Reordering or shrinking that list later would make Duration read the wrong record.
void EffectController::SetData(std::map<EffectKey, EffectKey> dataFix_,
                               std::vector<EffectType> listType) {
    dataFix = std::move(dataFix_);
    listEffTypes = std::move(listType);
    Preload();
}

void EffectController::Preload() {
    // The copies are made under a hidden holder, so that none is ever shown before it
    // is used: what a burst shows is made when it is first shown.
    engine::Transform* home = thisT ? thisT : &transform();
    engine::GameObject* holder = engine::Instantiate("Preload", home);
    holder->SetActive(false);
    for (std::size_t i = 0; i < listEffTypes.size(); ++i) {
        EffectType& e = listEffTypes[i];
        e.name = std::string(BubbleTypeName(e.type));
        EffectKey key{e.type, e.color};
        ObjectTemplate make =
            e.effectTemplate ? e.effectTemplate : BurstEffects::Template(e.effect);
        if (!make) {
            engine::Log::Error("EffectController: unknown effect \"" + e.effect + "\" of " +
                               e.name + "/" + std::string(BubbleColorName(e.color)));
            // A skipped pair gets no entry in effDataTimes, so Resolve sends it to the fallback
            // pair.
            continue;
        }
        effTemplates[key] = std::move(make);
        // An index rather than a pointer. When two records share a pair, the later one supplies
        // both the template and the duration.
        effDataTimes[key] = i;
        auto& idle = effDatas[key];
        int wanted = static_cast<int>(e.preloadNumber);
        // Clamped first, because a negative count cast to size_t would ask for an enormous
        // reservation.
        idle.reserve(static_cast<std::size_t>(std::max(wanted, 0)) + 2);
        // Copies made earlier count towards the wanted number: with 2 made and 5 wanted, 3 more
        // are built. A fractional preloadNumber is cut down, so 2.7 gives 2.
        for (int n = static_cast<int>(created_[key]); n < wanted; ++n) {
            engine::GameObject* obj = MakeEffect(key, &holder->transform);
            if (!obj) break;
            // Switched off before it leaves the hidden holder, otherwise it would become visible
            // on moving to an active parent. It must also have left before the holder is
            // destroyed, or it would go with it.
            obj->SetActive(false);
            obj->transform.SetParent(home, false);
            idle.push_back(obj);
        }
    }
    engine::Destroy(holder);
}

engine::GameObject* EffectController::MakeEffect(EffectKey key, engine::Transform* parent) {
    auto it = effTemplates.find(key);
    if (it == effTemplates.end() || !it->second) return nullptr;
    engine::GameObject* obj = it->second(parent ? parent : thisT ? thisT : &transform());
    if (!obj) return nullptr;
    Link(obj, this);
    // Only the first copy's scale is recorded; GetEffect restores reused objects to it.
    templateScale_.try_emplace(key, obj->transform.localScale());
    ++created_[key];
    return obj;
}

// Follows dataFix one step, not a chain. If the result has no record, it takes the fallback pair
// and redirects that one step too. The returned key can still be unknown when the fallback was
// never loaded; GetEffect then finds no list and nothing is shown.
EffectKey EffectController::Resolve(EffectKey key) const {
    auto fix = dataFix.find(key);
    if (fix != dataFix.end()) key = fix->second;
    if (!effDataTimes.contains(key)) {
        key = kFallbackKey;
        if (auto f = dataFix.find(key); f != dataFix.end()) key = f->second;
    }
    return key;
}

engine::GameObject* EffectController::GetEffect(EffectKey key) {
    auto it = effDatas.find(key);
    if (it == effDatas.end()) return nullptr;
    engine::GameObject* obj = nullptr;
    if (!it->second.empty()) {
        // Taken from the end, so the most recently returned object is reused first and the list
        // need not shift.
        obj = it->second.back();
        it->second.pop_back();
        obj->SetActive(true);
    } else {
        obj = MakeEffect(key);
        if (!obj) return nullptr;
    }
    // An earlier showing may have left another local scale on the object, so the template's is put
    // back.
    auto scale = templateScale_.find(key);
    if (scale != templateScale_.end() && obj->transform.localScale() != scale->second)
        obj->transform.SetLocalScale(scale->second);
    return obj;
}

void EffectController::ShowEffect(BubbleType type, BubbleColor color, engine::Vector2 pos,
                                  engine::Transform* parent) {
    EffectKey key = Resolve({type, color});
    engine::GameObject* obj = GetEffect(key);
    if (!obj) return;
    obj->transform.SetPosition(pos);
    // Asked with the caller's pair, not the resolved key, so pairs sharing one template keep their
    // own turn.
    int rotation = bubbleManager ? bubbleManager->GetRotation(type, color) : 0;
    // A reused object may carry the turn of another pair sharing its list.
    obj->transform.SetRotation(static_cast<float>(rotation));
    if (parent) obj->transform.SetParent(parent, true);
    // A duration of 0.5 s gives a return 0.6 s from now.
    double wait = Duration(key) + kReturnMargin;
    pending_.push_back({engine::Time::time() + wait, obj, key, false, nullptr});
}

float EffectController::Duration(EffectKey key) const {
    key = Resolve(key);
    auto it = effDataTimes.find(key);
    if (it == effDataTimes.end() || it->second >= listEffTypes.size()) return 0.f;
    return listEffTypes[it->second].duration;
}

void EffectController::GiveBack(const Pending& p) {
    engine::GameObject* obj = p.object;
    if (p.score) {
        // Score popups idle in the PoolManager's list, not in effDatas. Without a PoolManager the
        // popup is merely hidden.
        if (PoolManager::Instance) PoolManager::Instance->AddEffectScore(obj);
        obj->SetActive(false);
        return;
    }
    // Back under the controller: whatever it was shown on may be freed while it idles.
    obj->transform.SetParent(thisT ? thisT : &transform());
    obj->SetActive(false);
    // The key was resolved when the effect was shown, so the object returns to the list it came
    // from.
    effDatas[p.key].push_back(obj);
}

void EffectController::Forget(engine::GameObject* object) {
    for (auto& [key, list] : effDatas) std::erase(list, object);
    std::erase_if(pending_, [object](const Pending& p) { return p.object == object; });
    if (effNoMatchInstance == object) {
        effNoMatchInstance = nullptr;
        // These times belonged to the mark that has gone; kept, they would hide its replacement
        // too early.
        noMatchDue_.clear();
    }
    if (PoolManager::Instance) std::erase(PoolManager::Instance->listEffectScore, object);
}

// The popup shows score plus bonus, while the receiver gets the bare score and the flag. With a
// multiplier of 2, a score of 10 and a combo of 3 shows 16 and passes on 10. A negative combo adds
// nothing.
void EffectController::CreatEffectScore(engine::Vector2 position, std::int32_t score,
                                        bool useNumberSuccess) {
    std::int32_t bonus = useNumberSuccess
                             ? base::GameDefine::SCORE_MULTIPLIER *
                                   std::max<std::int32_t>(0, base::GameDefine::NUMBER_SUCCESS)
                             : 0;
    if (PoolManager* pools = PoolManager::Instance) {
        engine::GameObject* popup = nullptr;
        if (pools->listEffectScore.empty()) {
            popup = effScore ? effScore(nullptr) : nullptr;
            if (popup) Link(popup, this);
        } else {
            popup = pools->GetEffectScore();
        }
        if (popup) {
            auto* number = popup->GetComponent<ScorePopup>();
            popup->transform.SetRotation(0.f);
            popup->SetActive(true);
            // The text must be set before ScoreSpot measures it, and the popup joins pending_ only
            // afterwards, so that it is not compared with itself.
            ShowNumber(popup, number, score + bonus);
            popup->transform.SetPosition(number ? ScoreSpot(*number, position) : position);
            pending_.push_back({engine::Time::time() + kScoreTime, popup, {}, true, number});
        }
    }
    // Runs even when no popup could be shown, so the score still counts.
    if (scoreReceiver) scoreReceiver->UpdateScore(score, useNumberSuccess);
}

engine::Vector2 EffectController::ScoreSpot(const ScorePopup& popup, engine::Vector2 wanted) {
    // Boxes are measured at the largest scale of the pop, so numbers that are clear here stay
    // clear while they swell.
    const float peakHalf = 0.5f * ScorePopup::kPeakScale;
    const engine::Vector2 half = popup.TextSize() * peakHalf;
    shownScores_.clear();
    for (const Pending& p : pending_)
        if (p.scorePopup)
            shownScores_.push_back({p.object->transform.position(),
                                    p.scorePopup->TextSize() * peakHalf, p.scorePopup->progress()});

    // Every score popup follows one rise curve over one display time, so the newer number,
    // being earlier on the curve, rises faster: its gap to a number below it only grows and
    // its gap to one above it only shrinks. Its start and the older one's end decide.
    constexpr float kSlack = 1e-4f;
    // Half widths of 0.3 each need centres 0.65 apart. The slack lets a number placed at exactly
    // that distance pass despite rounding; without it lowestClear could keep finding the same
    // collision.
    const auto collides = [&half](const ShownScore& s, engine::Vector2 at) {
        if (std::fabs(s.at.x - at.x) >= s.half.x + half.x + kScoreGap - kSlack) return false;
        const float need = s.half.y + half.y + kScoreGap - kSlack;
        // How far the new number starts above the old one as it stands now, the smallest this gap
        // will be.
        const float over =
            at.y + ScorePopup::RiseAt(0.f) - (s.at.y + ScorePopup::RiseAt(s.progress));
        // How far the old number ends above the new one. If the old one is at 0.4 of its time, the
        // new one will have reached 0.6 when it finishes.
        const float under =
            s.at.y + ScorePopup::RiseAt(1.f) - (at.y + ScorePopup::RiseAt(1.f - s.progress));
        return over < need && under < need;
    };
    // The lowest clear place in the column at `x`, never below the one wanted: starting
    // just above a number in the way clears it for good, so rising past each in turn ends.
    const auto lowestClear = [&](float x) {
        float y = wanted.y;
        for (bool moved = true; moved;) {
            moved = false;
            for (const ShownScore& s : shownScores_)
                if (collides(s, {x, y})) {
                    // A collision means the gap was smaller than this, so y strictly rises.
                    // Another pass follows because the new height may run into a number already
                    // checked.
                    y = s.at.y + ScorePopup::RiseAt(s.progress) - ScorePopup::RiseAt(0.f) +
                        s.half.y + half.y + kScoreGap;
                    moved = true;
                }
        }
        return y;
    };

    float left = -std::numeric_limits<float>::infinity();
    float right = std::numeric_limits<float>::infinity();
    if (const engine::Camera* camera = engine::Camera::main()) {
        const engine::Rect view = camera->worldRect();
        // In a view narrower than the number, left would exceed right, which std::clamp does not
        // allow, so the limits stay infinite. A view from -3 to 3 with a half width of 0.5 gives
        // -2.5 to 2.5.
        if (view.width > 2.f * half.x) {
            left = view.x + half.x;
            right = view.x + view.width - half.x;
        }
    }
    const auto inside = [left, right](float x) { return std::clamp(x, left, right); };
    wanted.x = inside(wanted.x);
    engine::Vector2 best{wanted.x, lowestClear(wanted.x)};
    // Exact comparison works because lowestClear returns wanted.y untouched when nothing is in the
    // way.
    if (best.y == wanted.y) return best;

    // A nearer clear place beside a shown number, lifted as far as needed, is better; a
    // lift counts double, so that a number moves aside before it climbs.
    const auto costOf = [&wanted](engine::Vector2 at) {
        // A lift of 0.45 costs 0.81 and a sideways move of 0.65 costs 0.4225, so the sideways move
        // wins.
        const float dx = at.x - wanted.x, dy = 2.f * (at.y - wanted.y);
        return dx * dx + dy * dy;
    };
    float bestCost = costOf(best);
    for (const ShownScore& s : shownScores_) {
        const float step = s.half.x + half.x + kScoreGap;
        // Clamping to the view can push a candidate back over the number it was to avoid;
        // lowestClear then lifts it.
        for (const float x : {inside(s.at.x - step), inside(s.at.x + step)}) {
            // The sideways part alone is already no cheaper, and a lift could only add to it.
            if ((x - wanted.x) * (x - wanted.x) >= bestCost) continue;
            const engine::Vector2 at{x, lowestClear(x)};
            const float cost = costOf(at);
            if (cost < bestCost) {
                best = at;
                bestCost = cost;
            }
        }
    }
    return best;
}

void EffectController::ShowEffectNoMatch(Bubble* bubble) {
    if (!bubble) return;
    if (!effNoMatchInstance) {
        // Made on first use and then moved from bubble to bubble. If it is freed along with one,
        // Forget clears the pointer and the next call makes another.
        effNoMatchInstance = effNoMatch ? effNoMatch(thisT ? thisT : &transform()) : nullptr;
        if (!effNoMatchInstance) return;
        Link(effNoMatchInstance, this);
    }
    engine::Transform* holder = bubble->ball ? bubble->ball : &bubble->transform();
    effNoMatchInstance->transform.SetParent(holder, false);
    // The mark takes its place from its new holder, so whatever offset, turn or scale it had is
    // cleared.
    effNoMatchInstance->transform.SetLocalPosition({0.f, 0.f});
    effNoMatchInstance->transform.SetLocalRotation(0.f);
    effNoMatchInstance->transform.SetLocalScale(1.f);
    // Re-showing restarts its pulse.
    effNoMatchInstance->SetActive(false);
    effNoMatchInstance->SetActive(true);
    noMatchDue_.push_back(engine::Time::time() + kNoMatchTime);
}

void EffectController::SetObj(engine::GameObject* obj) {
    if (!obj) return;
    // Detached first, so that it no longer depends on the life of its former parent.
    obj->transform.SetParent(nullptr);
    if (PoolObj::instance)
        PoolObj::instance->SetObj(obj);
    else
        obj->SetActive(false);
    for (engine::Transform* child : obj->transform.children()) child->gameObject().SetActive(true);
}

void EffectController::Update() {
    // The small allowance keeps rounding from delaying an entry that falls due exactly now by a
    // frame.
    double now = engine::Time::time() + 1e-9;
    for (std::size_t i = 0; i < pending_.size();) {
        if (pending_[i].dueTime <= now) {
            // Copied because the erase below would leave a reference pointing at another entry.
            // The index stays put, as the next entry moves into this slot.
            Pending p = pending_[i];
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            GiveBack(p);
        } else {
            ++i;
        }
    }
    // Each showing's own wait hides the one mark; the first to run out wins.
    for (std::size_t i = 0; i < noMatchDue_.size();) {
        // Shown at 1.0 s and again at 1.3 s, the mark is hidden at 1.4 s; the second time, 1.7 s,
        // then finds it already hidden.
        if (noMatchDue_[i] <= now) {
            noMatchDue_.erase(noMatchDue_.begin() + static_cast<std::ptrdiff_t>(i));
            if (effNoMatchInstance) {
                effNoMatchInstance->SetActive(false);
                // Brought home so that it is not freed with the bubble while hidden.
                effNoMatchInstance->transform.SetParent(thisT ? thisT : &transform(), false);
            }
        } else {
            ++i;
        }
    }
}

std::size_t EffectController::IdleCount(EffectKey key) const {
    auto it = effDatas.find(Resolve(key));
    return it == effDatas.end() ? 0 : it->second.size();
}

// Counts every copy ever made; Forget does not lower it when one is freed.
std::size_t EffectController::CreatedCount(EffectKey key) const {
    auto it = created_.find(Resolve(key));
    return it == created_.end() ? 0 : it->second;
}

}  // namespace board
