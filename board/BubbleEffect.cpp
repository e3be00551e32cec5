/*
 * Collects the bubbles that special bubbles reach and marks them for the shot's chain. The
 * two-ring search marks while it walks; the star and random searches first gather candidates
 * through VisibleUnvisited and mark the chosen ones afterwards. The shared state is the visited
 * flag on each bubble: a marked bubble is skipped by later searches, so the order of calls decides
 * which search gets it.
 */
#include "board/BubbleEffect.h"

#include <algorithm>

#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "engine/core/Random.h"

namespace board {
namespace {

bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

void Mark(Bubble* b, std::int32_t idHandle) {
    // With -1 the bubbles stay unvisited, so a later search can return them again.
    if (idHandle == -1) return;
    b->visited = true;
    b->idHandle = idHandle;
}

// Unvisited bubbles of the visible rows, each once, in row-major order of first sight.
template <class Keep>
std::vector<Bubble*> VisibleUnvisited(const GameController& board, Keep keep) {
    std::vector<Bubble*> out;
    // Clamps to the last existing row: with minRow 12 and 10 rows the scan ends at row 9.
    const std::int32_t last = std::min(board.minRow, board.row - 1);
    for (std::int32_t r = board.FirstVisibleRow(); r <= last; ++r) {
        for (std::int32_t c = 0; c < board.col; ++c) {
            Bubble* b = board.grid(r, c);
            // One bubble can fill several cells, and visited is not set during this scan, so the
            // list itself has to be searched for repeats.
            if (!b || b->visited || !keep(*b) || Contains(out, b)) continue;
            out.push_back(b);
        }
    }
    return out;
}

}  // namespace

// Protected kinds are not filtered out here, so a caller that must spare them has to test
// IsProtected.
std::vector<Bubble*> BubbleEffect::GetListNear2Round(GameController& gameCtr, std::int32_t r,
                                                     std::int32_t c, std::int32_t idHandle) {
    std::vector<Bubble*> out;
    for (std::size_t i = 0; i < lr_FireBomb.size(); ++i) {
        const Vec2 n = TwoRingCell(r, c, i);
        Bubble* b = gameCtr.At(n.R, n.C);
        if (!b || b->visited) continue;
        // Marking at once keeps a bubble that fills several cells from being added twice; it keeps
        // the wave of its first cell. With idHandle 4 the inner ring gets 4, the outer 5.
        b->visited = true;
        b->idHandle = i < 6 ? idHandle : idHandle + 1;
        out.push_back(b);
    }
    return out;
}

std::vector<Bubble*> BubbleEffect::GetListStarBubbles(GameController& gameCtr,
                                                      BubbleColor bubbleColor,
                                                      std::int32_t idHandle) {
    // Without a bubbleManager the colour stays None, and the search then matches bubbles whose
    // colour is None.
    if (bubbleColor == BubbleColor::None && gameCtr.bubbleManager)
        bubbleColor = gameCtr.bubbleManager->GetRandomColor();
    std::vector<Bubble*> out =
        VisibleUnvisited(gameCtr, [&](const Bubble& b) { return b.data.color == bubbleColor; });
    for (Bubble* b : out) Mark(b, idHandle);
    return out;
}

std::vector<Bubble*> BubbleEffect::GetRandomBubbles(GameController& gameCtr, std::int32_t n,
                                                    std::int32_t idHandle) {
    std::vector<Bubble*> candidates = VisibleUnvisited(gameCtr, [](const Bubble& b) {
        return !IsProtected(b.type);
    });
    std::vector<Bubble*> out;
    if (static_cast<std::int32_t>(candidates.size()) <= n) {
        out = std::move(candidates);
    } else {
        for (std::int32_t i = 0; i < n; ++i) {
            // The upper end is exclusive, so five candidates give 0 to 4. This branch has more
            // candidates than n, so the list cannot run empty, and erasing each pick prevents
            // repeats.
            const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
            out.push_back(candidates[static_cast<std::size_t>(pick)]);
            candidates.erase(candidates.begin() + pick);
        }
    }
    for (Bubble* b : out) Mark(b, idHandle);
    return out;
}

}  // namespace board
