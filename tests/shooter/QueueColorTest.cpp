// Colour choice of the next-bubble queue in the real level scene: colours come from
// the board, never three equal in a row while two remain, a colour that left the board
// is re-drawn before it is loaded, the tutorial and empty-board rules, the fixed deal.
#include <algorithm>
#include <set>

#include "QueueTestSupport.h"
#include "base/GameManager.h"
#include "board/Bubble.h"
#include "board/GameController.h"

namespace {
using namespace queuetest;
using board::BubbleColor;

class QueueColorTest : public QueueLevel {};

int LongestRun(const std::vector<BubbleColor>& colors) {
    int longest = 0, run = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        run = i > 0 && colors[i] == colors[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(QueueColorTest, NeverDealsThreeEqualColoursWhileTwoRemain) {
    Open(LevelJson("{}", ColorRows(4, {BubbleColor::Red, BubbleColor::Blue}), 200));
    Start();
    // The first loaded bubble comes from the level start, outside the history.
    std::vector<BubbleColor> dealt = LoadedColors(81);
    dealt.erase(dealt.begin());

    EXPECT_LE(LongestRun(dealt), 2);
    // Pairs are allowed: the rule does not simply alternate.
    EXPECT_EQ(LongestRun(dealt), 2);
    for (BubbleColor c : dealt) EXPECT_TRUE(c == BubbleColor::Red || c == BubbleColor::Blue);
    EXPECT_LE(preload->colorHistory.size(), 2u);
}

TEST_F(QueueColorTest, ColoursFollowTheColoursLeftOnTheBoard) {
    struct Case {
        std::vector<BubbleColor> board;
        std::set<BubbleColor> dealt;
    };
    const Case cases[] = {
        {{BubbleColor::Green, BubbleColor::Yellow}, {BubbleColor::Green, BubbleColor::Yellow}},
        {{BubbleColor::Pink}, {BubbleColor::Pink}},
        {{BubbleColor::Cyan, BubbleColor::Purple, BubbleColor::Red},
         {BubbleColor::Cyan, BubbleColor::Purple, BubbleColor::Red}},
    };
    for (const Case& c : cases) {
        QueueColorTest::TearDown();
        SCOPED_TRACE(testing::Message() << "board colours: " << c.board.size());
        Open(LevelJson("{}", ColorRows(3, c.board), 100));
        Start();
        const std::vector<BubbleColor> loaded = LoadedColors(40);
        const std::set<BubbleColor> seen(loaded.begin(), loaded.end());
        EXPECT_EQ(seen, c.dealt);
    }
}

TEST_F(QueueColorTest, AColourThatLeftTheBoardIsRedrawnBeforeItIsLoaded) {
    Open(LevelJson("{}", ColorRows(3, {BubbleColor::Green}), 50));
    Start();
    for (int i = 0; i < 5; ++i) {
        // Red is not on the board: the waiting bubble must not reach the launcher as Red.
        preload->SetSprite(
            board->bubbleManager->GetData(board::BubbleType::Normal, BubbleColor::Red));
        Jump();
        EXPECT_EQ(bullet->bulletData.color, BubbleColor::Green);
        EXPECT_EQ(preload->bulletData.color, BubbleColor::Green);
    }
}

TEST_F(QueueColorTest, ABoardWithoutColoursDealsBlue) {
    // Iron bubbles carry no colour.
    Open(LevelJson("{}", Cell(116, 2, 1) + ", " + Cell(116, 3, 1) + ", " + Cell(116, 4, 1), 20));
    Start();
    const std::vector<BubbleColor> loaded = LoadedColors(4);
    for (BubbleColor c : loaded) EXPECT_EQ(c, BubbleColor::Blue);
}

TEST_F(QueueColorTest, TutorialLevelThreeNeverDealsTheLoadedColourNext) {
    Open(LevelJson("{}", ColorRows(4, {BubbleColor::Red, BubbleColor::Blue}), 100), 3);
    Start();
    base::GameManager::HELP_GAME = true;
    for (int i = 0; i < 30; ++i) {
        Jump();
        EXPECT_NE(preload->bulletData.color, bullet->bulletData.color) << "reload " << i;
    }
}

TEST_F(QueueColorTest, TheFirstNextBubbleTakesTheColourTheBoardPasses) {
    Open(LevelJson("{}", ColorRows(3, {BubbleColor::Red, BubbleColor::Blue}), 20));
    preload->CheckLiveOnStart(BubbleColor::Blue);
    EXPECT_EQ(preload->bulletData.color, BubbleColor::Blue);
    preload->CheckLiveOnStart(BubbleColor::Red);
    EXPECT_EQ(preload->bulletData.color, BubbleColor::Red);
    // None: some colour of the board.
    for (int i = 0; i < 10; ++i) {
        preload->CheckLiveOnStart(BubbleColor::None);
        EXPECT_TRUE(preload->bulletData.color == BubbleColor::Red ||
                    preload->bulletData.color == BubbleColor::Blue);
    }
    EXPECT_TRUE(preload->colorHistory.empty());
}

TEST_F(QueueColorTest, AFixedDealIsLoadedInOrderThenTheRulesTakeOver) {
    // Pink is not on the board, and three Pinks break the history rule: a fixed deal
    // overrides both, so that a check can name its colours.
    shooter::BulletPreload::SetDealtColors(
        {BubbleColor::Pink, BubbleColor::Pink, BubbleColor::Pink, BubbleColor::Cyan});
    Open(LevelJson("{}", ColorRows(3, {BubbleColor::Green}), 30));
    Start();
    const std::vector<BubbleColor> loaded = LoadedColors(7);
    const std::vector<BubbleColor> expected{
        BubbleColor::Pink,  BubbleColor::Pink,  BubbleColor::Pink, BubbleColor::Cyan,
        BubbleColor::Green, BubbleColor::Green, BubbleColor::Green};
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(shooter::BulletPreload::DealtColorsLeft(), 0u);
}

// --- a rotating board that grows -----------------------------------------------------

/// One cell of a Buddy_Middle level, by grid cell (the file shifts odd rows by one).
std::string MiddleCell(int id, board::Vec2 cell) {
    const int y = cell.R + 2;
    return Cell(id, (y % 2 == 1) ? cell.C + 1 : cell.C, y);
}

TEST_F(QueueColorTest, AGrownRotatingBoardDealsOnlyColoursOnItsRows) {
    // The centre buddy with a colourless arm of irons hanging below it; yellow shots land
    // under the arm down to the grid's last row and the grid grows. Yellow then lives only
    // in the deepest rows; above them there is red or no colour at all.
    struct Case {
        const char* name;
        bool redAbove;
        std::set<BubbleColor> dealt;
    };
    const Case cases[] = {
        {"red above, yellow only in the deepest rows", true, {BubbleColor::Red, BubbleColor::Yellow}},
        {"no colour above the deepest row", false, {BubbleColor::Yellow}},
    };
    constexpr int kRotateBuddy = 9, kIron = 116, kRed = 4;
    for (const Case& c : cases) {
        QueueColorTest::TearDown();
        SCOPED_TRACE(c.name);
        std::string cells = MiddleCell(kRotateBuddy, {5, 4});
        if (c.redAbove) cells += ", " + MiddleCell(kRed, {4, 4});
        cells += ", " + MiddleCell(kIron, {6, 4}) + ", " + MiddleCell(kIron, {7, 4});
        Open(LevelJson(R"({"type_2": 1})", cells, 100));
        ASSERT_EQ(base::GameManager::eMode, base::ModeGame::Buddy_Middle);
        Start();

        const int rowsBefore = board->row;
        const int deepestBefore = board->GetMinRow();
        // Yellow shots stack down the column under the arm until one lands in the grid's
        // last row and the grid grows.
        for (int shot = 0; shot < 4 && board->row == rowsBefore; ++shot) {
            const board::Vec2 landing{board->GetMinRow() + 1, 4};
            ASSERT_LT(landing.R, board->row);
            ASSERT_EQ(board->At(landing.R, landing.C), nullptr);
            bullet->SetSpriteData(
                board->bubbleManager->GetData(board::BubbleType::Normal, BubbleColor::Yellow));
            bullet->StopRun(landing, {0.f, 1.f}, true, board->GetWorldPos(landing.R, landing.C));
            ASSERT_TRUE(Settle()) << "the shot was not resolved";
        }
        ASSERT_GT(board->row, rowsBefore) << "the board did not grow";

        // What the grid holds, row by row, read by the test itself.
        std::set<BubbleColor> onBoard;
        int yellowRow = -1;
        for (int r = 0; r < board->row; ++r)
            for (int col = 0; col < board->col; ++col)
                if (const board::Bubble* b = board->At(r, col); b && b->IsMain(r, col)) {
                    if (b->data.color != BubbleColor::None) onBoard.insert(b->data.color);
                    if (b->data.color == BubbleColor::Yellow) yellowRow = r;
                }
        ASSERT_EQ(onBoard, c.dealt);
        ASSERT_EQ(yellowRow, board->GetMinRow()) << "yellow sits in the deepest rows";
        ASSERT_GT(yellowRow, deepestBefore + 1);

        // The reload after the shot, then many more through the launcher's reload.
        std::set<BubbleColor> dealt{bullet->bulletData.color, preload->bulletData.color};
        for (int i = 0; i < 40; ++i) {
            Jump();
            for (BubbleColor d : {bullet->bulletData.color, preload->bulletData.color}) {
                EXPECT_TRUE(onBoard.count(d)) << "reload " << i << " dealt colour "
                                              << static_cast<int>(d) << ", not on the board";
                dealt.insert(d);
            }
        }
        EXPECT_EQ(dealt, c.dealt);
    }
}

}  // namespace
