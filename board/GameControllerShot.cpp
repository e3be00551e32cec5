// The shot of GameController: placing the landed bubble, the landing check, matching,
// the pop schedule in rings, the reactions of the touched neighbours and the chain of
// special bubbles with its timed handlers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleEffect.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/MathUtils.h"
#include "board/SwingTopController.h"
#include "board/pools/EffectController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"

namespace board {
namespace {

using base::TypeAudio;

// A wave of the chain fires this much after the previous one.
constexpr float kWaveDelay = 0.1f;
// The end of the shot follows the last handler by this much.
constexpr float kFinishMargin = 0.15f;
// With one touched cloud, CheckNearBubble hands FinishShoot 0.3 + 0.15 = 0.45 s, so this check at
// 0.35 s comes before it. Raising it past 0.45 would turn that order round.
constexpr float kCloudCheckDelay = 0.35f;
constexpr float kCloudFinishStep = 0.3f;
constexpr float kIceIdleDelay = 0.5f;

// Compares addresses, so two bubbles of equal kind and colour are still different entries.
bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The two lists must be different objects, because a vector may not insert a range of itself.
// Growth can move the storage of the target, so callers hold indices into it across the call, as
// RunChain does.
void Append(std::vector<Bubble*>& to, const std::vector<Bubble*>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Gap after a ring, given how many rings came before it.
float RingGap(std::int32_t k) {
    // The gap shrinks by one step per earlier ring and is held at two thirds of the full delay.
    // With a delay of 0.12 and a step of 0.01, for example, the gaps would run 0.12, 0.11, 0.10,
    // 0.09, 0.08 and then stay at 0.08.
    return std::max(base::GameDefine::DELAY_EFFECT_BUBBLE / 1.5f,
                    base::GameDefine::DELAY_EFFECT_BUBBLE -
                        base::GameDefine::DELAY_EFFECT_BUBBLE_REDUCE_STEP * static_cast<float>(k));
}

}  // namespace

// --- observers and small steps -----------------------------------------------------

void GameController::Report(BoardEvent::Kind kind, Vec2 cell, BubbleType type, BubbleColor color) {
    if (onBoardEvent) onBoardEvent(BoardEvent{kind, cell, type, color, engine::Time::time()});
}

// The cell is passed apart from the bubble because the bubble may already be out of the grid, as
// it is in PopAndRemove. Kind and colour are read from the bubble now, so call this before either
// is overwritten.
void GameController::Report(BoardEvent::Kind kind, const Bubble& bubble, Vec2 cell) {
    Report(kind, cell, bubble.type, bubble.data.color);
}

// Being active is not enough, since a pooled bubble can be active again elsewhere; the grid must
// also hold this very object at its own cell. Code that kept a pointer across a wait calls this
// first, and where the kind matters it compares the kind as well, because SwitchItem changes a
// bubble in place.
bool GameController::IsOnBoard(const Bubble* b) const {
    return b && b->status == BubbleStatus::Active && At(b->row, b->col) == b;
}

// The event's ordinary type and colour are the new ones, and the old pair goes into the from
// fields. The caller must save the old pair before it overwrites the bubble.
void GameController::ReportChange(Vec2 cell, BubbleType fromType, BubbleColor fromColor,
                                  BubbleType toType, BubbleColor toColor) {
    if (!onBoardEvent) return;
    BoardEvent e{BoardEvent::Kind::Change, cell, toType, toColor, engine::Time::time()};
    e.fromType = fromType;
    e.fromColor = fromColor;
    onBoardEvent(e);
}

void GameController::ReportValue(BoardEvent::Kind kind, const Bubble& bubble) {
    if (!onBoardEvent) return;
    BoardEvent e{kind, {bubble.row, bubble.col}, bubble.type, bubble.data.color,
                 engine::Time::time()};
    // The count is cut to a whole number. Callers lower valueBad first, so the event carries what
    // is left: a hit on 2 reports 1.
    e.value = static_cast<std::int32_t>(bubble.data.valueBad);
    onBoardEvent(e);
}

// Leaves the grid alone: emptying the cells is the caller's task. The report goes out before
// Effect so that it describes the bubble as it was before the pop began.
void GameController::PopBubble(Bubble* bubble, Vec2 cell) {
    if (!bubble) return;
    Report(BoardEvent::Kind::Pop, *bubble, cell);
    bubble->Effect(false, 0);
}

bool GameController::PopAndRemove(Vec2 cell) {
    Bubble* b = At(cell.R, cell.C);
    if (!b) return false;
    // Any cell of a bubble that covers several may be passed in, but the pop is reported at the
    // bubble's own row and column. They are copied before the removal so the report does not
    // depend on what that does to the bubble.
    const Vec2 main{b->row, b->col};
    RemoveBubble(cell.R, cell.C, true);
    PopBubble(b, main);
    return true;
}

// A search marks a cell by writing its number there, so starting a new search needs no clearing:
// marks of older searches simply differ. The marks are rebuilt when the grid has changed size.
// Taking a new stamp ends the previous search, so two cannot be interleaved.
std::uint32_t GameController::NewStamp() {
    if (stamp_.rows() != row || stamp_.cols() != col) {
        stamp_ = Grid2D<std::uint32_t>(row, col, 0u);
        stampId_ = 0;
    }
    // After 4294967295 the counter wraps to 0, the value of an unmarked cell. The marks are wiped
    // and numbering restarts at 1, otherwise untouched cells or very old marks would look visited.
    if (++stampId_ == 0) {
        stamp_.Fill(0u);
        stampId_ = 1;
    }
    return stampId_;
}

void GameController::CheckTop(std::int32_t r, std::int32_t c, bool isInsert) {
    if (base::GameManager::eMode != base::ModeGame::Pop_The_Top || r != 0) return;
    SwingTopController* line = SwingTopController::Instance;
    if (!line) return;
    if (isInsert)
        line->InsertTop(c);
    else
        line->HitTop(c);
}

// Collects the row's bubbles for the chain and gives them their wave. Marking each as visited
// keeps a bubble that covers two cells of the row from being listed twice, and leaves out those an
// earlier step has marked. The inFlashList mark is what silences an Artist in RunChain and
// FireHandler.
std::vector<Bubble*> GameController::GetListFlashBubble(std::int32_t r, std::int32_t idHandle) {
    std::vector<Bubble*> out;
    if (r < 0 || r >= row) return out;
    for (std::int32_t c = 0; c < col; ++c) {
        Bubble* b = grid(r, c);
        if (!b || b->visited) continue;
        b->visited = true;
        b->idHandle = idHandle;
        b->inFlashList = true;
        out.push_back(b);
    }
    return out;
}

// --- kind changes --------------------------------------------------------------------

void GameController::SwitchItem(std::int32_t r, std::int32_t c, BubbleType newType,
                                BubbleColor newColor) {
    // The kind changes inside the same Bubble object, so pointers held by neighbour lists and
    // pending schedules stay valid but may now point to another kind. That is why their users
    // compare the type before acting.
    Bubble* b = At(r, c);
    if (!b) {
        engine::Log::Error("Error SwitchItem : Empty Grid");
        return;
    }
    // The old kind, colour and main cell are saved first, since they are needed after the
    // overwrite: to free the old cells, to compare sizes and to report the change.
    const BubbleType old = b->type;
    const BubbleColor oldColor = b->data.color;
    const Vec2 main{b->row, b->col};
    switch (old) {
        case BubbleType::DoubleNormal:
            base::PlaySound(TypeAudio::Eff_DoubleNormalBreak);
            break;
        case BubbleType::IceBuddy:
            if (effectController) effectController->ShowEffect(old, oldColor, b->Pos());
            base::PlaySound(TypeAudio::Eff_IceBuddy);
            break;
        case BubbleType::Ice:
        case BubbleType::IceToxin:
            if (effectController) effectController->ShowEffect(old, oldColor, b->Pos());
            base::PlaySound(TypeAudio::Eff_IceBreak);
            break;
        case BubbleType::Cloud:
            if (effectController)
                effectController->ShowEffect(BubbleType::Cloud, BubbleColor::None, b->Pos(),
                                             &b->transform());
            break;
        case BubbleType::Random:
            if (effectController) effectController->ShowEffect(old, oldColor, b->Pos());
            base::PlaySound(TypeAudio::Eff_RandomBubble);
            break;
        default:
            break;
    }

    b->RemoveAll();
    const BubbleData& entry = bubbleManager->GetData(newType, newColor);

    // The per-kind lists and the group cells follow the new kind.
    LeaveKindLists(b);
    // The old cells are freed before the new ones are claimed. In the other order the bubble would
    // find its own cells occupied and then lose them here. The pointer comparison spares cells
    // that belong to another bubble.
    for (const Vec2& g : MathUtils::GetRef(old, main.R, main.C))
        if (grid.InBounds(g.R, g.C) && grid(g.R, g.C) == b) grid(g.R, g.C) = nullptr;

    b->SetSpriteData(entry);
    // Claims empty cells only, so a kind that covers more cells does not overwrite a neighbour
    // standing in one of them.
    for (const Vec2& g : MathUtils::GetRef(entry.type, main.R, main.C))
        if (grid.InBounds(g.R, g.C) && !grid(g.R, g.C)) grid(g.R, g.C) = b;
    // The drawing position depends on the kind, so it is set again when the number of covered
    // cells changes. A change between kinds of equal size leaves the bubble where it is drawn.
    if (CellsCovered(old) != CellsCovered(entry.type)) {
        const engine::Vector2 pos = GetLocalPos(entry.type, main.R, main.C);
        b->SetLocalPos(pos.x, pos.y);
    }

    JoinKindLists(b, entry.type);
    switch (entry.type) {
        case BubbleType::Buddy:
            b->InitBuddyColor();
            break;
        case BubbleType::Poison:
            b->AddChildObject(PoolItem::NumberNegative, {-0.025f, 0.f});
            break;
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
            b->AddChildObject(PoolItem::NumberPositive, {-0.025f, 0.f});
            break;
        case BubbleType::BubbleAddBubble2:
            b->InitAddBubbleColor();
            break;
        case BubbleType::Plaster:
            // It grows in first; the count shows once it sits.
            b->AddChildObject(PoolItem::NumberPlaster, {0.f, -0.06f});
            if (b->childObject) b->childObject->SetActive(false);
            b->PlayDecorationAnim("Appear", false, 2.f);
            StartCoroutine(PlasterAppearRoutine(b));
            break;
        default:
            break;
    }
    b->SetLayer(entry.layer);
    b->allowForce = entry.allowForce;
    b->SetBubbleType(entry.type);
    // Reported once the cells, lists and type are all those of the new kind, so a listener that
    // looks at the board sees the finished change. The game-over check below also needs the
    // FlyBuddy to be gone already.
    ReportChange(main, old, oldColor, entry.type, entry.color);

    if (old == BubbleType::FlyBuddy) CheckGameOver(true);
}

// --- the shot ------------------------------------------------------------------------

void GameController::InsertBullet(BulletType bulletType, Vec2 cell, const BubbleData& bulletData,
                                  engine::Vector2 lastDirect, engine::Vector2 lastPos) {
    (void)lastPos;
    // A new shot: the launcher holds an ordinary bubble again, nothing has matched yet.
    if (launcher) launcher->ResetLoadedBulletType();
    // These resets stand before the booster branch because a booster shot goes through them too,
    // and the Rainbow handler is handed shootSuccess to write to.
    shotType_ = bulletData.type;
    shotColor_ = bulletData.color;
    shootSuccess = false;
    fireSpecial = false;
    onEffectSimilar = false;
    finishedShoot = false;

    // Boosters never enter the grid.
    if (bulletType != BulletType::Normal) {
        switch (bulletType) {
            case BulletType::Rainbow:
                RainbowBoosterHandle(cell, shootSuccess, bulletData);
                break;
            case BulletType::Shuriken:
                ShurikenBoosterHandle(cell);
                break;
            case BulletType::Fireball:
                FireballBoosterHandle(cell.R, cell.C);
                break;
            default:
                // Nothing else resolves such a shot; the turn must still end.
                FinishShoot(0.f, cell);
                break;
        }
        // Then the use is logged (analytics) and told to the listener.
        ReportBoosterUse(bulletType);
        UpdatePlasterBubbles();
        return;
    }

    // The bubble takes its landing cell.
    if (!InGrid(cell.R, cell.C)) {
        engine::Log::Error("InsertBullet: landing cell (" + std::to_string(cell.R) + ", " +
                           std::to_string(cell.C) + ") lies outside the grid");
        FinishShoot(0.f, cell);
        return;
    }
    // An Air left in the landing cell bursts as the flight through it would have made it.
    if (Bubble* present = At(cell.R, cell.C); present && present->type == BubbleType::Air)
        PopAndRemove(cell);
    // Insert tells through this flag whether the bubble was placed. Matching and neighbour
    // reactions start from that bubble, so a refused insert ends the shot at once.
    bool inserted = false;
    Insert(cell.R, cell.C, bulletData.ID, true, &inserted, false);
    if (!inserted) {
        FinishShoot(0.f, cell);
        return;
    }

    // Its neighbours jiggle away from the impact.
    if (launcher) launcher->AddForce(cell, GetDirect(lastDirect));

    // The neighbours it touched, as they were on landing.
    ClearVisited();
    // Taken before anything pops, so CheckNearBubble later works from what was touched on landing
    // and not from what the match left over. The old visited marks must be cleared first. Wave 0
    // makes the specials in this list the start of the chain.
    listNearInsert = GetListBubblesNearCell(cell, 0);

    // A bog beside the landing cell may take the shot before anything matches.
    isHaveBog = false;
    isHavePollute = false;
    isHaveBog2 = false;
    LandingCheck(cell);
    if (isHaveBog) return;

    // Its colour group pops; touched neighbours react and special bubbles chain.
    CheckSimilarBubbles(cell, bulletData, shootSuccess);
    // If the shot is still in its cell after matching, the mark keeps a Flash sweep of its row
    // from listing it.
    if (Bubble* shot = At(cell.R, cell.C)) shot->visited = true;
    CheckNearBubble(cell, listNearInsert, false, shootSuccess, true, true, false, bulletType,
                    bulletData.color);

    // A shot that matched nothing may be polluted or swallowed. Both checks run: a
    // swallow leaves the pollute step an empty cell.
    if (!shootSuccess) {
        const bool polluted = CheckPolluteBubble(cell);
        const bool swallowed = CheckBog2Bubble(cell);
        if (polluted || swallowed) return;
    }

    // Still nothing: the no-match mark, and the plaster counts down.
    if (Bubble* shot = At(cell.R, cell.C); shot && effectController)
        effectController->ShowEffectNoMatch(shot);
    UpdatePlasterBubbles();
}

// The order sets the priority. A special neighbour ends the check before an Air is popped or a Bog
// asked, leaving the shot to the chain. Otherwise touched Airs burst, and then a FlyBuddy keeps a
// Bog from taking the shot.
void GameController::LandingCheck(Vec2 cell) {
    for (const Bubble* b : listNearInsert)
        if (IsSpecialBubble(b->type)) return;
    for (auto it = listNearInsert.begin(); it != listNearInsert.end();) {
        Bubble* b = *it;
        if (b->type != BubbleType::Air || !IsOnBoard(b)) {
            ++it;
            continue;
        }
        const Vec2 at{b->row, b->col};
        RemoveBubble(at.R, at.C, true);
        PopBubble(b, at);
        // Gone to the pool: later steps must not see it.
        it = listNearInsert.erase(it);
    }
    for (const Bubble* b : listNearInsert)
        if (b->type == BubbleType::FlyBuddy) return;
    // The first Bog in the list decides alone: the return follows whether or not it took the shot,
    // so a second one is not asked.
    for (Bubble* b : listNearInsert) {
        if (b->type != BubbleType::Bog) continue;
        if (CheckBogBubble(b, cell)) isHaveBog = true;
        return;
    }
}

// --- matching ------------------------------------------------------------------------

bool GameController::CheckSimilarBubbles(Vec2 cell, const BubbleData& bubbleData, bool& success) {
    // Flood fill from the cell by colour, with one entry per cell, so a bubble covering three
    // cells can appear three times. The cell itself may be empty; the fill still starts there, and
    // the thresholds below allow for the missing bubble.
    if (!InGrid(cell.R, cell.C)) return false;
    const std::uint32_t stamp = NewStamp();
    std::vector<PopEntry> group;
    stamp_(cell.R, cell.C) = stamp;
    Bubble* start = grid(cell.R, cell.C);
    if (start) group.push_back({start, cell, start->type});

    // Depth first in neighbour order; a Gold joins but the fill does not pass it.
    searchStack_.clear();
    searchNext_.clear();
    searchStack_.push_back(cell);
    searchNext_.push_back(0);
    while (!searchStack_.empty()) {
        // Two parallel stacks replace recursion: one holds the cell, the other the next of its six
        // directions to try. At 6 the cell is used up and the search steps back. Both must be
        // pushed and popped together.
        const std::size_t top = searchStack_.size() - 1;
        if (searchNext_[top] == 6) {
            searchStack_.pop_back();
            searchNext_.pop_back();
            continue;
        }
        const Vec2 n = MathUtils::Neighbour(searchStack_[top], searchNext_[top]++);
        // The mark belongs to the cell, not to the bubble. A cell of the wrong colour is left
        // unmarked and may be looked at again from another side, which changes nothing.
        if (!grid.InBounds(n.R, n.C) || stamp_(n.R, n.C) == stamp) continue;
        Bubble* b = grid(n.R, n.C);
        if (!b || b->status != BubbleStatus::Active) continue;
        const bool gold = b->type == BubbleType::Gold;
        if (!gold && b->data.color != bubbleData.color) continue;
        stamp_(n.R, n.C) = stamp;
        group.push_back({b, n, b->type});
        if (!gold) {
            searchStack_.push_back(n);
            searchNext_.push_back(0);
        }
    }

    const auto n = static_cast<std::int32_t>(group.size());
    const auto g = static_cast<std::int32_t>(std::count_if(
        group.begin(), group.end(), [](const PopEntry& e) { return e.kind == BubbleType::Gold; }));
    // Adds the coloured cells other than the shot and leaves Golds out: the shot, two matches and
    // a Gold give 4 - 1 - 1 = 2. It stands before the size test, so a pair that does not pop adds
    // 1 as well.
    if (bubbleData.type == BubbleType::Normal) exclamationBubbleCount += n - g - 1;
    // Golds do not help to reach the minimum: the shot, one match and a Gold give 3 - 1 = 2 and
    // fail. When the start cell is empty, two coloured cells are enough.
    if (n - g < (start ? 3 : 2)) return false;
    // A group bubble counts once however many of its cells joined.
    std::int32_t m = n;
    if (n > 2) {
        std::vector<const Bubble*> seen;
        for (const PopEntry& e : group) {
            if (!IsGroupColorBubble(e.kind) ||
                std::find(seen.begin(), seen.end(), e.bubble) != seen.end())
                continue;
            seen.push_back(e.bubble);
            // Brings a bubble's cells down to one: 7 - 6 for a Color7, 3 - 2 for the other group
            // kinds. A shot touching one three-cell bubble has n = 4, which passes the first test,
            // but m = 4 - 2 = 2, so it does not pop.
            m -= e.kind == BubbleType::Color7 ? 6 : 2;
        }
    }
    if (start && m <= 2) return false;

    success = true;
    // The combo can rise from 5 to 6 and then stays there.
    if (base::GameDefine::NUMBER_SUCCESS <= 5) ++base::GameDefine::NUMBER_SUCCESS;
    // The group is moved away here, so the count below comes from n, taken earlier. It counts
    // cells, Golds included.
    EffectListSimilar(std::move(group));
    normalBubblesCount = n;
    return true;
}

// --- the pop schedule ----------------------------------------------------------------

void GameController::EffectListSimilar(std::vector<PopEntry> list) {
    // Works in two steps: the grid is emptied and the changes are booked now, while pops and kind
    // changes are shown later, ring by ring. Code that runs right after this call already sees the
    // group's cells empty, although the bubbles are still drawn.
    if (list.empty()) return;
    PopSchedule schedule;
    schedule.entries = std::move(list);
    std::vector<PopEntry>& entries = schedule.entries;

    // Rings by distance from the first entry; a bubble listed for several cells pops once,
    // with its nearest cell.
    const Vec2 origin = entries.front().cell;
    // The distance is the larger of the row and column differences, not a count of steps between
    // neighbours. From (4, 5), the cell (6, 4) gets max(2, 1) = 2.
    for (PopEntry& e : entries)
        e.distance = std::max(std::abs(e.cell.R - origin.R), std::abs(e.cell.C - origin.C));
    // On equal distance the earlier entry wins, so exactly one entry per bubble pops. A bubble
    // with distances 2, 1, 1 pops with the second entry. This must run before the sort, since it
    // relies on the order in which the fill found the cells.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bool nearest = true;
        for (std::size_t j = 0; j < entries.size() && nearest; ++j) {
            if (j == i || entries[j].bubble != entries[i].bubble) continue;
            if (entries[j].distance < entries[i].distance ||
                (entries[j].distance == entries[i].distance && j < i))
                nearest = false;
        }
        entries[i].pops = nearest;
    }

    // The colour the touched neighbours take: the member's own, or the group's for a Gold.
    BubbleColor groupColor = BubbleColor::None;
    for (const PopEntry& e : entries)
        if (e.kind != BubbleType::Gold) {
            groupColor = e.bubble->data.color;
            break;
        }

    // At once: take the changing neighbours, spend gold hits, empty the cells.
    std::vector<Bubble*> taken;
    std::vector<Bubble*> removed;
    for (PopEntry& e : entries) {
        // A DoubleNormal keeps its cell and becomes a Normal when its ring is due, so nothing is
        // removed for it here, and it takes no neighbours.
        if (e.kind == BubbleType::DoubleNormal) continue;
        e.firstChange = static_cast<std::uint32_t>(schedule.changes.size());
        const BubbleColor color = e.kind == BubbleType::Gold ? groupColor : e.bubble->data.color;
        for (int i = 0; i < 6; ++i) {
            const Vec2 nc = MathUtils::Neighbour(e.cell, i);
            Bubble* nb = At(nc.R, nc.C);
            // A neighbour touching several members is booked once, by the first in the list, and
            // takes its colour from that one. Booking it twice would let two entries compete for
            // one change.
            if (!nb || Contains(taken, nb)) continue;
            const bool breaks = IsBubbleBreakToBubble(nb->type);
            if (!breaks && nb->type != BubbleType::Cloud) continue;
            taken.push_back(nb);
            if (breaks) nb->preSwitchColor = color;
            schedule.changes.push_back({nb, nb->type});
        }
        e.changeCount = static_cast<std::uint32_t>(schedule.changes.size()) - e.firstChange;

        // A Gold at 2 drops to 1 and stays in its cell; one at 1 drops to 0 and goes with the
        // group. One already at 0 is removed without a hit report.
        if (e.kind == BubbleType::Gold && e.bubble->data.valueBad > 0.f) {
            e.bubble->data.valueBad -= 1.f;
            ReportValue(BoardEvent::Kind::Hit, *e.bubble);
            if (e.bubble->data.valueBad > 0.f) {
                e.stays = true;
                e.bubble->PlayDecorationAnim("Idle2", true);
                continue;
            }
        }
        // A bubble with several cells is put on the list once, while each of its listed cells is
        // still emptied below. The list lets UpdateRotation keep turning the bubble with the board
        // between its removal and the end of its pop.
        if (!Contains(removed, e.bubble)) {
            removed.push_back(e.bubble);
            preDeactiveBubbles.push_back(e.bubble);
        }
        RemoveBubble(e.cell.R, e.cell.C, false);
    }

    // Then the rings; the random outcomes of the changes are drawn now.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PopEntry& a, const PopEntry& b) { return a.distance < b.distance; });
    float t = 0.f;
    std::int32_t k = 0;
    std::size_t next = 0;
    const std::int32_t maxDistance = std::max(row, col);
    // The entries are sorted by now, so one pass with next is enough, and no distance can reach
    // max(row, col). A distance without members makes no ring and costs no gap: members at 0, 1
    // and 3 give three rings with two gaps between them.
    for (std::int32_t d = 0; d < maxDistance && next < entries.size(); ++d) {
        PopRing ring{t, static_cast<std::uint32_t>(next), 0};
        while (next < entries.size() && entries[next].distance == d) {
            const PopEntry& e = entries[next];
            for (std::uint32_t i = e.firstChange; i < e.firstChange + e.changeCount; ++i) {
                PopChange& change = schedule.changes[i];
                switch (change.from) {
                    case BubbleType::IceBuddy:
                        change.toType = BubbleType::Buddy;
                        change.toColor = change.bubble->preSwitchColor;
                        break;
                    case BubbleType::Ice:
                        change.toType = BubbleType::Normal;
                        change.toColor = change.bubble->preSwitchColor;
                        break;
                    case BubbleType::IceToxin:
                        change.toType = BubbleType::Poison;
                        change.toColor = change.bubble->preSwitchColor;
                        break;
                    case BubbleType::Random:
                        if (bubbleManager) {
                            const BubbleData& pick = bubbleManager->GetRandSpecialType();
                            change.toType = pick.type;
                            change.toColor = pick.color;
                        }
                        break;
                    case BubbleType::Cloud:
                        change.toType = BubbleType::Normal;
                        change.toColor = GetColorForBubbleCloud();
                        break;
                    default:
                        break;
                }
            }
            ++ring.count;
            ++next;
        }
        if (ring.count == 0) continue;
        schedule.rings.push_back(ring);
        t += RingGap(k);
        ++k;
    }

    // Flag and counter are set before the routine starts. The first ring is due at time 0, so a
    // schedule of one ring can finish without waiting, and setting them afterwards would leave the
    // flag up with nobody to clear it.
    onEffectSimilar = true;
    ++runningPopSchedules_;
    schedule.start = engine::Time::time();
    StartCoroutine(PopRingsRoutine(std::move(schedule)));
}

// The flag clears when the last ring has popped, so that the end of the shot, which waits
// on it, always follows the last pop.
engine::Routine GameController::PopRingsRoutine(PopSchedule schedule) {
    // The schedule is a parameter by value, so it lives in the coroutine and survives the waits.
    // Waits are measured from the common start, so late frames do not add up: if a ring due at
    // 0.10 pops at 0.112, a ring due at 0.19 waits 0.078. Overdue rings pop without waiting.
    for (const PopRing& ring : schedule.rings) {
        const double due = schedule.start + static_cast<double>(ring.time);
        const auto wait = static_cast<float>(due - engine::Time::time());
        if (wait > 0.f) co_await engine::WaitForSeconds{wait};
        PopRingNow(schedule, ring);
    }
    // Schedules can overlap, for instance when a cloud finds a group while the shot's own rings
    // still run. The last one to end clears the flag.
    if (--runningPopSchedules_ <= 0) {
        runningPopSchedules_ = 0;
        onEffectSimilar = false;
    }
}

void GameController::PopRingNow(const PopSchedule& schedule, const PopRing& ring) {
    for (std::uint32_t i = ring.first; i < ring.first + ring.count; ++i) {
        const PopEntry& e = schedule.entries[i];
        if (e.kind == BubbleType::DoubleNormal) {
            Bubble* b = e.bubble;
            // The cell was not emptied at the start, so something else may have popped or changed
            // this bubble while the ring waited.
            if (At(e.cell.R, e.cell.C) != b || b->type != BubbleType::DoubleNormal) continue;
            const BubbleColor color = b->data.color;
            if (effectController)
                effectController->ShowEffect(BubbleType::DoubleNormal, color, b->Pos());
            // The cell keeps a bubble, so the top line is not told of it.
            SwitchItem(e.cell.R, e.cell.C, BubbleType::Normal, color);
            continue;
        }
        // A Gold that stays gives no pop and no word to the top line, but the neighbours it booked
        // still change below. The top line hears of each emptied cell, while the bubble itself
        // pops with its nearest one.
        if (!e.stays) {
            CheckTop(e.cell.R, e.cell.C, false);
            if (e.pops) PopBubble(e.bubble, e.cell);
        }
        for (std::uint32_t j = e.firstChange; j < e.firstChange + e.changeCount; ++j) {
            const PopChange& change = schedule.changes[j];
            Bubble* nb = change.bubble;
            // Time has passed since the booking. A neighbour that was popped or has changed kind
            // in between is left alone, otherwise the booked change would overwrite a newer one.
            if (!IsOnBoard(nb) || nb->type != change.from) continue;
            SwitchItem(nb->row, nb->col, change.toType, change.toColor);
        }
    }
}

// --- neighbours and the chain --------------------------------------------------------

BubbleColor GameController::CloudColorFor(Vec2 cell) const {
    // The colour follows a Normal shot still in its cell. If the match has already emptied the
    // cell, or another kind sits there, Blue is used as the input.
    const Bubble* shot = At(cell.R, cell.C);
    return ConverCloudyToBubbleColor(
        shot && shot->type == BubbleType::Normal ? shot->data.color : BubbleColor::Blue, false);
}

void GameController::ReactToTouch(Vec2 cell, Bubble* n, BubbleType kind, bool success,
                                  std::vector<Bubble*>& clouds) {
    // The caller passes the kind seen at the touch. The neighbour's main cell is copied before any
    // pop, so later steps do not read it from a removed bubble.
    const Vec2 at{n->row, n->col};
    switch (kind) {
        case BubbleType::FlyBuddy:
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
        case BubbleType::Sky:
        case BubbleType::StepBubble:
            // Both the touched bubble and the shot go. If the shot's cell is already empty,
            // through the match or an earlier neighbour, the second call returns false and does
            // nothing.
            PopAndRemove(at);
            PopAndRemove(cell);
            break;
        case BubbleType::Star:
            PopAndRemove(cell);
            break;
        case BubbleType::Ice3:
        case BubbleType::Ice7: {
            // At 2 the ice drops to 1 and plays its hit; at 1 it drops to 0 and pops. The hit is
            // reported in both cases and before the removal, so the last one arrives as a hit with
            // value 0 followed by a pop.
            if (n->data.valueBad > 0.f) n->data.valueBad -= 1.f;
            ReportValue(BoardEvent::Kind::Hit, *n);
            if (n->data.valueBad <= 0.f) {
                PopAndRemove(at);
            } else {
                const bool three = kind == BubbleType::Ice3;
                n->PlayDecorationAnim(three ? "Hit_3" : "Hit_7", false);
                if (effectController) effectController->ShowEffect(kind, n->data.color, n->Pos());
                StartCoroutine(IceIdleRoutine(n, kind, three ? "Idle_3_2" : "Idle_7_2"));
            }
            base::PlaySound(TypeAudio::Eff_LeafBreak);
            PopAndRemove(cell);
            break;
        }
        case BubbleType::Cloud: {
            if (!success) base::GameDefine::NUMBER_SUCCESS = 0;
            const BubbleColor color = CloudColorFor(cell);
            SwitchItem(at.R, at.C, BubbleType::Normal, color);
            // The cloud has already changed in place, so this is a Normal bubble now. It is queued
            // for a later match check just when the shot still stands beside it.
            if (At(cell.R, cell.C)) clouds.push_back(n);
            break;
        }
        default:
            break;
    }
}

engine::Routine GameController::IceIdleRoutine(Bubble* ice, BubbleType kind, std::string clip) {
    // The clip name is taken by value because the caller is long gone when the wait ends. The ice
    // may have popped or changed meanwhile, and the idle loop must not start on another kind.
    co_await engine::WaitForSeconds{kIceIdleDelay};
    if (IsOnBoard(ice) && ice->type == kind) ice->PlayDecorationAnim(clip, true);
}

void GameController::CheckNearBubble(Vec2 cell, const std::vector<Bubble*>& listNear,
                                     bool deleteNear, bool& shootSucces, bool isNormalCheck,
                                     bool timeOne, bool isShuriken, BulletType bulletType,
                                     BubbleColor bulletColor) {
    (void)deleteNear;
    (void)timeOne;
    (void)isShuriken;
    (void)bulletType;

    // Touch reactions, each only while its cell still holds what was touched.
    std::vector<BubbleType> kinds;
    // Kinds are noted before the first reaction, since one reaction can change or remove a later
    // neighbour. A neighbour that has become a Normal must not react as what it was, nor as its
    // new kind.
    kinds.reserve(listNear.size());
    for (const Bubble* b : listNear) kinds.push_back(b->type);
    std::vector<Bubble*> clouds;
    for (std::size_t i = 0; i < listNear.size(); ++i) {
        Bubble* n = listNear[i];
        if (!IsOnBoard(n) || n->type != kinds[i]) continue;
        ReactToTouch(cell, n, kinds[i], shootSucces, clouds);
    }

    // The chain of special bubbles, scheduled in waves.
    std::vector<HandleEntry> handles;
    RunChain(listNear, shootSucces, bulletColor, handles);
    const float chainTime = ScheduleHandlers(std::move(handles), bulletColor);

    // The end of the shot, after the clouds have looked again or the chain has fired.
    if (!clouds.empty() && isNormalCheck) {
        // Raised before the routine starts and lowered inside it, so the count covers the whole
        // wait. Only the first cloud looks for a group; the number of clouds just lengthens the
        // finish: two give 2 x 0.3 + 0.15 = 0.75 s.
        ++pendingTimers_;
        StartCoroutine(CloudCheckRoutine(clouds.front(), kCloudCheckDelay));
        FinishShoot(static_cast<float>(clouds.size()) * kCloudFinishStep + kFinishMargin, cell);
    } else {
        FinishShoot(chainTime + kFinishMargin, cell);
    }
}

void GameController::RunChain(std::vector<Bubble*> work, bool& shootSucces, BubbleColor bulletColor,
                              std::vector<HandleEntry>& handles) {
    // The list is its own work queue: what a special reaches is added at the end and handled in
    // turn. The loop goes by index because adding can move the storage. Nothing fires here; the
    // specials are just queued in handles.
    for (std::size_t head = 0; head < work.size(); ++head) {
        // Runs when the shot touched at least one bubble, so a combo set to 0 by a cloud in this
        // same shot is back at 1 by the time the chain is built.
        if (base::GameDefine::NUMBER_SUCCESS == 0) base::GameDefine::NUMBER_SUCCESS = 1;
        Bubble* s = work[head];
        // A Bomb touched by the shot is wave 0 and what it reaches is wave 1, which adds 0.1 s to
        // the firing time of specials among them.
        const std::int32_t wave = s->idHandle + 1;
        std::vector<Bubble*> reached;
        switch (s->type) {
            case BubbleType::Bomb:
                shootSucces = true;
                handles.push_back({s, s->type});
                reached = GetListBubblesNearCell({s->row, s->col}, wave);
                exclamationBubbleCount += static_cast<std::int32_t>(reached.size());
                break;
            case BubbleType::Fire:
                shootSucces = true;
                handles.push_back({s, s->type});
                reached = BubbleEffect::GetListNear2Round(*this, s->row, s->col, wave);
                exclamationBubbleCount += static_cast<std::int32_t>(reached.size());
                break;
            case BubbleType::Artist:
                shootSucces = true;
                // An Artist caught in a Flash row is not queued and reaches nothing, though the
                // shot still counts as a success. FireHandler tests the mark again when a queued
                // one is due.
                if (!s->inFlashList) {
                    handles.push_back({s, s->type});
                    reached = BubbleEffect::GetListNear2Round(*this, s->row, s->col, wave);
                }
                break;
            case BubbleType::Flash:
                shootSucces = true;
                reached = GetListFlashBubble(s->row, wave);
                handles.push_back({s, s->type});
                exclamationBubbleCount += static_cast<std::int32_t>(reached.size());
                break;
            case BubbleType::Star:
                shootSucces = true;
                reached = BubbleEffect::GetListStarBubbles(*this, bulletColor, wave);
                // The reached list is both added to the chain and kept on the Star, so its targets
                // are those found now, before the waves change the board. The Meteor does the same
                // with its random picks, where a second draw would give other bubbles.
                s->listPreCacheBubbles = reached;
                if (!reached.empty()) handles.push_back({s, s->type});
                exclamationBubbleCount += static_cast<std::int32_t>(reached.size());
                break;
            case BubbleType::Meteor:
                shootSucces = true;
                handles.push_back({s, s->type});
                reached = BubbleEffect::GetRandomBubbles(*this, 3, wave);
                s->listPreCacheBubbles = reached;
                exclamationBubbleCount += static_cast<std::int32_t>(reached.size());
                break;
            default:
                break;
        }
        Append(work, reached);
    }
}

// Entry i fires at (the delays of the entries before it) + its wave x 0.1 s; the firings
// take the entries in list order, one each, whatever order their times fall in. Returns
// the time of the chain's end: all delays + the deepest wave x 0.1 s.
float GameController::ScheduleHandlers(std::vector<HandleEntry> handles, BubbleColor bulletColor) {
    float s = 0.f;
    std::int32_t m = 0;
    std::vector<float> times;
    times.reserve(handles.size());
    for (const HandleEntry& h : handles) {
        // Three entries with waves 0, 1, 1 and delays 0.5, 0.2, 0 fire at 0, 0.5 + 0.1 = 0.6 and
        // 0.7 + 0.1 = 0.8. The returned end is 0.7 + 0.1 = 0.8. Without entries it is 0, and the
        // shot ends after the margin alone.
        times.push_back(s + static_cast<float>(h.bubble->idHandle) * kWaveDelay);
        m = std::max(m, h.bubble->idHandle);
        s += h.bubble->data.additionDelay;
    }
    if (!handles.empty()) {
        std::stable_sort(times.begin(), times.end());
        ++pendingTimers_;
        StartCoroutine(HandlersRoutine(std::move(handles), std::move(times), engine::Time::time(),
                                       bulletColor));
    }
    return s + static_cast<float>(m) * kWaveDelay;
}

engine::Routine GameController::HandlersRoutine(std::vector<HandleEntry> handles,
                                                std::vector<float> times, double start,
                                                BubbleColor bulletColor) {
    for (std::size_t j = 0; j < handles.size(); ++j) {
        // Times count from the moment of scheduling, so a late frame shortens the next wait
        // instead of delaying the rest. Handlers whose time has passed fire one after another in
        // the same frame.
        const auto wait =
            static_cast<float>(start + static_cast<double>(times[j]) - engine::Time::time());
        if (wait > 0.f) co_await engine::WaitForSeconds{wait};
        FireHandler(handles[j], bulletColor);
    }
    --pendingTimers_;
}

void GameController::FireHandler(const HandleEntry& entry, BubbleColor bulletColor) {
    Bubble* b = entry.bubble;
    // A special destroyed before its turn has nothing left to fire.
    if (!IsOnBoard(b)) return;
    const std::int32_t r = b->row;
    const std::int32_t c = b->col;
    // Told before the handler runs, so a listener hears of the special first and of the pops it
    // causes afterwards. The kind is the one noted when the chain was built.
    if (onBoardEvent) {
        BoardEvent e{BoardEvent::Kind::Handler, {r, c}, entry.kind, b->data.color,
                     engine::Time::time()};
        e.wave = b->idHandle;
        onBoardEvent(e);
    }
    switch (entry.kind) {
        case BubbleType::Bomb:
            BombBubbleHandle(r, c);
            break;
        case BubbleType::Fire:
            FireBubbleHandle(r, c);
            break;
        case BubbleType::Flash:
            FlashBubbleHandle(r, c);
            break;
        case BubbleType::Star:
            StarBubbleHandle(r, c, bulletColor);
            break;
        case BubbleType::Artist:
            if (!b->inFlashList) ArtistBubbleHandle(r, c);
            break;
        case BubbleType::Meteor:
            MeteorBubbleHandle(r, c);
            break;
        default:
            break;
    }
}

engine::Routine GameController::CloudCheckRoutine(Bubble* cloud, float delay) {
    co_await engine::WaitForSeconds{delay};
    // Lowered before the test below, so the count is released even when the cloud is gone. Leaving
    // early with it raised would keep a timer pending for good.
    --pendingTimers_;
    if (!IsOnBoard(cloud)) co_return;
    // A group found now raises the combo but is not the shot's success.
    bool notTheShot = false;
    // The search starts from the former cloud with its new colour, so it is itself the first
    // member and needs two more coloured cells to pop.
    CheckSimilarBubbles({cloud->row, cloud->col}, cloud->data, notTheShot);
}

}  // namespace board
