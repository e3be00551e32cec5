// Colour choice of the next-bubble queue in the real level scene: colours come from
// the board, never three equal in a row while two remain, a colour that left the board
// is re-drawn before it is loaded, the tutorial and empty-board rules, the fixed deal.
#include <algorithm>
#include <set>

#include "QueueTestSupport.h"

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

}  // namespace
