// Floating scores through the real board: every tick the numbers on screen are measured
// with the game's font, as the text is drawn, and no two may overlap; a number with no
// other near it shows where its score was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ShotFixture.h"
#include "board/BubbleCollider.h"
#include "board/pools/ScorePopup.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRaster.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

namespace {
using namespace shottest;

/// A number on screen this tick and the world box it is drawn in.
struct Shown {
    const board::ScorePopup* popup;
    std::string text;
    engine::Rect box;
};

/// The box a world text is drawn in, worked out as the text renderer does: the font at
/// the text's pixel size on this screen, with its outline ring.
engine::Rect DrawnBox(const engine::TextMesh& t) {
    const float perUnit = t.transform().lossyScale().x / engine::Camera::main()->unitsPerPixel();
    const int px = static_cast<int>(std::lround(t.fontSize * t.characterSize / 100.f * perUnit));
    const int outline = t.outline
                            ? std::max(1, static_cast<int>(std::lround(t.outlineWidth / 100.f *
                                                                       t.characterSize * perUnit)))
                            : 0;
    const engine::Vector2 size = (engine::TextRaster::Measure(t.text, t.fontStyle, px) +
                                  engine::Vector2{2.f * outline, 2.f * outline}) /
                                 perUnit;
    const engine::Rect placed = engine::TextRaster::Place(size, engine::Rect{}, t.anchor);
    const engine::Vector2 at = t.transform().position();
    return {at.x + placed.x, at.y + placed.y, placed.width, placed.height};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class ScorePopupLayoutTest : public ::testing::TestWithParam<engine::Vector2> {
protected:
    void SetUp() override {
        engine::Screen::SetSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
    }
    void TearDown() override { engine::Screen::Reset(); }

    /// The numbers shown now (active, not yet faded out).
    std::vector<Shown> ShownNow() {
        std::vector<Shown> out;
        for (const auto& obj : scene.runtime().sceneManager().GetActiveScene()->objects()) {
            if (!obj->activeInHierarchy() || obj->destroying()) continue;
            const auto* popup = obj->GetComponent<board::ScorePopup>();
            const engine::TextMesh* text = popup ? popup->text() : nullptr;
            if (!text || text->text.empty() || text->color.a <= 0.f) continue;
            out.push_back({popup, text->text, DrawnBox(*text)});
        }
        return out;
    }

    /// Steps `seconds` of game time; every tick, each number shown must lie inside the
    /// view's width and no two may overlap. Counts the showings of each text and keeps
    /// where each one appeared.
    void WatchFor(float seconds) {
        const int ticks = static_cast<int>(seconds / engine::Time::fixedDeltaTime());
        std::vector<const board::ScorePopup*> before;
        for (int i = 0; i < ticks; ++i) {
            scene.host().Step();
            const std::vector<Shown> now = ShownNow();
            for (const Shown& s : now)
                if (std::find(before.begin(), before.end(), s.popup) == before.end()) {
                    ++showings[s.text];
                    shownAt.push_back(s.popup->transform().position());
                }
            before.clear();
            for (const Shown& s : now) before.push_back(s.popup);
            const engine::Rect view = engine::Camera::main()->worldRect();
            for (const Shown& s : now)
                if ((s.box.x < view.x || s.box.x + s.box.width > view.x + view.width) &&
                    outside++ < 5)
                    ADD_FAILURE() << "\"" << s.text << "\" at x " << s.box.x << " to "
                                  << s.box.x + s.box.width << " leaves the view, " << view.x
                                  << " to " << view.x + view.width;
            for (std::size_t a = 0; a < now.size(); ++a)
                for (std::size_t b = a + 1; b < now.size(); ++b)
                    if (Overlap(now[a].box, now[b].box) && overlaps++ < 5)
                        ADD_FAILURE() << "\"" << now[a].text << "\" at (" << now[a].box.x << ", "
                                      << now[a].box.y << ") overlaps \"" << now[b].text << "\" at ("
                                      << now[b].box.x << ", " << now[b].box.y
                                      << ") at t=" << engine::Time::time();
        }
    }

    ShotScene scene;
    std::map<std::string, int> showings;
    /// Where each showing's popup stood when it appeared.
    std::vector<engine::Vector2> shownAt;
    int overlaps = 0;
    int outside = 0;
};

TEST_P(ScorePopupLayoutTest, ScoresOfADroppedColumnNeverOverlapAndStayOnScreen) {
    // Two blues of the top line hold a zigzag column of seven reds near the left wall;
    // the shot pops the blues and the column drops. Its bubbles reach the ground half a
    // bubble apart, one after another; those kicked to the left land beyond the screen's
    // edge. The top line's collected items score on the spots of the two blues' pops.
    std::vector<At> layout = {{0, 1, kBlue}, {0, 2, kBlue}};
    for (int r = 1; r <= 7; ++r) layout.push_back({r, 1, kRed});
    GameController* board = scene.Open(PopTheTop(Layout(layout)));
    ASSERT_TRUE(board);
    std::vector<engine::Vector2> landed;
    board->onBubbleLanded = [&](board::BubbleCollider& c) {
        landed.push_back(c.transform().position());
    };
    scene.Shoot({1, 2}, kBlue);
    WatchFor(8.f);

    ASSERT_EQ(landed.size(), 7u) << "the whole column reached the ground";
    const float left = engine::Camera::main()->worldRect().x;
    EXPECT_TRUE(std::any_of(landed.begin(), landed.end(), [left](engine::Vector2 at) {
        return at.x < left;
    })) << "some bubble landed beyond the left edge";
    EXPECT_EQ(showings["50"], 7) << "one number per dropped bubble";
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(outside, 0);
}

TEST_P(ScorePopupLayoutTest, ALoneNumberShowsWhereItsScoreWasMade) {
    // Three blues a bubble apart pop; the one red they held drops alone, landing on the
    // screen whichever way it is kicked. (No top line here: its collected items would
    // score on the very spots of the pops.)
    GameController* board =
        scene.Open(FreeTheBuddies(Layout({{0, 5, kBlue}, {0, 6, kBlue}, {1, 5, kRed}})));
    ASSERT_TRUE(board);
    std::vector<engine::Vector2> wanted;
    board->onBubbleLanded = [&](board::BubbleCollider& c) {
        wanted.push_back(c.transform().position());
    };
    board->onBoardEvent = [&](const BoardEvent& e) {
        if (e.kind == BoardEvent::Kind::Pop)
            wanted.push_back(board->GetWorldPos(e.cell.R, e.cell.C));
    };
    scene.Shoot({0, 7}, kBlue);
    WatchFor(4.f);

    ASSERT_EQ(wanted.size(), 4u) << "three pops and one landing";
    ASSERT_EQ(shownAt.size(), wanted.size());
    for (const engine::Vector2 at : shownAt) {
        const bool asked = std::any_of(wanted.begin(), wanted.end(), [at](engine::Vector2 w) {
            return std::fabs(w.x - at.x) < 1e-4f && std::fabs(w.y - at.y) < 1e-4f;
        });
        EXPECT_TRUE(asked) << "a number at (" << at.x << ", " << at.y << ")";
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScorePopupLayoutTest,
                         ::testing::Values(engine::Vector2{450.f, 800.f},
                                           engine::Vector2{1080.f, 1920.f},
                                           engine::Vector2{1080.f, 2400.f}),
                         [](const ::testing::TestParamInfo<engine::Vector2>& p) {
                             return std::to_string(static_cast<int>(p.param.x)) + "x" +
                                    std::to_string(static_cast<int>(p.param.y));
                         });

}  // namespace
