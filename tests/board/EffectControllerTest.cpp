// Burst effects by (kind, colour): shared lists through dataFix, durations, the
// fallback pair, growth and scale restore; the score popup and the single no-match
// mark; handing decorations back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PoolFixture.h"
#include "base/GameDefine.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/pools/BurstEffect.h"
#include "board/pools/EffectController.h"
#include "board/pools/EffectTemplates.h"
#include "board/pools/PoolManager.h"
#include "board/pools/PoolObj.h"
#include "board/pools/ScorePopup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace pool_test {
namespace {

using board::BubbleColor;
using board::BubbleType;
using board::EffectController;
using board::EffectKey;
using board::EffectType;

// Only the blue pair and the bomb get an entry of their own in SetUp; the two red pairs exist to
// be redirected to blue.
constexpr EffectKey kBlue{BubbleType::Normal, BubbleColor::Blue};
constexpr EffectKey kRed{BubbleType::Normal, BubbleColor::Red};
constexpr EffectKey kDoubleRed{BubbleType::DoubleNormal, BubbleColor::Red};
constexpr EffectKey kBomb{BubbleType::Bomb, BubbleColor::None};

// Leaves the name unset on purpose of the tests: they expect to read "Normal" and "Bomb" there
// after SetData has run.
EffectType Entry(EffectKey k, const char* effect, float duration, float preload) {
    EffectType e;
    e.type = k.type;
    e.color = k.color;
    e.effect = effect;
    e.duration = duration;
    e.preloadNumber = preload;
    return e;
}

// Stores the value and the flag of each call, so a test can check both how often the score was
// reported and that the bonus did not leak into it.
struct ScoreLog : board::ScoreReceiver {
    std::vector<std::pair<int, bool>> calls;
    void UpdateScore(std::int32_t value, bool useNumberSuccess) override {
        calls.emplace_back(value, useNumberSuccess);
    }
};

class EffectControllerTest : public PoolFixture {
protected:
    void SetUp() override {
        // The base class has to run first, because everything below is created in its scene. The
        // catalogue and the board must in turn exist before the controller that receives them.
        PoolFixture::SetUp();
        board::BubbleData bomb;
        bomb.type = BubbleType::Bomb;
        bomb.ID = 40;
        // A rotation other than zero, so the placement test can tell a turned effect from one left
        // at its default.
        bomb.rotation = 30;
        catalogue = scene()
                        .CreateObject("Catalogue")
                        ->AddComponent<board::BubbleManager>(std::vector<board::BubbleData>{bomb},
                                                             board::BubbleTuning{});
        boardObj = scene().CreateObject("Board");
        pools = scene().CreateObject("PoolManager")->AddComponent<board::PoolManager>();
        effects = scene().CreateObject("Effects")->AddComponent<EffectController>(
            catalogue, &boardObj->transform);
        // Red pops share the blue pop's template; the double red shares the red one's.
        effects->SetData({{kRed, kBlue}, {kDoubleRed, kBlue}},
                         {Entry(kBlue, "pop:Blue", 0.3f, 2), Entry(kBomb, "bomb", 0.6f, 1)});
        // The receiver is a static pointer to a member of this fixture, so TearDown must reset it
        // or it would outlast the object. The combo counter is static as well and is zeroed on
        // both sides.
        EffectController::scoreReceiver = &scores;
        base::GameDefine::NUMBER_SUCCESS = 0;
    }
    void TearDown() override {
        EffectController::scoreReceiver = nullptr;
        base::GameDefine::NUMBER_SUCCESS = 0;
        PoolFixture::TearDown();
    }
    board::BubbleManager* catalogue = nullptr;
    engine::GameObject* boardObj = nullptr;
    board::PoolManager* pools = nullptr;
    EffectController* effects = nullptr;
    ScoreLog scores;
};

TEST_F(EffectControllerTest, JoinsTheBoardAndPreloadsEveryTemplate) {
    EXPECT_EQ(effects->transform().parent(), &boardObj->transform);
    // The counts repeat the preload numbers given in SetUp, 2 for blue and 1 for the bomb. The red
    // pairs add no copies.
    EXPECT_EQ(effects->IdleCount(kBlue), 2u);
    EXPECT_EQ(effects->IdleCount(kBomb), 1u);
    EXPECT_EQ(effects->listEffTypes[0].name, "Normal");
    EXPECT_EQ(effects->listEffTypes[1].name, "Bomb");
}

// A copy made in advance stays one hidden object until it is used; the first showing
// makes its sprites, and later showings make nothing.
TEST_F(EffectControllerTest, ACopyMadeInAdvanceMakesItsSpritesWhenFirstShown) {
    host.Step();
    EXPECT_EQ(scene().Find("Preload"), nullptr) << "the holder of the copies is gone";
    const auto& idle = effects->effDatas.at(kBlue);
    ASSERT_EQ(idle.size(), 2u);
    for (engine::GameObject* copy : idle) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform.parent(), &effects->transform());
        EXPECT_EQ(copy->transform.childCount(), 0);
        ASSERT_NE(copy->GetComponent<board::BurstEffect>(), nullptr);
        EXPECT_EQ(copy->GetComponent<board::BurstEffect>()->particleCount(), 0);
    }
    // The list is used from its end, so the last copy is the one about to be shown. The pointer is
    // kept because showing the effect takes it out of the list that idle refers to.
    engine::GameObject* shown = idle.back();
    effects->ShowEffect(kBlue, {1.f, 2.f});
    ASSERT_TRUE(shown->activeInHierarchy());
    auto* burst = shown->GetComponent<board::BurstEffect>();
    ASSERT_GT(burst->particleCount(), 0);
    std::vector<engine::SpriteRenderer*> sprites;
    shown->GetComponentsInChildren(sprites);
    EXPECT_EQ(static_cast<int>(sprites.size()), burst->particleCount());
    host.Step(2);
    float maxAlpha = 0.f;
    // Looks for the brightest sprite, since particles may fade at different times and one clearly
    // visible sprite is enough.
    for (auto* sprite : sprites) maxAlpha = std::max(maxAlpha, sprite->color.a);
    EXPECT_GT(maxAlpha, 0.5f) << "the first showing plays";
    // Longer than the 0.3 s duration plus 0.1 s, so the copy is back in the list. Objects are
    // counted only then, and an equal count after the second showing proves that nothing was
    // created.
    Wait(0.5f);
    const std::size_t objects = scene().objectCount();
    effects->ShowEffect(kBlue, {1.f, 2.f});
    EXPECT_TRUE(shown->activeInHierarchy()) << "the last copy given back is shown again";
    EXPECT_EQ(scene().objectCount(), objects);
}

TEST_F(EffectControllerTest, PairsSharingATemplateShareOneListAndTheFirstPairsTime) {
    EXPECT_EQ(effects->Resolve(kRed), kBlue);
    EXPECT_FLOAT_EQ(effects->Duration(kDoubleRed), 0.3f);
    effects->ShowEffect(kRed, {1.f, 2.f});
    effects->ShowEffect(kDoubleRed, {3.f, 2.f});
    EXPECT_EQ(effects->IdleCount(kBlue), 0u) << "both came from the blue list";
    // The copies are held for 0.4 s in total. At 0.3 s they must still be out, and at 0.41 s both
    // must be back.
    Wait(0.3f);
    EXPECT_EQ(effects->IdleCount(kBlue), 0u) << "shown for duration + 0.1 s";
    Wait(0.11f);
    EXPECT_EQ(effects->IdleCount(kBlue), 2u);
    // Still the two preloaded copies: the red and the double red caused no new ones.
    EXPECT_EQ(effects->CreatedCount(kBlue), 2u);
}

TEST_F(EffectControllerTest, ShowingMoreThanPreloadedMakesCopiesThatAreKept) {
    for (int i = 0; i < 4; ++i) effects->ShowEffect(kBlue, {0.f, 0.f});
    // Two showings use the preloaded copies and two make new ones, giving 4. The second round of
    // four finds all of them idle, so the count stays at 4.
    EXPECT_EQ(effects->CreatedCount(kBlue), 4u);
    Wait(0.5f);
    EXPECT_EQ(effects->IdleCount(kBlue), 4u);
    for (int i = 0; i < 4; ++i) effects->ShowEffect(kBlue, {0.f, 0.f});
    EXPECT_EQ(effects->CreatedCount(kBlue), 4u);
}

TEST_F(EffectControllerTest, AnUnregisteredPairShowsTheBluePopAndGivesItBackThere) {
    EffectKey unknown{BubbleType::Cloud, BubbleColor::None};
    effects->ShowEffect(unknown, {0.f, 0.f});
    EXPECT_EQ(effects->IdleCount(kBlue), 1u);
    Wait(0.5f);
    EXPECT_EQ(effects->IdleCount(kBlue), 2u);
    // Looking a key up with operator[] would quietly add an empty list, so the map itself is
    // checked and not just the counts.
    EXPECT_FALSE(effects->effDatas.contains(unknown)) << "no list grows for the unknown pair";
    effects->ShowEffect(unknown, {0.f, 0.f});
    EXPECT_EQ(effects->IdleCount(kBlue), 1u);
}

TEST_F(EffectControllerTest, EffectsArePlacedTurnedParentedAndRestoredWhenReused) {
    auto* holder = scene().CreateObject("Holder");
    holder->transform.SetPosition({5.f, 5.f});
    effects->ShowEffect(kBomb, {2.f, 3.f}, &holder->transform);
    engine::GameObject* shown = holder->transform.GetChild(0)->gameObject().activeSelf()
                                    ? &holder->transform.GetChild(0)->gameObject()
                                    : nullptr;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform.position(), (engine::Vector2{2.f, 3.f}));
    EXPECT_NEAR(shown->transform.rotation(), 30.f, 1e-4f) << "the catalogue's rotation";
    // Spoils the scale while the effect is showing; the last check expects 1 again, which only a
    // reset on reuse can bring.
    shown->transform.SetLocalScale(4.f);
    // The bomb effect lasts 0.6 s plus 0.1 s, so after 0.75 s it has been handed back.
    Wait(0.75f);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(shown->transform.parent(), &effects->transform()) << "idles under the controller";
    // Destroying an object takes its children along. The copy survives only because it moved back
    // under the controller before this point.
    engine::Destroy(holder);
    host.Step();
    effects->ShowEffect(kBomb, {0.f, 0.f});
    EXPECT_TRUE(shown->activeSelf()) << "the same object, not freed with its old parent";
    EXPECT_EQ(shown->transform.localScale(), (engine::Vector2{1.f, 1.f}));
}

TEST_F(EffectControllerTest, ScorePopupShowsTheComboBonusAndAddsTheScore) {
    struct Case {
        int combo;
        bool useNumberSuccess;
        const char* shown;
    };
    // With a combo of 3 the popup turns 10 into 16, but only when the flag is set. A negative or
    // zero combo adds nothing, and the receiver gets the plain 10 in all four cases.
    const Case cases[] = {{3, true, "16"}, {3, false, "10"}, {-4, true, "10"}, {0, true, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        scores.calls.clear();
        base::GameDefine::NUMBER_SUCCESS = c.combo;
        effects->CreatEffectScore({1.f, 1.f}, 10, c.useNumberSuccess);
        ASSERT_EQ(scores.calls.size(), 1u);
        EXPECT_EQ(scores.calls[0], (std::pair<int, bool>{10, c.useNumberSuccess}));
        Wait(0.5f);
        // The list still holds one popup after the later cases, so each case reused the first one
        // rather than adding another.
        ASSERT_EQ(pools->listEffectScore.size(), 1u) << "the one popup came back";
        auto* popup = pools->listEffectScore[0]->GetComponent<board::ScorePopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->text()->text, c.shown);
        EXPECT_FALSE(popup->gameObject().activeSelf());
    }
}

TEST_F(EffectControllerTest, OneNoMatchMarkMovesToTheNewerBubbleAndTheFirstWaitHidesIt) {
    board::Bubble* first = board::Bubble::Create(&boardObj->transform, {});
    board::Bubble* second = board::Bubble::Create(&boardObj->transform, {});
    effects->ShowEffectNoMatch(first);
    engine::GameObject* mark = effects->noMatchMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->transform.parent(), first->ball);
    // The second call comes 0.2 s into the first call's 0.4 s. After another 0.21 s the first wait
    // has ended at 0.41 s in total, though the second call is only 0.21 s old.
    Wait(0.2f);
    effects->ShowEffectNoMatch(second);
    EXPECT_EQ(effects->noMatchMark(), mark) << "only one mark exists";
    EXPECT_EQ(mark->transform.parent(), second->ball);
    EXPECT_EQ(mark->transform.localPosition(), (engine::Vector2{0.f, 0.f}));
    EXPECT_TRUE(mark->activeInHierarchy());
    Wait(0.21f);
    EXPECT_FALSE(mark->activeSelf()) << "the first call's 0.4 s ran out";
    // Checks ownership: if the hidden mark were still a child of the second bubble, it would be
    // destroyed with it.
    engine::Destroy(&second->gameObject());
    host.Step();
    EXPECT_EQ(effects->noMatchMark(), mark) << "it idles under the controller, not the bubble";
}

TEST_F(EffectControllerTest, ADecorationHandedBackShowsAllItsChildrenAgain) {
    auto* pool = scene().CreateObject("Pools")->AddComponent<board::PoolObj>(
        board::DefaultPoolTable(), board::BubbleTemplate{});
    // Taken before GetObj, so the final comparison shows that the marker went back to the list it
    // came from.
    std::size_t idle = pool->IdleCount(board::PoolItem::NumberPositive);
    engine::GameObject* marker = pool->GetObj(board::PoolItem::NumberPositive);
    ASSERT_GT(marker->transform.childCount(), 0);
    engine::GameObject& text = marker->transform.GetChild(0)->gameObject();
    // Leaves the marker as a user might, with one child switched off. Without the reset in SetObj
    // the next user would get a marker with its text hidden.
    text.SetActive(false);
    EffectController::SetObj(marker);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_TRUE(text.activeSelf());
    EXPECT_EQ(pool->IdleCount(board::PoolItem::NumberPositive), idle);
}

}  // namespace
}  // namespace pool_test
