// The boosters of GameController: what a rainbow, a shuriken or a fireball does where it
// lands, and the markers that preview it while the player aims one.
#include <algorithm>
#include <utility>

#include "base/EventTracking.h"
#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleEffect.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/MathUtils.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace board {
namespace {

using base::TypeAudio;

// The shuriken flies this many cells up its column at most, one cell per step.
constexpr int kShurikenReach = 6;
// Seconds between two cells of the flight. The first cell is struck without a wait, so a full path
// of six cells takes 5 x 0.1 = 0.5 seconds.
constexpr float kShurikenStep = 0.1f;
// A preview marker is drawn a little larger than the bubble it rings.
constexpr float kMarkerScale = 0.3f;
constexpr engine::Color kMarkerTint{1.f, 0.86f, 0.35f, 1.f};

bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// Kinds a rainbow takes the colour of.
bool IsRainbowColorKind(BubbleType t) {
    return t == BubbleType::Normal || t == BubbleType::DoubleNormal || t == BubbleType::Poison ||
           t == BubbleType::AddStep || t == BubbleType::AddStep5 || t == BubbleType::ChangeBubble2;
}

// Kinds a rainbow pops outright when they touch its landing cell outside the colour
// groups: the coloured kinds but the shielded double, and the colour-changing bubble.
bool IsRainbowPopKind(BubbleType t) {
    return (IsColorBubble(t) && t != BubbleType::DoubleNormal) || t == BubbleType::ChangeBubble2;
}

// Decides how SetSelectedFireball marks a bubble: these kinds get a marker on each of their cells
// in range, other kinds a single one on their main cell.
bool ShowsMarkerPerCell(BubbleType t) {
    return t == BubbleType::Big3Buddy || t == BubbleType::Big7Buddy || t == BubbleType::Ice3 ||
           t == BubbleType::Ice7;
}

}  // namespace

// The empty view returned for other bullets is what ReportBoosterUse tests to log nothing. The
// names are literals, so the view stays valid after the return.
std::string_view GameController::BoosterName(BulletType type) {
    switch (type) {
        case BulletType::Rainbow:
            return "rainbow";
        case BulletType::Shuriken:
            return "shuriken";
        case BulletType::Fireball:
            return "fireball";
        default:
            return {};
    }
}

void GameController::ReportBoosterUse(BulletType type) {
    const std::string_view name = BoosterName(type);
    if (name.empty()) return;
    base::EventTracking::LogEventUseBooster(mapID, std::string(name));
    if (onUseBooster) onUseBooster(mapID, name);
}

// Flood fill over Active bubbles of one colour. It appends to out without clearing it, so several
// calls can build one list. An empty start cell still spreads to its neighbours, which is how a
// landing cell is searched; a start cell held by a bubble of another colour or status adds
// nothing.
void GameController::CollectColorGroup(Vec2 from, BubbleColor color, bool goldJoins,
                                       std::vector<Bubble*>& out) {
    if (!InGrid(from.R, from.C)) return;
    // A cell counts as visited when stamp_ holds this call's stamp, so marks of earlier searches
    // need no wiping. The stack is a shared member, so one search must end before the next begins.
    const std::uint32_t stamp = NewStamp();
    searchStack_.clear();
    auto visit = [&](Vec2 n) {
        if (!grid.InBounds(n.R, n.C) || stamp_(n.R, n.C) == stamp) return;
        Bubble* b = grid(n.R, n.C);
        if (!b || b->status != BubbleStatus::Active) return;
        const bool gold = b->type == BubbleType::Gold;
        // Gold is let in by goldJoins alone, whatever its colour; other bubbles must match the
        // colour.
        if (gold ? !goldJoins : b->data.color != color) return;
        stamp_(n.R, n.C) = stamp;
        // A bubble covering several cells is met once per cell, and out may hold it from an
        // earlier call. Its further cells are still searched from, so the group can spread past
        // each side of a large bubble.
        if (!Contains(out, b)) out.push_back(b);
        // Gold is the edge of a group: it joins, but nothing is reached through it.
        if (!gold) searchStack_.push_back(n);
    };
    stamp_(from.R, from.C) = stamp;
    if (Bubble* start = grid(from.R, from.C);
        start && start->status == BubbleStatus::Active && start->data.color == color) {
        if (!Contains(out, start)) out.push_back(start);
    } else if (start) {
        return;
    }
    searchStack_.push_back(from);
    while (!searchStack_.empty()) {
        const Vec2 at = searchStack_.back();
        searchStack_.pop_back();
        for (int i = 0; i < 6; ++i) visit(MathUtils::Neighbour(at, i));
    }
}

// --- the rainbow ---------------------------------------------------------------------

void GameController::RainbowBoosterHandle(Vec2 cell, bool& shootSucces,
                                          const BubbleData& bulletData) {
    (void)bulletData;
    // Works in three passes: the neighbouring colours are matched, neighbours outside those groups
    // pop or change, and CheckNearBubble lets the rest react. The neighbours are read afresh for
    // each pass, because the one before may have emptied cells.
    base::PlaySound(TypeAudio::Eff_Rainbow);
    if (effectController && InGrid(cell.R, cell.C))
        effectController->ShowEffect(BubbleType::Artist, BubbleColor::None,
                                     GetWorldPos(cell.R, cell.C));

    // The colours it takes: one record per (kind, colour) among its neighbours.
    std::vector<BubbleData> records;
    for (const Bubble* b : GetListBubblesNearCell(cell)) {
        if (!IsRainbowColorKind(b->type)) continue;
        const bool seen = std::any_of(records.begin(), records.end(), [&](const BubbleData& d) {
            return d.type == b->type && d.color == b->data.color;
        });
        if (!seen) {
            BubbleData record = b->data;
            // The bubble's own type replaces the one in its data, so the duplicate test compares
            // the same kind that was stored. Two red Normal neighbours and a red Poison one give
            // two records.
            record.type = b->type;
            records.push_back(record);
        }
    }

    // Each colour's group as the matching sees it from the empty landing cell; then what
    // touches the landing cell outside that group reacts.
    std::vector<std::vector<Bubble*>> groups(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The group is noted before CheckSimilarBubbles acts on the same record, since matched
        // bubbles may be off the grid afterwards. The second loop uses these pointers for
        // comparison only.
        CollectColorGroup(cell, records[i].color, true, groups[i]);
        CheckSimilarBubbles(cell, records[i], shootSucces);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::vector<Bubble*>& group = groups[i];
        // A group of one is no match. Emptying it makes that lone bubble count as outside the
        // group, so it can pop below.
        if (group.size() <= 1) group.clear();
        // A shielded double takes part in the matching, but its record sets off no reaction among
        // the other neighbours.
        if (records[i].type == BubbleType::DoubleNormal) continue;
        for (Bubble* n : GetListBubblesNearCell(cell)) {
            if (Contains(group, n) || !IsOnBoard(n)) continue;
            if (IsRainbowPopKind(n->type)) {
                PopAndRemove({n->row, n->col});
            } else if (n->type == BubbleType::Cloud) {
                SwitchItem(n->row, n->col, BubbleType::Normal, CloudColorFor(cell));
            }
        }
    }

    // What is left around the landing cell reacts as touched and starts the chain.
    ClearVisited();
    const std::vector<Bubble*> chain = GetListBubblesNearCell(cell, 0);
    CheckNearBubble(cell, chain, false, shootSucces, false, true, false, BulletType::Rainbow,
                    BubbleColor::None);
    base::GameDefine::NUMBER_SUCCESS = 0;
    fireSpecial = true;
}

// --- the shuriken --------------------------------------------------------------------

void GameController::ShurikenBoosterHandle(Vec2 cell) {
    // Rows count down to 0 and the landing cell itself is left out. From row 9 the path is rows 8
    // to 3; from row 4 it is rows 3 to 0, four cells.
    std::vector<Vec2> path;
    for (std::int32_t r = cell.R - 1; r >= 0 && cell.R - r <= kShurikenReach; --r)
        path.push_back({r, cell.C});
    // A landing in row 0 has nothing above it, so the shot is ended here instead of by the
    // routine.
    if (path.empty()) {
        FinishShoot(0.f, cell);
        return;
    }
    // Raised before the routine starts and lowered when it is done; the two must stay paired.
    ++pendingTimers_;
    StartCoroutine(ShurikenRoutine(cell, std::move(path)));
}

engine::Routine GameController::ShurikenRoutine(Vec2 cell, std::vector<Vec2> path) {
    // Without a pool object or sprite the strikes and their timing stay the same; just the picture
    // is missing.
    engine::GameObject* shuriken =
        PoolObj::instance ? PoolObj::instance->GetObj(PoolItem::ShurikenEffect) : nullptr;
    engine::SpriteRenderer* sprite =
        shuriken ? shuriken->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    if (shuriken) shuriken->transform.SetParent(&transform(), false);
    if (sprite) sprite->SetSortingLayer("Effect");

    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) co_await engine::WaitForSeconds{kShurikenStep};
        const Vec2 at = path[i];
        if (!InGrid(at.R, at.C)) continue;
        // Read after the wait, because an earlier strike may have emptied this cell.
        Bubble* b = grid(at.R, at.C);
        if (shuriken) {
            engine::Vector2 local = localPos(at.R, at.C);
            // In this mode the position is turned about the centre as well. A bubble over several
            // cells is met at the position worked out from its type and main cell, not at the
            // crossed cell.
            if (base::GameManager::eMode == base::ModeGame::Buddy_Middle) {
                if (b && CellsCovered(b->type) > 1) local = GetLocalPos(b->type, b->row, b->col);
                local = TurnAboutCenter(local);
            }
            shuriken->transform.SetLocalPosition(local);
        }
        if (!b || BubbleEffect::IsProtected(b->type)) continue;
        if (IsSpecialBubble(b->type)) {
            // A local copy, so whatever CheckNearBubble writes to it does not reach shootSuccess.
            bool success = shootSuccess;
            CheckNearBubble(cell, {b}, false, success, false, true, false, BulletType::Shuriken,
                            BubbleColor::None);
        } else {
            PopAndRemove({b->row, b->col});
        }
        ++exclamationBubbleCount;
    }

    if (shuriken) {
        // Layer and parent are put back before the return, since the pool can hand the same object
        // out again.
        if (sprite) sprite->SetSortingLayer("Default");
        shuriken->transform.SetParent(nullptr);
        GiveBackFx(shuriken);
    }
    --pendingTimers_;
    // A chain set off on the way has asked for the end after its handlers already.
    FinishShoot(0.f, cell);
}

// --- the fireball --------------------------------------------------------------------

void GameController::FireballBoosterHandle(std::int32_t r, std::int32_t c) {
    ShakeCamera();
    base::PlaySound(TypeAudio::Eff_FireBreak);

    // Targets are gathered before anything is destroyed, so the blast covers the board as it was
    // at impact. A bubble over several cells can be listed more than once.
    std::vector<Bubble*> hits;
    for (std::size_t i = 0; i < BubbleEffect::lr_FireBomb.size(); ++i) {
        const Vec2 at = BubbleEffect::TwoRingCell(r, c, i);
        Bubble* b = At(at.R, at.C);
        if (b && !BubbleEffect::IsProtected(b->type)) hits.push_back(b);
    }
    bool success = shootSuccess;
    CheckNearBubble({r, c}, hits, false, success, false, true, false, BulletType::Fireball,
                    BubbleColor::None);
    // Specials were left to the chain above. IsOnBoard skips what that chain has removed, and also
    // the repeated entries of a large bubble that has just popped.
    for (Bubble* b : hits)
        if (IsOnBoard(b) && !IsSpecialBubble(b->type)) PopAndRemove({b->row, b->col});

    if (effectController && InGrid(r, c))
        effectController->ShowEffect(BubbleType::Fire, BubbleColor::None, GetWorldPos(r, c));
}

// --- previews ------------------------------------------------------------------------

engine::GameObject* GameController::TakeMarker(Vec2 cell, Bubble* owner) {
    // With an owner the marker hangs on the bubble and is kept in its borderRotate; without one it
    // hangs on the board and the caller must keep the pointer to give it back. Callers must accept
    // null, as when there is no pool or the cell is outside the grid.
    if (!PoolObj::instance || !InGrid(cell.R, cell.C)) return nullptr;
    engine::GameObject* marker = PoolObj::instance->GetObj(PoolItem::RotateBorder);
    if (!marker) return nullptr;
    marker->transform.SetParent(owner ? &owner->transform() : &transform(), false);
    marker->transform.SetLocalScale(kMarkerScale);
    marker->transform.SetPosition(GetWorldPos(cell.R, cell.C));
    if (auto* sprite = marker->GetComponentInChildren<engine::SpriteRenderer>(true)) {
        sprite->SetSortingLayer("Effect");
        sprite->color = kMarkerTint;
    }
    if (owner) owner->borderRotate.push_back(marker);
    // The flag tells the two resets apart: ResetSelectedBubbles forgets the attached entries,
    // ResetSelectedShuriken the others.
    markedCells_.push_back({cell, owner != nullptr});
    return marker;
}

std::vector<Vec2> GameController::SelectedCells() const {
    std::vector<Vec2> out;
    out.reserve(markedCells_.size());
    for (const MarkedCell& m : markedCells_) out.push_back(m.cell);
    return out;
}

// Previews the groups by searching from each neighbour's own cell, with gold left out. It clears
// the list but not the markers, which stay until ResetSelectedBubbles.
void GameController::SetSelectedRainBow(Vec2 cell) {
    listBubblesRainbow.clear();
    for (Bubble* n : GetListBubblesNearCell(cell)) {
        if (Contains(listBubblesRainbow, n)) continue;
        const BubbleType t = n->type;
        if (!IsRainbowColorKind(t) && t != BubbleType::BubbleAddBubble2) continue;
        CollectColorGroup({n->row, n->col}, n->data.color, false, listBubblesRainbow);
        // The search adds nothing when this neighbour is not Active, yet the neighbour itself is
        // still marked.
        if (!Contains(listBubblesRainbow, n)) listBubblesRainbow.push_back(n);
    }
    for (Bubble* b : listBubblesRainbow)
        if (b->borderRotate.empty()) TakeMarker({b->row, b->col}, b);
}

// Uses the same cells and the same protected test as FireballBoosterHandle, so change both
// together. Kinds marked per cell are not checked for existing markers, so ResetSelectedBubbles
// has to come before a new preview.
void GameController::SetSelectedFireball(Vec2 cell) {
    for (std::size_t i = 0; i < BubbleEffect::lr_FireBomb.size(); ++i) {
        const Vec2 at = BubbleEffect::TwoRingCell(cell.R, cell.C, i);
        Bubble* b = At(at.R, at.C);
        if (!b || BubbleEffect::IsProtected(b->type)) continue;
        if (ShowsMarkerPerCell(b->type))
            TakeMarker(at, b);
        else if (b->borderRotate.empty())
            // A smaller group bubble shows one marker however many of its cells are in range.
            TakeMarker({b->row, b->col}, b);
    }
}

void GameController::SetSelectedShuriken(Vec2 cell) {
    ResetSelectedShuriken();
    // Same bounds as the path in ShurikenBoosterHandle; they must agree for the preview to show
    // the real flight.
    for (std::int32_t r = cell.R - 1; r >= 0 && cell.R - r <= kShurikenReach; --r) {
        const Bubble* b = At(r, cell.C);
        if (!b || BubbleEffect::IsProtected(b->type)) continue;
        if (engine::GameObject* marker = TakeMarker({r, cell.C}, nullptr))
            listObjBoostSelected.push_back(marker);
    }
}

void GameController::ResetSelectedBubbles() {
    for (Bubble* b : grid.cells())
        if (b && !b->borderRotate.empty()) b->RemoveBorderRotate();
    listBubblesRainbow.clear();
    std::erase_if(markedCells_, [](const MarkedCell& m) { return m.attached; });
}

// Returns the markers that no bubble owns. They are taken off the board first, and merely hidden
// when there is no pool to take them.
void GameController::ResetSelectedShuriken() {
    for (engine::GameObject* marker : listObjBoostSelected) {
        marker->transform.SetParent(nullptr);
        if (PoolObj::instance)
            PoolObj::instance->SetObj(marker);
        else
            marker->SetActive(false);
    }
    listObjBoostSelected.clear();
    std::erase_if(markedCells_, [](const MarkedCell& m) { return !m.attached; });
}

}  // namespace board
