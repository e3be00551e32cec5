// The level's pictures are made on first use: a level played headless (the tests, the
// simulation mode) paints none of them yet measures every sprite right, and the first
// drawn frame paints what it shows rather than every picture the scene registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/BubbleType.h"
#include "board/art/BubbleArt.h"
#include "board/pools/BurstEffect.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"

namespace {
using namespace boardtest;
using board::BubbleColor;
using board::BubbleType;
using board::GameController;
using board::art::BubbleArt;

class LevelArtTest : public ::testing::Test {
protected:
    /// Two full rows of blue, a buddy and a three-cell group below them.
    GameController* OpenLevel() {
        return scene.Open(LevelJson(
            R"({"type_3": 1})", FullRows(2, 1) + ", " + Cell(20, 2, 3) + ", " + Cell(43, 6, 3)));
    }

    LogCapture log;
    LevelScene scene;
};

TEST_F(LevelArtTest, AHeadlessLevelPaintsNoPictureAndMeasuresThemAll) {
    engine::TextureCache& cache = engine::TextureCache::Main();
    // An earlier test of this process may have drawn a level: only what it painted is.
    const std::size_t painted = cache.paintedCount();
    const engine::Texture* earlierBlue =
        cache.Find(BubbleArt::BubbleTexture(BubbleType::Normal, BubbleColor::Blue));
    const bool bluePaintedBefore = earlierBlue && earlierBlue->painted();
    GameController* board = OpenLevel();
    ASSERT_TRUE(board && board->ready());
    // The opening pan, the start banner and the first bubble jumping into the launcher.
    scene.host().Step(300);
    EXPECT_GT(cache.size(), 250u) << "the scene registered its pictures";
    EXPECT_EQ(cache.paintedCount(), painted) << "and painted none";

    board::Bubble* blue = board->At(0, 0);
    ASSERT_TRUE(blue && blue->render && blue->render->sprite.texture);
    EXPECT_EQ(blue->render->sprite.texture->painted(), bluePaintedBefore);
    EXPECT_EQ(blue->render->sprite.worldSize(), (engine::Vector2{1, 1}));
    board::Bubble* group = board->At(2, 6);
    ASSERT_TRUE(group && group->render && group->render->sprite.texture);
    EXPECT_EQ(group->data.type, BubbleType::Color3);
    EXPECT_EQ(group->render->sprite.worldSize(), (engine::Vector2{2.f, 240.f / 128.f}));
    // The group stands on its centre: two thirds of a row below the main cell's centre,
    // which lies 176 of the picture's 240 pixels up.
    const float rowPixels = base::GameDefine::ROW_HEIGHT * BubbleArt::kPixelsPerUnit;
    EXPECT_NEAR(group->render->sprite.pivot.y, (176.f - rowPixels * 2.f / 3.f) / 240.f, 1e-4f);
    int sprites = 0;
    for (engine::WorldDrawable* d : engine::Renderer::drawables()) {
        auto* sr = dynamic_cast<engine::SpriteRenderer*>(d);
        if (!sr || !sr->sprite.texture) continue;
        ++sprites;
        EXPECT_GT(sr->sprite.worldSize().x, 0.f) << sr->gameObject().name;
    }
    EXPECT_GT(sprites, 20);
}

TEST_F(LevelArtTest, TheFirstDrawnFramePaintsWhatItShows) {
    engine::TextureCache& cache = engine::TextureCache::Main();
    GameController* board = OpenLevel();
    ASSERT_TRUE(board && board->ready());
    const std::size_t before = cache.paintedCount();
    {
        engine::OffscreenHost screen(scene.runtime(), 450, 800);
        ASSERT_TRUE(screen.ok()) << screen.error();
        screen.Step(1);
        const std::size_t painted = cache.paintedCount() - before;
        EXPECT_GT(painted, 10u) << "bubbles, launcher and head-up display";
        EXPECT_LT(painted, cache.size() / 3) << "not every picture registered";
        const engine::Texture* blue = board->At(0, 0)->render->sprite.texture;
        EXPECT_TRUE(blue->painted());
        EXPECT_GT(blue->GetPixel(64, 64).a, 200);
        const engine::Texture* notShown =
            cache.Find(BubbleArt::BubbleTexture(BubbleType::Color7, BubbleColor::Red));
        ASSERT_NE(notShown, nullptr);
        EXPECT_FALSE(notShown->painted());
    }
    engine::Screen::Reset();
}

TEST_F(LevelArtTest, EveryKindWithADecorationShowsAPictureOnTheBoard) {
    // One bubble of each kind the catalogue draws with an animated decoration (the
    // centre buddy needs a rotating board), five at a time under a full row that holds
    // them, every other column (big buddies take three cells).
    GameController* first = scene.Open(LevelJson(R"({"type_4": 11})", FullRows(1, 1)));
    ASSERT_TRUE(first && first->bubbleManager);
    std::vector<board::BubbleData> kinds;
    std::set<BubbleType> seen;
    for (const board::BubbleData& d : first->bubbleManager->bubbleDatas)
        if (d.useAnimObject && d.type != BubbleType::RotateBuddy && seen.insert(d.type).second)
            kinds.push_back(d);
    ASSERT_GT(kinds.size(), 5u);
    for (std::size_t from = 0; from < kinds.size(); from += 5) {
        std::string cells = FullRows(1, 1);
        for (std::size_t i = from; i < std::min(kinds.size(), from + 5); ++i)
            cells += ", " + Cell(kinds[i].ID, static_cast<int>(2 * (i - from)), 2);
        GameController* board = scene.Open(LevelJson(R"({"type_4": 11})", cells));
        ASSERT_TRUE(board && board->ready()) << GameController::LoadError();
        for (std::size_t i = from; i < std::min(kinds.size(), from + 5); ++i) {
            SCOPED_TRACE(testing::Message() << "ID " << kinds[i].ID);
            board::Bubble* b = board->At(1, static_cast<int>(2 * (i - from)));
            ASSERT_TRUE(b);
            ASSERT_EQ(b->type, kinds[i].type);
            ASSERT_TRUE(b->animObject) << "the kind's decoration is on the bubble";
            EXPECT_EQ(b->animObject->GetComponentInChildren<board::BurstEffect>(true), nullptr)
                << "it is the kind's picture, not a burst that plays once and fades";
            const auto* picture = b->animObject->GetComponentInChildren<engine::SpriteRenderer>();
            ASSERT_TRUE(picture) << "it has a picture";
            EXPECT_TRUE(picture->enabled() && picture->sprite.texture &&
                        b->animObject->activeInHierarchy())
                << "and shows it";
        }
    }
}

}  // namespace
