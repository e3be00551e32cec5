// The end of a level as the board decides it: the loss when the moves run out, the
// end-of-buddies rule of Drop_The_Buddies, the few-moves warning, the help tint of
// tutorial levels and the life a quit costs. The win itself is decided by the target
// count of the head-up display.
#include <algorithm>
#include <string>

#include "base/GameDefine.h"
#include "board/Bubble.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/ObjectInstanceManager.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"

namespace board {
namespace {

using State = base::GameState::State;

constexpr float kLoseAnimationDelay = 0.5f;
constexpr float kShowLoseDelay = 2.f;
constexpr float kEndBuddiesDelay = 0.5f;
constexpr float kEndBuddiesDropWait = 0.75f;
constexpr float kTintDuration = 0.25f;

// A board without a launcher (a bare board in a tool) counts as holding an ordinary
// bubble: nothing else could be loaded.
bool LauncherHoldsOrdinaryBubble(const GameController& board) {
    return !board.launcher || board.launcher->LoadedBulletType() == BulletType::Normal;
}

void ClearLauncher(GameController& board) {
    if (board.launcher) board.launcher->ResetFinishGame();
}

void StartLoseAnimation(GameController& board) {
    if (board.launcher) board.launcher->StartLoseAnimation();
}

// The popup layer's side of the loss and of the few-moves warning; a scene without one
// (a bare board in a tool) decides the same and shows nothing.
ILevelPopups* Popups() {
    auto* reg = ObjectInstanceManager::Instance;
    return reg ? reg->popups : nullptr;
}
void SetForceGameOver(bool forceGameOver) {
    if (ILevelPopups* popups = Popups()) popups->SetForceGameOver(forceGameOver);
}
void ShowLose(bool forceGameOver) {
    if (ILevelPopups* popups = Popups()) popups->ShowLose(forceGameOver);
}
void ShowWarningPopup() {
    if (ILevelPopups* popups = Popups()) popups->ShowWarningPopup();
}

bool OnBoard(const GameController& board, const Bubble& b) {
    return board.InGrid(b.row, b.col) && board.grid(b.row, b.col) == &b;
}

/// The buddies the end-of-buddies rule collects.
bool IsEndBuddy(BubbleType type) {
    return type == BubbleType::FlyBuddy || type == BubbleType::Big3Buddy ||
           type == BubbleType::Big7Buddy;
}

engine::Routine GameOverRoutine(GameController* board, bool forceGameOver) {
    co_await engine::WaitForSeconds{kLoseAnimationDelay};
    if (forceGameOver) ClearLauncher(*board);
    StartLoseAnimation(*board);
    co_await engine::WaitForSeconds{kShowLoseDelay - kLoseAnimationDelay};
    if (base::GameState::state == State::GameOver) ShowLose(forceGameOver);
}

engine::Routine EndBuddiesRoutine(GameController* board, std::vector<Bubble*> buddies) {
    co_await engine::WaitForSeconds{kEndBuddiesDelay};
    for (Bubble* b : buddies) {
        // A buddy taken meanwhile (by a drop or a special bubble) is not collected twice,
        // and its pooled bubble may already serve elsewhere on the board.
        if (!IsEndBuddy(b->type) || !OnBoard(*board, *b)) continue;
        board->PopAndRemove({b->row, b->col});
    }
    board->DropAll(kEndBuddiesDropWait);
    board->collectingEndBuddies = false;
    // The shot that led here may have spent the last move while the collection was due.
    board->CheckGameOver(false);
}

void Tint(Bubble& b, engine::Color to, bool atOnce) {
    engine::SpriteRenderer* render = b.render;
    if (!render) return;
    engine::Tweens::Kill(render);
    to.a = render->color.a;
    if (atOnce || !b.IsActive() || !b.isActiveAndEnabled()) {
        render->color = to;
        return;
    }
    engine::Tweens::To([render] { return render->color; },
                       [render](engine::Color c) { render->color = c; }, to, kTintDuration,
                       &b.gameObject())
        .SetTarget(render);
}

}  // namespace

// --- the loss ------------------------------------------------------------------------

void GameController::CheckGameOver(bool forceGameOver) {
    // A level already decided stays decided: a second loss would open the loss twice and
    // a forced loss must not undo a win.
    if (base::GameState::state == State::GameOver || base::GameState::state == State::GameWin)
        return;
    if (!forceGameOver) {
        if (base::GameDefine::NUMBER_SHOTS > 0 || base::GameState::state != State::Ingame) return;
        if (!LauncherHoldsOrdinaryBubble(*this)) return;
        // The buddies about to be collected may still win the level.
        if (collectingEndBuddies) return;
    }
    engine::Log::Info("--- Game Over ---");
    base::GameState::state = State::GameOver;
    SetForceGameOver(forceGameOver);
    if (!forceGameOver) ClearLauncher(*this);
    StartCoroutine(GameOverRoutine(this, forceGameOver));
    DisableAllHighlightBubbles(BubbleColor::None);
}

// --- end of buddies ------------------------------------------------------------------

std::vector<Bubble*> GameController::CheckEndGame() const {
    std::vector<Bubble*> buddies;
    if (base::GameManager::eMode != base::ModeGame::Drop_The_Buddies) return buddies;
    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            Bubble* b = grid(r, c);
            if (!b || !b->IsMain(r, c)) continue;
            switch (b->type) {
                case BubbleType::Normal:
                case BubbleType::DoubleNormal:
                case BubbleType::Sky:
                case BubbleType::Gold:
                    return {};
                default:
                    if (IsEndBuddy(b->type)) buddies.push_back(b);
                    break;
            }
        }
    }
    return buddies;
}

void GameController::CheckEndBuddies() {
    if (collectingEndBuddies) return;
    std::vector<Bubble*> buddies = CheckEndGame();
    if (buddies.empty()) return;
    collectingEndBuddies = true;
    StartCoroutine(EndBuddiesRoutine(this, std::move(buddies)));
}

// --- the moves warning and the help tint ---------------------------------------------

void GameController::CheckWarningMoves() {
    if (base::GameDefine::NUMBER_SHOTS == base::GameDefine::WARNING_BUBBLE_COUNT)
        ShowWarningPopup();
}

void GameController::DisableAllHighlightBubbles(BubbleColor color) {
    for (Bubble* b : listHighlightBubbles) {
        if (!b) continue;
        if (color == BubbleColor::None || b->data.color == color)
            Tint(*b, highlightCols[0], !OnBoard(*this, *b));
    }
}

void GameController::HighlightBubbles(BubbleColor color) {
    std::vector<Bubble*> previous;
    previous.swap(listHighlightBubbles);
    if (isHighlightBubbles) {
        const std::int32_t last = std::min(minRow, row - 1);
        for (std::int32_t r = FirstVisibleRow(); r <= last; ++r) {
            for (std::int32_t c = 0; c < col; ++c) {
                Bubble* b = grid(r, c);
                if (!b || !b->IsMain(r, c) || b->type != BubbleType::Normal) continue;
                if (b->data.color == color || !b->IsActive()) continue;
                Tint(*b, highlightCols[1], false);
                listHighlightBubbles.push_back(b);
            }
        }
    }
    // A bubble that was tinted and is no longer (popped, dropped, scrolled out of view)
    // would keep the tint into its next use.
    for (Bubble* b : previous) {
        if (!b) continue;
        if (std::find(listHighlightBubbles.begin(), listHighlightBubbles.end(), b) ==
            listHighlightBubbles.end())
            Tint(*b, highlightCols[0], !OnBoard(*this, *b));
    }
}

// --- quitting ------------------------------------------------------------------------

void GameController::OnApplicationQuit() {
    if (!ready() || base::GameState::state == State::GameWin) return;
    // The lives part takes it by its own rules (unlimited lives, the refill timer); a bare
    // board without one takes none.
    if (auto* registry = ObjectInstanceManager::Instance; registry && registry->lives)
        registry->lives->MinusLive();
}

}  // namespace board
