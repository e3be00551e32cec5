// The obstacles and per-turn kinds on GameController: bogs that take or swallow the
// shot, pollution, plaster that spreads, time-poisons that take moves, bubbles that
// change colour every turn, creators and the bubbles a BubbleAddBubble2 adds.
#include <algorithm>

#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "board/BogDecoration.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/DecorationAnim.h"
#include "board/SkinDecoration.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/MathUtils.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Ease.h"

namespace board {
namespace {

using base::GameDefine;
using base::TypeAudio;

// Carries out what obstacles do to a landed shot and what special kinds do each turn. A landing
// check returns true when it has taken the shot; it then raises pendingTimers_ and starts a
// coroutine that sees to FinishShoot and lowers the count at its end, and IsShotResolved stays
// false until then. The per-turn updates walk the lists of their kind, change values or colours,
// report the change and leave the animation to a coroutine. Bubbles can leave the board or be
// reused during a wait, so the coroutines check them again before changing them.
constexpr float kBogDelay = 0.25f;
constexpr float kPolluteDelay = 0.25f;
constexpr float kPolluteTurn = 0.3f;
constexpr float kPolluteSpreadLife = 0.6f;
constexpr float kSpiralTime = 0.65f;
constexpr float kBog2Finish = 0.25f;
constexpr float kPlasterAppear = 0.55f;
constexpr float kTimePoisonShow = 1.5f;
constexpr float kDropInStart = -10.f;
constexpr float kDropInDelay = 0.35f;
constexpr float kDropInTime = 0.5f;
constexpr float kCreateDelay = 0.35f;
constexpr float kCreateGrow = 0.35f;
constexpr float kCreateMove = 0.5f;
constexpr float kChangeFade = 0.35f;

// The list must not be empty, since the result is used as an index; the callers test for that
// first.
BubbleColor PickColor(const std::vector<BubbleColor>& colors) {
    return colors[static_cast<std::size_t>(engine::Random::Range(0, int(colors.size())))];
}

}  // namespace

bool GameController::IsActiveRow(std::int32_t r) const {
    // Rows too far above the deepest one take no turn. If MAX_BOTTOM_ROW were 10, a minRow of 15
    // would give a = 5 and make rows 6 and below active, while a minRow of 10 or less makes every
    // row active.
    const std::int32_t a = std::max(0, minRow - GameDefine::MAX_BOTTOM_ROW);
    return a == 0 || r > a;
}

void GameController::UpdateMoveWithEffect(Bubble* bubble, std::int32_t value) {
    if (auto* reg = ObjectInstanceManager::Instance; reg && reg->moveCounter) {
        reg->moveCounter->UpdateMoveWithEffect(bubble, value);
        return;
    }
    // Without a move counter the shots are changed directly. The value is signed and the result
    // stops at zero: 3 shots and a value of -5 leave 0.
    GameDefine::NUMBER_SHOTS = std::max(0, GameDefine::NUMBER_SHOTS + value);
}

BubbleColor GameController::ConverCloudyToBubbleColor(BubbleColor colorInsert, bool timeOne) const {
    // With timeOne the given colour is kept. Otherwise a colour present on the map is drawn, and
    // the given one is the fallback when the map has none.
    if (timeOne) return colorInsert;
    const std::vector<BubbleColor> colors = GetColorBubbleInMap();
    return colors.empty() ? colorInsert : PickColor(colors);
}

// --- landing reactions -------------------------------------------------------------

bool GameController::CheckBogBubble(Bubble* bog, Vec2 cell) {
    if (!IsOnBoard(bog) || bog->type != BubbleType::Bog) return false;
    if (Bubble* shot = At(cell.R, cell.C); shot && effectController)
        effectController->ShowEffectNoMatch(shot);
    // The picture changes at once, but the value itself is lowered by BogRoutine after its delay.
    // A bog at 3 therefore shows 2 while its data still says 3.
    bog->UpdateBogGraphic(std::max(0, static_cast<int>(bog->data.valueBad) - 1));
    ++pendingTimers_;
    StartCoroutine(BogRoutine(bog, cell));
    return true;
}

engine::Routine GameController::BogRoutine(Bubble* bog, Vec2 cell) {
    co_await engine::WaitForSeconds{kBogDelay};
    // The bog may have been removed during the delay and its bubble reused as another kind, so
    // both the place and the type are tested again.
    if (IsOnBoard(bog) && bog->type == BubbleType::Bog) {
        bog->data.valueBad -= 1.f;
        ReportValue(BoardEvent::Kind::Hit, *bog);
        if (bog->data.valueBad <= 0.f) {
            PopAndRemove({bog->row, bog->col});
            base::PlaySound(TypeAudio::Eff_IronBreak);
        }
    }
    // The shot is used up whether or not the bog survived the hit.
    PopAndRemove(cell);
    // FinishShoot sets finishing_ before it returns, so the shot still counts as unresolved after
    // the timer below is given up.
    FinishShoot(0.f, cell);
    --pendingTimers_;
}

bool GameController::CheckPolluteBubble(Vec2 cell) {
    // Relies on listNearInsert describing the neighbours of this landing. Entries that have left
    // the board since are passed over.
    const bool beside = std::any_of(listNearInsert.begin(), listNearInsert.end(), [&](Bubble* b) {
        return IsOnBoard(b) && b->type == BubbleType::Pollute;
    });
    if (!beside) return false;
    isHavePollute = true;
    if (Bubble* shot = At(cell.R, cell.C); shot && effectController)
        effectController->ShowEffectNoMatch(shot);
    ++pendingTimers_;
    StartCoroutine(PolluteRoutine(cell));
    return true;
}

engine::Routine GameController::PolluteRoutine(Vec2 cell) {
    co_await engine::WaitForSeconds{kPolluteDelay};
    // The turn is finished before the shot changes, so the drop of unsupported bubbles can run
    // while the spread effect plays.
    if (base::GameState::stateIngame != base::GameState::StateIngame::Free) FinishShoot(0.f, cell);
    Bubble* shot = At(cell.R, cell.C);
    if (shot) {
        engine::GameObject* spread = TakeFx(PoolItem::PolluteSpread, shot->Pos());
        base::PlaySound(TypeAudio::Eff_Grass);
        co_await engine::WaitForSeconds{kPolluteTurn};
        // If the shot fell or was replaced during the wait, the cell holds another bubble or none,
        // and that one must not be polluted.
        if (At(cell.R, cell.C) == shot) SwitchToBubblePollute(cell.R, cell.C);
        // The rest of the effect's life: 0.6 - 0.3 = 0.3 s. The effect is given back even when the
        // bubble was not changed.
        co_await engine::WaitForSeconds{kPolluteSpreadLife - kPolluteTurn};
        GiveBackFx(spread);
    }
    --pendingTimers_;
}

void GameController::SwitchToBubblePollute(std::int32_t r, std::int32_t c) {
    Bubble* b = At(r, c);
    if (!b || !bubbleManager) return;
    // The old type and colour are kept for the report, because the calls below overwrite them with
    // the Pollute entry.
    const BubbleType fromType = b->type;
    const BubbleColor fromColor = b->data.color;
    const BubbleData& entry = bubbleManager->GetData(BubbleType::Pollute, BubbleColor::None);
    b->RemoveAll();
    b->SetSpriteData(entry);
    b->SetLayer(entry.layer);
    b->allowForce = entry.allowForce;
    b->SetBubbleType(entry.type);
    ReportChange({b->row, b->col}, fromType, fromColor, entry.type, entry.color);
}

bool GameController::CheckBog2Bubble(Vec2 cell) {
    Bubble* shot = At(cell.R, cell.C);
    if (!shot) return false;
    Bubble* bog = nullptr;
    for (Bubble* b : listNearInsert)
        if (IsOnBoard(b) && b->type == BubbleType::Bog2) {
            // When several Bog2 bubbles touch the shot, the first in the list swallows it and the
            // others do not react.
            bog = b;
            break;
        }
    if (!bog) return false;
    isHaveBog2 = true;
    if (bog->bubbleBog2) bog->bubbleBog2->PlayActiveAnim();
    if (engine::GameObject* spiralObj = TakeFx(PoolItem::BogBubbleSpiral, shot->Pos())) {
        auto* spiral = spiralObj->GetComponent<BogBubbleSpiral>();
        // The spiral wears the sprite of the shot, which has to be copied while the shot is still
        // out of the pool.
        if (spiral && spiral->renderer && shot->render) spiral->renderer->sprite = shot->render->sprite;
        if (spiral)
            spiral->StartSpiralMove(&bog->transform(), shot->ball ? shot->ball : &shot->transform(),
                                    kSpiralTime);
        else
            GiveBackFx(spiralObj);
    }
    base::PlaySound(TypeAudio::Eff_Bog2BubbleSpiral);
    // Swallowed whole: no pop, no score.
    RemoveBubble(cell.R, cell.C, true);
    // Last use of the shot. Its position, sprite and ball were handed to the effect above, and
    // Bog2Routine gets just the cell.
    shot->ReturnToPool();
    ++pendingTimers_;
    StartCoroutine(Bog2Routine(cell));
    return true;
}

engine::Routine GameController::Bog2Routine(Vec2 cell) {
    co_await engine::WaitForSeconds{kBog2Finish};
    if (base::GameState::stateIngame != base::GameState::StateIngame::Free) FinishShoot(0.f, cell);
    --pendingTimers_;
}

// --- plaster ---------------------------------------------------------------------------

engine::Routine GameController::PlasterAppearRoutine(Bubble* plaster) {
    co_await engine::WaitForSeconds{kPlasterAppear};
    if (!IsOnBoard(plaster) || plaster->type != BubbleType::Plaster) co_return;
    plaster->PlayDecorationAnim("Idle", true);
    if (plaster->childObject) plaster->childObject->SetActive(true);
    plaster->ShowMarkerValue();
}

void GameController::UpdatePlasterBubbles() {
    // A copy, because SwitchItem below can change the member list during the loop. A plaster made
    // in this pass starts its own countdown on a later one.
    const std::vector<Bubble*> plasters = listPlasterBubbles;
    for (Bubble* p : plasters) {
        // A plaster that has reached zero is skipped from then on, so each one spreads at most
        // once.
        if (!IsOnBoard(p) || p->type != BubbleType::Plaster || p->data.valueBad <= 0.f) continue;
        p->data.valueBad -= 1.f;
        ReportValue(BoardEvent::Kind::Countdown, *p);
        if (p->data.valueBad > 0.f) {
            p->ShowMarkerValue();
            continue;
        }
        p->RemoveChildObject();
        const std::int32_t r = p->row;
        const std::int32_t c = p->col;
        auto usable = [&](std::int32_t tr, std::int32_t tc) {
            const Bubble* b = At(tr, tc);
            return b && b->type != BubbleType::Iron;
        };
        // Of the two cells below, the left one is preferred, and which columns those are depends
        // on the parity of the row. From row 3, column 4 it tries (4,4) and then (4,5); from row
        // 2, column 4 it tries (3,3) and then (3,4).
        Vec2 target{r + 1, c};
        if ((r & 1) == 1) {
            if (!usable(r + 1, c)) target = {r + 1, c + 1};
        } else if (c >= 1 && usable(r + 1, c - 1)) {
            target = {r + 1, c - 1};
        }
        // Plaster spreads onto a bubble that is there and does not fill an empty cell.
        if (!At(target.R, target.C)) continue;
        base::PlaySound(TypeAudio::Eff_PlasterBubble);
        SwitchItem(target.R, target.C, BubbleType::Plaster, BubbleColor::None);
    }
}

// --- per-turn kinds ----------------------------------------------------------------

void GameController::UpdateTimePoisonBubbles() {
    std::vector<Bubble*> active;
    for (Bubble* b : listTimePoisonBubbles)
        if (IsOnBoard(b) && IsActiveRow(b->row)) active.push_back(b);
    // Counted before the loop lowers the values. These are the poisons that go off this turn, and
    // each of them passes the joint total on for display. With two at 1 and a poison value of 5,
    // showValue is 10 while each takes 5.
    const auto ones = std::count_if(active.begin(), active.end(),
                                    [](const Bubble* b) { return b->data.valueBad == 1.f; });
    const std::int32_t showValue =
        GameDefine::BUBBLE_TIME_POISON_VALUE * static_cast<std::int32_t>(ones);
    for (Bubble* b : active) {
        if (b->data.valueBad <= 0.f) continue;
        b->data.valueBad -= 1.f;
        b->SetTextMeshValue(std::to_string(static_cast<std::int32_t>(b->data.valueBad)));
        ReportValue(BoardEvent::Kind::Countdown, *b);
        if (b->data.valueBad > 0.f) continue;
        const std::int32_t take = GameDefine::BUBBLE_TIME_POISON_VALUE;
        if (auto* reg = ObjectInstanceManager::Instance; reg && reg->moveCounter)
            reg->moveCounter->UpdateMoveByTimePoison(b, take, showValue);
        else
            GameDefine::NUMBER_SHOTS = std::max(0, GameDefine::NUMBER_SHOTS - take);
        // The countdown starts over at once in the data, but the text keeps the 0 written above
        // until TimePoisonShowRoutine writes the new number 1.5 s later.
        b->data.valueBad = static_cast<float>(GameDefine::BUBBLE_TIME_POISON_VALUE);
        StartCoroutine(TimePoisonShowRoutine(b));
    }
}

engine::Routine GameController::TimePoisonShowRoutine(Bubble* poison) {
    co_await engine::WaitForSeconds{kTimePoisonShow};
    if (IsOnBoard(poison) && poison->type == BubbleType::TimePoison)
        poison->SetTextMeshValue(std::to_string(static_cast<std::int32_t>(poison->data.valueBad)));
}

void GameController::UpdateChangeBubble2Color() {
    if (listChangeBubble2s.empty() || !bubbleManager) return;
    // Brings the available colours up to date first, as the shot may have removed the last bubble
    // of a colour.
    CheckColorsAvailable();
    const std::vector<BubbleColor> colors = bubbleManager->AvailableColors();
    for (Bubble* b : listChangeBubble2s) {
        const BubbleColor from = b->data.color;
        const engine::Sprite old = b->render ? b->render->sprite : engine::Sprite{};
        b->ChangeToRandomColor(colors);
        // The draw can give the same colour again, in which case there is nothing to report or
        // fade.
        if (b->data.color == from) continue;
        ReportChange({b->row, b->col}, b->type, from, b->type, b->data.color);
        // The new colour fades in over the old one.
        if (b->render && b->changeBubble && b->changeBubble->bubbleRender) {
            // The old sprite goes back on the base renderer and the new one lies over it,
            // invisible at first. CrossFadeRoutine then trades their alpha and finally hands the
            // new sprite to the base.
            b->render->sprite = old;
            b->changeBubble->bubbleRender->SetAlpha(0.f);
            StartCoroutine(CrossFadeRoutine(b, b->generation));
        }
    }
}

void GameController::UpdateGroupBubbleColor() {
    if (listGroupColorBubbles.empty() || !bubbleManager) return;
    CheckColorsAvailable();
    const std::vector<BubbleColor> colors = bubbleManager->AvailableColors();
    for (Bubble* b : listGroupColorBubbles) {
        const BubbleColor from = b->data.color;
        b->ChangeGroupBubbleToRandomColor(colors);
        if (b->data.color != from)
            ReportChange({b->row, b->col}, b->type, from, b->type, b->data.color);
    }
}

engine::Routine GameController::CrossFadeRoutine(Bubble* bubble, std::uint32_t generation) {
    engine::SpriteRenderer* fresh = bubble->changeBubble ? bubble->changeBubble->bubbleRender : nullptr;
    float t = 0.f;
    // The generation taken at the start tells whether this is still the same use of the bubble. A
    // mismatch ends the fade.
    while (t < kChangeFade && fresh && bubble->generation == generation) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float p = std::min(1.f, t / kChangeFade);
        fresh->SetAlpha(p);
        if (bubble->render) bubble->render->SetAlpha(1.f - p);
    }
    // Whatever happened meanwhile, nothing stays half faded.
    if (fresh) fresh->SetAlpha(1.f);
    if (bubble->render) {
        // Skipped for a reused bubble, which would otherwise be given the picture of its former
        // life. The alpha is restored in both cases.
        if (fresh && bubble->generation == generation) bubble->render->sprite = fresh->sprite;
        bubble->render->SetAlpha(1.f);
    }
}

// Searches outwards ring by ring through occupied cells. Among the direct neighbours the first
// free one is taken; farther out a whole ring is examined before the result stands. When no free
// cell can be reached it returns false and leaves resultGrid untouched.
bool GameController::GetFreeGrid(Vec2 cell, Vec2& resultGrid) const {
    // The last column is never offered: with 11 columns, 0 to 9 can be used. It is not searched
    // through either.
    auto usable = [&](Vec2 v) { return grid.InBounds(v.R, v.C) && v.C < col - 1; };
    std::vector<Vec2> seen{cell};
    auto isSeen = [&](Vec2 v) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Vec2& s) { return s.R == v.R && s.C == v.C; });
    };
    std::vector<Vec2> level;
    for (int i = 0; i < 6; ++i) {
        const Vec2 n = MathUtils::Neighbour(cell, i);
        if (!usable(n) || isSeen(n)) continue;
        seen.push_back(n);
        if (!grid(n.R, n.C)) {
            resultGrid = n;
            return true;
        }
        level.push_back(n);
    }
    while (!level.empty()) {
        std::vector<Vec2> next;
        bool found = false;
        for (const Vec2& at : level) {
            bool foundHere = false;
            for (int i = 0; i < 6; ++i) {
                const Vec2 n = MathUtils::Neighbour(at, i);
                if (!usable(n)) continue;
                if (!grid(n.R, n.C)) {
                    // The last cell of the level with a free neighbour gives the result.
                    if (!foundHere) resultGrid = n;
                    foundHere = true;
                    found = true;
                    continue;
                }
                if (isSeen(n)) continue;
                // Marked when queued, so that a cell bordering two cells of the ring is not
                // expanded twice and the search ends.
                seen.push_back(n);
                next.push_back(n);
            }
        }
        if (found) return true;
        level = std::move(next);
    }
    return false;
}

void GameController::UpdateCreateBubbles() {
    if (listCreateBubbleBubbles.empty() || !bubbleManager) return;
    const std::vector<BubbleColor> colors = bubbleManager->AvailableColors();
    if (colors.empty()) return;
    // Worked on as a copy, since Insert runs inside the loop and may alter the lists of the board.
    const std::vector<Bubble*> creators = listCreateBubbleBubbles;
    for (Bubble* creator : creators) {
        if (!IsOnBoard(creator) || !IsActiveRow(creator->row)) continue;
        const BubbleColor color = PickColor(colors);
        Vec2 free{};
        // Searched anew for each creator, so a cell filled by an earlier creator in this loop is
        // no longer free.
        if (!GetFreeGrid({creator->row, creator->col}, free)) continue;
        bool inserted = false;
        Bubble* b = Insert(free.R, free.C, bubbleManager->GetID(BubbleType::Normal, color), true,
                           &inserted, true);
        if (!inserted || !b) continue;
        if (onBoardEvent)
            onBoardEvent(BoardEvent{BoardEvent::Kind::Create, free, b->type, b->data.color,
                                    engine::Time::time()});
        creator->PlayDecorationAnim("Open", false);
        if (auto* anim = creator->animObject ? creator->animObject->GetComponentInChildren<DecorationAnim>(true)
                                             : nullptr)
            anim->Queue("Idle");
        ++pendingTimers_;
        // The rest position is passed along because the routine moves the ball away from it at
        // once and needs it as the end of the path.
        StartCoroutine(CreatorRoutine(b, creator, b->ballRestPos));
    }
}

engine::Routine GameController::CreatorRoutine(Bubble* created, Bubble* creator,
                                               engine::Vector2 rest) {
    // The new bubble comes out of the creator: hidden, half size, then grows and moves in.
    engine::Transform* ball = created->ball;
    // The creator's position is converted into the space of the ball's parent, because the
    // movement below sets local positions.
    const engine::Vector2 start =
        ball ? ball->parent()->InverseTransformPoint(creator->Pos()) : rest;
    if (ball) {
        ball->SetLocalPosition(start);
        ball->SetLocalScale(0.5f);
    }
    if (created->render) created->render->SetEnabled(false);
    co_await engine::WaitForSeconds{kCreateDelay};
    if (IsOnBoard(created) && ball) {
        if (created->render) created->render->SetEnabled(true);
        float t = 0.f;
        while (t < kCreateMove) {
            co_await engine::NextFrame{};
            if (!IsOnBoard(created)) break;
            t += engine::Time::deltaTime();
            // Growth ends before the movement does. At 0.175 s the scale is 0.5 + 0.5 * 0.5 =
            // 0.75, at 0.35 s it is full, and the ball travels on until 0.5 s.
            const float grow = std::min(1.f, t / kCreateGrow);
            const float p = engine::Evaluate(engine::Ease::OutQuad, std::min(1.f, t / kCreateMove));
            ball->SetLocalScale(0.5f + 0.5f * grow);
            ball->SetLocalPosition(start + (rest - start) * p);
        }
    }
    if (ball) {
        // Reached also when the bubble left the board halfway, so a ball is not left small or out
        // of place for its next use.
        ball->SetLocalScale(1.f);
        ball->SetLocalPosition(rest);
    }
    if (created->render) created->render->SetEnabled(true);
    --pendingTimers_;
}

void GameController::AddTwoRandomBubbles() {
    if (!bubbleManager) return;
    const std::vector<BubbleColor> colors = bubbleManager->AvailableColors();
    // With fewer than two columns the range for the column drawn below would be empty.
    if (colors.empty() || col < 2) return;
    for (int i = 0; i < 2; ++i) {
        const BubbleColor color = PickColor(colors);
        const std::int32_t c = engine::Random::Range(0, col - 1);
        // One row below the lowest bubble of the column. It is read again for the second bubble,
        // which lands under the first if both draw the same column.
        const std::int32_t r = GetLastRowHaveBubbleAtCol(c) + 1;
        bool inserted = false;
        Bubble* b = Insert(r, c, bubbleManager->GetID(BubbleType::Normal, color), true, &inserted,
                           true);
        if (base::GameManager::eMode != base::ModeGame::Buddy_Middle) CheckSpace();
        // Done inside the loop, so that the grid is extended as needed before the second bubble is
        // inserted.
        CheckExtendGrid();
        if (!inserted || !b) continue;
        if (onBoardEvent)
            onBoardEvent(BoardEvent{BoardEvent::Kind::Create, {r, c}, b->type, b->data.color,
                                    engine::Time::time()});
        ++pendingTimers_;
        StartCoroutine(DropInRoutine(b, b->ballRestPos));
    }
}

engine::Routine GameController::DropInRoutine(Bubble* bubble, engine::Vector2 rest) {
    engine::Transform* ball = bubble->ball;
    engine::Vector2 start = rest;
    if (ball) {
        const engine::Vector2 world = bubble->Pos();
        // Keeps the bubble's own x and takes the fixed world height, so the ball rises straight up
        // into its cell.
        start = ball->parent()->InverseTransformPoint({world.x, kDropInStart});
        // Moved before the wait, otherwise the bubble would show in its final cell during the
        // delay.
        ball->SetLocalPosition(start);
    }
    co_await engine::WaitForSeconds{kDropInDelay};
    engine::GameObject* ufo = TakeFx(PoolItem::UfoEffect, bubble->Pos());
    float t = 0.f;
    while (ball && t < kDropInTime && IsOnBoard(bubble)) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float p = engine::Evaluate(engine::Ease::OutQuad, std::min(1.f, t / kDropInTime));
        ball->SetLocalPosition(start + (rest - start) * p);
    }
    // Sets the exact end position whichever condition stopped the loop. The effect and the timer
    // below are given up on this same path.
    if (ball) ball->SetLocalPosition(rest);
    GiveBackFx(ufo);
    --pendingTimers_;
}

}  // namespace board
