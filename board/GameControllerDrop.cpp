// The end of a shot on GameController: support and dropping, dropping everything, the
// cheer, and the end-of-shot step that hands the turn back to the launcher.
#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "board/BoardRemoteConfig.h"
#include "board/Bubble.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/MathUtils.h"
#include "board/ObjectInstanceManager.h"
#include "engine/core/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/AnchoredTarget.h"
#include "engine/tween/Tweens.h"

namespace board {
namespace {

using base::TypeAudio;

// Settles the board after a shot and gives the turn back. FinishShoot accepts one call per shot
// and starts a coroutine that waits, drops the bubbles without support, runs the per-turn steps
// and reloads the launcher. CheckAloneBubble stamps each cell reachable from a support and drops
// the rest, and the counts it leaves decide the cheer, so the drop has to come before the cheer
// and the reset of the counters after it. IsShotResolved combines the flags of this step with the
// timers that the obstacle coroutines hold open.
constexpr engine::Vector2 kBannerShown{0.f, 275.f};
constexpr float kBannerIn = 0.5f;
constexpr float kBannerHold = 1.25f;
constexpr float kBannerOut = 0.35f;
constexpr float kCheerTime = 2.5f;

// Popped when they drop: the freed buddy goes to the target counter.
bool IsCollectedOnDrop(BubbleType t) {
    return t == BubbleType::Buddy || t == BubbleType::FlyBuddy || t == BubbleType::IceBuddy ||
           t == BubbleType::Big3Buddy || t == BubbleType::Big7Buddy;
}

}  // namespace

// --- end of the shot ---------------------------------------------------------------

void GameController::FinishShoot(float delay, Vec2 cell) {
    // A landing can reach this call by several ways. The first one wins, and the delay and cell of
    // later calls are ignored.
    if (finishedShoot) return;
    finishedShoot = true;
    finishing_ = true;
    StartCoroutine(FinishShootRoutine(delay, cell));
}

engine::Routine GameController::FinishShootRoutine(float delay, Vec2 cell) {
    // After the delay and the last ring; always at least one tick, so that the bullet that
    // landed finishes its own step first.
    co_await engine::WaitForSeconds{delay > 0.f ? delay : 0.f};
    while (onEffectSimilar) co_await engine::NextFrame{};

    // What no longer hangs falls; the cheer, the poison count and the free board.
    CheckAloneBubble(cell);
    // Reads normalBubblesCount and dropBubblesCount, so it belongs after CheckAloneBubble, which
    // sets the second, and before both are zeroed below.
    CheckForPlayExclamationEffect();
    UpdateTimePoisonBubbles();
    base::GameState::stateIngame = base::GameState::StateIngame::Free;

    // The grid grows or the board mover scrolls by what CheckSpace fed it.
    if (base::GameManager::eMode != base::ModeGame::Buddy_Middle) {
        CheckSpace();
        CheckExtendGrid();
        if (ObjectInstanceManager* reg = ObjectInstanceManager::Instance; reg && reg->mapMover)
            reg->mapMover->CheckMoveMap(false, 0.f);
        // CheckEndBuddies looks at what is left in the grid, so it runs after the fall. Before it,
        // a hanging ordinary bubble would still count as one in play.
        if (base::GameManager::eMode == base::ModeGame::Drop_The_Buddies) CheckEndBuddies();
    } else {
        if (base::GameState::state == base::GameState::State::Ingame) CheckExtendGrid();
        // A rotating board never scrolls: the deepest row is simply where it is now.
        minRow = GetMinRow();
    }

    // A shot without a pop breaks the combo; the launcher reloads and the changing kinds
    // take their turn.
    if (fireSpecial || !shootSuccess) base::GameDefine::NUMBER_SUCCESS = 0;
    normalBubblesCount = 0;
    dropBubblesCount = 0;
    // There is no wait from here to the end, so no other coroutine runs between this line and the
    // steps below. Creators that start a bubble there raise pendingTimers_ in the same tick, which
    // keeps IsShotResolved false until it has moved in.
    finishing_ = false;
    if (launcher) launcher->UpdateNewBullet();
    UpdateChangeBubble2Color();
    UpdateGroupBubbleColor();
    UpdateCreateBubbles();
}

// finishedShoot alone is not enough: it is set when the finish is requested, while finishing_
// stays set until the drop and the grid steps are done. The two counters cover pops and obstacle
// animations that outlast them.
bool GameController::IsShotResolved() const {
    return finishedShoot && !finishing_ && runningPopSchedules_ == 0 && pendingTimers_ == 0;
}

// --- support and dropping ------------------------------------------------------------

void GameController::FloodSupport(Vec2 from, std::uint32_t stamp) {
    // A start that is off the grid, empty or already stamped adds nothing. This lets callers flood
    // from many roots with one stamp without walking a cluster twice.
    if (!grid.InBounds(from.R, from.C) || !grid(from.R, from.C) || stamp_(from.R, from.C) == stamp)
        return;
    searchStack_.clear();
    stamp_(from.R, from.C) = stamp;
    searchStack_.push_back(from);
    while (!searchStack_.empty()) {
        const Vec2 at = searchStack_.back();
        searchStack_.pop_back();
        for (int i = 0; i < 6; ++i) {
            const Vec2 n = MathUtils::Neighbour(at, i);
            if (!grid.InBounds(n.R, n.C) || !grid(n.R, n.C) || stamp_(n.R, n.C) == stamp) continue;
            // The stamp is set on pushing, not on popping, so a cell that borders several others
            // enters the stack once.
            stamp_(n.R, n.C) = stamp;
            searchStack_.push_back(n);
        }
    }
}

void GameController::CheckAloneBubble(Vec2 cell) {
    // One stamp serves all the floods of this pass. A cell that does not carry it at the end has
    // no path of bubbles to a support.
    const std::uint32_t stamp = NewStamp();
    bool anchored = true;
    Bubble* goal = nullptr;
    if (base::GameManager::eMode != base::ModeGame::Buddy_Middle) {
        // Outside Buddy_Middle each bubble in row 0 is a support.
        for (std::int32_t c = 0; c < col; ++c) FloodSupport({0, c}, stamp);
    } else {
        Bubble* centre = At(mapCenter.R, mapCenter.C);
        if (!centre) {
            // Without a centre nothing on a rotating board is held, and the sky and gold roots are
            // skipped too, so the whole grid falls.
            anchored = false;
        } else if (GetListBubblesNearCell(mapCenter).empty()) {
            // A centre with no neighbours is the goal reached. It is spared by the loop below,
            // while everything else falls, sky and gold included.
            anchored = false;
            goal = centre;
            if (!buddyMiddleCollected) CollectBuddyMiddle(centre);
        } else {
            FloodSupport(mapCenter, stamp);
        }
    }
    if (anchored) {
        // Sky and gold bubbles hold themselves up, along with whatever touches them, even when cut
        // off from the top row.
        for (const Bubble* b : listSkyBubbles) FloodSupport({b->row, b->col}, stamp);
        for (const Bubble* b : listGoldBubbles) FloodSupport({b->row, b->col}, stamp);
    }

    const engine::Vector2 pos =
        InGrid(cell.R, cell.C) ? GetWorldPos(cell.R, cell.C) : engine::Vector2{0.f, 0.f};
    std::int32_t drops = 0;
    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            Bubble* b = grid(r, c);
            // The collected middle buddy stays for the head-up display to take.
            if (!b || stamp_(r, c) == stamp || b == goal) continue;
            CheckBubbleDrop(b, pos);
            ++drops;
        }
    }
    // dropBubblesCount is this pass alone, whereas exclamationBubbleCount is added to and may
    // already hold bubbles counted earlier in the shot.
    dropBubblesCount = drops;
    exclamationBubbleCount += drops;
}

void GameController::CheckBubbleDrop(Bubble* bubble, engine::Vector2 pos) {
    if (!bubble) return;
    // The cell is copied before the removal, so the report names where the bubble hung whatever
    // RemoveBubble does to its row and column.
    const Vec2 main{bubble->row, bubble->col};
    RemoveBubble(main.R, main.C, true);
    Report(BoardEvent::Kind::Drop, *bubble, main);
    bubble->Drop(pos, 0.f);
    if (IsCollectedOnDrop(bubble->type)) bubble->Effect(false, 0);
}

bool GameController::DropEverything(float maxDropTime) {
    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            Bubble* b = grid(r, c);
            if (!b) continue;
            const Vec2 main{b->row, b->col};
            RemoveBubble(main.R, main.C, true);
            Report(BoardEvent::Kind::Drop, *b, main);
            b->Drop({0.f, 0.f}, maxDropTime);
            dropAll = true;
        }
    }
    // dropAll is a member that is set here and not cleared, so the result is also true on an empty
    // board if an earlier call dropped something.
    return dropAll;
}

bool GameController::DropAll(float timeWait) {
    (void)timeWait;
    return DropEverything(0.f);
}

bool GameController::DropAllEndGame(float maxTimeDrop) {
    return DropEverything(maxTimeDrop);
}

// --- the cheer -----------------------------------------------------------------------

void GameController::CheckForPlayExclamationEffect() {
    const bool ended = base::GameState::state == base::GameState::State::GameWin ||
                       base::GameState::state == base::GameState::State::GameOver;
    if (!ended && !isPlayingExclamation &&
        exclamationBubbleCount >= BoardRemoteConfig::CountBubbleExclamation1()) {
        // The cheer waits for the pops and falls to be seen. With 6 popped and 12 dropped it
        // starts after 0.5 + 1 = 1.5 s, with 3 popped and 4 dropped after 0.5 s.
        float delay = normalBubblesCount >= 5 ? 0.5f : 0.f;
        if (dropBubblesCount > 9)
            delay += 1.f;
        else if (dropBubblesCount >= 1)
            delay += 0.5f;
        isPlayingExclamation = true;
        StartCoroutine(ExclamationRoutine(
            delay, exclamationBubbleCount >= BoardRemoteConfig::CountBubbleExclamation2()));
    }
    // Cleared whether or not a cheer started, so a small shot does not help the next one over the
    // threshold.
    exclamationBubbleCount = 0;
}

engine::Routine GameController::ExclamationRoutine(float delay, bool big) {
    if (delay > 0.f) co_await engine::WaitForSeconds{delay};
    engine::Log::Info("Play Exclamation Effect!!!");
    if (exclamationEffect) exclamationEffect->SetActive(true);
    if (!big) {
        base::PlaySound(TypeAudio::Eff_CheerSound_1);
    } else {
        base::PlaySound(TypeAudio::Eff_CheerSound_2);
        if (exclamationBanner) {
            // The slide takes 0.5 + 1.25 + 0.35 = 2.1 s, less than kCheerTime. If it ran longer,
            // the position reset at the end of this routine would cut into it.
            engine::Sequence slide = engine::Tweens::CreateSequence(&gameObject());
            slide.Append(engine::Tweens::AnchorPos(*exclamationBanner, kBannerShown, kBannerIn)
                             .SetEase(engine::Ease::OutBack));
            slide.AppendInterval(kBannerHold);
            slide.Append(engine::Tweens::AnchorPos(*exclamationBanner, {0.f, 0.f}, kBannerOut)
                             .SetEase(engine::Ease::InBack));
        }
    }
    co_await engine::WaitForSeconds{kCheerTime};
    if (exclamationEffect) exclamationEffect->SetActive(false);
    if (exclamationBanner) exclamationBanner->SetAnchoredPosition({0.f, 0.f});
    isPlayingExclamation = false;
}

// --- goals ---------------------------------------------------------------------------

void GameController::CollectBuddyMiddle(Bubble* buddy) {
    if (!buddy || buddyMiddleCollected) return;
    // Set before the report and the counter are called, so a call that comes back here from either
    // of them returns at once.
    buddyMiddleCollected = true;
    Report(BoardEvent::Kind::CollectBuddyMiddle, *buddy, {buddy->row, buddy->col});
    if (auto* reg = ObjectInstanceManager::Instance; reg && reg->targetCounter)
        reg->targetCounter->CollectBuddyMiddle(buddy);
}

}  // namespace board
