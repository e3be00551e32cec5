// The board's pictures and burst effects: every kind and colour has a picture, the
// colours read apart (also without hue, by their symbols), the kinds look distinct,
// their sizes are known before anything is painted, painting in any order gives the
// same pixels, and every catalogue effect key names a burst that plays and ends.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PoolFixture.h"
#include "board/BubbleManager.h"
#include "board/art/BubbleArt.h"
#include "board/pools/BurstEffect.h"
#include "board/pools/BurstEffects.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace pool_test {
namespace {

using board::BubbleColor;
using board::BubbleType;
using board::art::BubbleArt;

/// A board picture, painted: all of them are painted together the first time, as a
/// frame paints what it shows. They live in a cache of their own, so that the game's
/// cache of this process keeps only what its scenes painted.
const engine::Texture& Tex(const std::string& name) {
    static engine::TextureCache cache;
    // The comma expression registers and paints everything, then yields true. As the initialiser
    // of a static local it runs on the first call only, so later calls just look the name up.
    static bool painted = (BubbleArt::Register(cache), cache.PaintAll(), true);
    (void)painted;
    const engine::Texture* t = cache.Find(name);
    EXPECT_NE(t, nullptr) << name;
    static const engine::Texture empty;
    // A missing name is recorded as a failure but the test goes on with an empty picture, so one
    // run can report several missing names. The static object keeps the returned reference valid.
    return t ? *t : empty;
}

/// Mean colour of the opaque pixels, and the share of the picture that shows at all.
struct Stats {
    float r = 0, g = 0, b = 0, coverage = 0;
};
// Uses two limits on alpha. Above 16 a pixel counts as showing; from 128 it also enters the mean
// colour. A soft edge pixel with alpha 64 thus adds to the coverage without watering down the
// colour.
Stats Measure(const engine::Texture& t) {
    Stats s;
    double n = 0;
    double seen = 0;
    for (const auto& p : t.pixels()) {
        if (p.a > 16) seen += 1;
        if (p.a < 128) continue;
        s.r += p.r, s.g += p.g, s.b += p.b, n += 1;
    }
    // A picture without opaque pixels keeps a mean of zero instead of dividing by zero.
    if (n > 0) s.r /= float(n), s.g /= float(n), s.b /= float(n);
    s.coverage = t.pixels().empty() ? 0.f : float(seen / double(t.pixels().size()));
    return s;
}

/// Share of pixels whose colour differs clearly between two same-sized pictures.
float Difference(const engine::Texture& a, const engine::Texture& b) {
    // Pictures of different sizes count as wholly different, so a caller that wants to compare
    // what is drawn must pass equal sizes.
    if (a.width() != b.width() || a.height() != b.height()) return 1.f;
    int differ = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        const auto& p = a.pixels()[i];
        const auto& q = b.pixels()[i];
        // Adds up the differences of all four channels. A shift of 20 in red, green and blue gives
        // 60 and is not counted; a shift of 21 in each gives 63 and is.
        int d =
            std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
        if (d > 60) ++differ;
    }
    return float(differ) / float(a.pixels().size());
}

class BoardArtTest : public PoolFixture {};

TEST_F(BoardArtTest, EveryKindAndColourHasAFilledPicture) {
    for (int t = 0; t < board::kBubbleTypeCount; ++t) {
        for (int c = 0; c < board::kBubbleColorCount; ++c) {
            auto type = static_cast<BubbleType>(t);
            auto color = static_cast<BubbleColor>(c);
            for (bool symbol : {false, true}) {
                const std::string& name = BubbleArt::BubbleTexture(type, color, symbol);
                SCOPED_TRACE(name);
                // At least a fifth of the picture has to show. For a 128 by 128 bubble that means
                // 3,277 of its 16,384 pixels, which an empty or nearly empty picture cannot reach.
                EXPECT_GT(Measure(Tex(name)).coverage, 0.2f);
            }
        }
    }
}

TEST_F(BoardArtTest, TheSevenColoursAreFarApartInHue) {
    std::vector<Stats> colours;
    // Values 1 to 7 are the seven colours. The pictures without symbols are measured, so that a
    // symbol cannot shift the mean and hide two bubble colours that are too close.
    for (int c = 1; c <= 7; ++c)
        colours.push_back(Measure(
            Tex(BubbleArt::BubbleTexture(BubbleType::Normal, static_cast<BubbleColor>(c), false))));
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            // Distance between two mean colours, summed over the channels, so it can run from 0 to
            // 765. Means of (200, 40, 40) and (40, 80, 200) are 160 + 40 + 160 = 360 apart. All 21
            // pairs are compared.
            float d = std::fabs(colours[i].r - colours[j].r) +
                      std::fabs(colours[i].g - colours[j].g) +
                      std::fabs(colours[i].b - colours[j].b);
            EXPECT_GT(d, 60.f) << "colours " << i + 1 << " and " << j + 1;
        }
}

TEST_F(BoardArtTest, SymbolsTellColoursApartWithoutHueAndCanBeTurnedOff) {
    // Reduced to brightness, the symbol pictures still differ from one colour to the next.
    auto luminance = [](const engine::Texture& t) {
        engine::Texture g(t.width(), t.height());
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                auto p = t.GetPixel(x, y);
                // The weights 3, 6 and 1 add up to 10, so the result fits a byte: white stays 255,
                // pure red becomes 76 and pure green 153. Alpha is kept, since the outline of a
                // symbol counts too.
                auto l = static_cast<std::uint8_t>((p.r * 3 + p.g * 6 + p.b) / 10);
                g.SetPixel(x, y, {l, l, l, p.a});
            }
        return g;
    };
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b) {
            auto sa = luminance(Tex(BubbleArt::SymbolTexture(static_cast<BubbleColor>(a))));
            auto sb = luminance(Tex(BubbleArt::SymbolTexture(static_cast<BubbleColor>(b))));
            // On grey pictures one step of brightness counts three times in Difference, so with
            // equal alpha a pixel differs once the greys are more than 20 apart. In a 64 by 64
            // symbol at least 205 pixels must do so.
            EXPECT_GT(Difference(sa, sb), 0.05f) << a << " vs " << b;
        }
    const auto& with = BubbleArt::BubbleTexture(BubbleType::Normal, BubbleColor::Red, true);
    const auto& without = BubbleArt::BubbleTexture(BubbleType::Normal, BubbleColor::Red, false);
    EXPECT_NE(with, without);
    EXPECT_GT(Difference(Tex(with), Tex(without)), 0.02f);
    // The switch is static and shared with the other tests, so it is saved and put back. The check
    // in between is a non-fatal one, which means the line that restores it is reached even on
    // failure.
    bool saved = BubbleArt::colorSymbols;
    BubbleArt::colorSymbols = false;
    // Without the third argument the name follows the switch; with it, as above, the caller
    // decides.
    EXPECT_EQ(BubbleArt::BubbleTexture(BubbleType::Normal, BubbleColor::Red), without);
    BubbleArt::colorSymbols = saved;
}

TEST_F(BoardArtTest, EveryKindLooksDifferentFromEveryOther) {
    std::vector<std::pair<BubbleType, const engine::Texture*>> singles;
    for (int t = 0; t < board::kBubbleTypeCount; ++t) {
        auto type = static_cast<BubbleType>(t);
        // Kinds that cover several cells have larger pictures, which Difference would call
        // different by size alone. Leaving them out keeps the comparison about the drawing.
        if (board::CellsCovered(type) != 1) continue;
        // Coloured kinds are all taken in green, so two of them cannot pass merely by having
        // different colours.
        BubbleColor c = board::IsColorBubble(type) ? BubbleColor::Green : BubbleColor::None;
        singles.emplace_back(type, &Tex(BubbleArt::BubbleTexture(type, c, false)));
    }
    for (std::size_t i = 0; i < singles.size(); ++i)
        for (std::size_t j = i + 1; j < singles.size(); ++j)
            EXPECT_GT(Difference(*singles[i].second, *singles[j].second), 0.03f)
                << board::BubbleTypeName(singles[i].first) << " vs "
                << board::BubbleTypeName(singles[j].first);
    // The group kinds span their cells.
    EXPECT_EQ(Tex(BubbleArt::BubbleTexture(BubbleType::Color7, BubbleColor::Red)).width(), 384);
    // At 128 pixels to a cell, 256 is two cells wide and the 384 above is three.
    EXPECT_EQ(Tex(BubbleArt::BubbleTexture(BubbleType::Ice3, BubbleColor::None)).width(), 256);
}

TEST_F(BoardArtTest, DecorationsParticlesAndPoolItemsAllHavePictures) {
    // The bar is 1 percent here, far below that for bubbles, as a decoration may fill little of
    // its picture.
    for (int d = 0; d < static_cast<int>(board::art::Decoration::Count); ++d)
        EXPECT_GT(Measure(Tex(BubbleArt::DecorationTexture(static_cast<board::art::Decoration>(d))))
                      .coverage,
                  0.01f)
            << d;
    // For particles and pool items the test asks whether the main cache knows the name; it does
    // not measure their pixels.
    for (int p = 0; p < static_cast<int>(board::art::Particle::Count); ++p)
        EXPECT_TRUE(engine::TextureCache::Main().Contains(
            BubbleArt::ParticleTexture(static_cast<board::art::Particle>(p))));
    // Pool items count from 1, so the last index is included.
    for (int i = 1; i <= board::kPoolItemCount; ++i)
        EXPECT_TRUE(engine::TextureCache::Main().Contains(
            BubbleArt::PoolItemTexture(static_cast<board::PoolItem>(i))))
            << board::PoolItemName(static_cast<board::PoolItem>(i));
    for (BubbleType t : {BubbleType::Bog, BubbleType::Gold, BubbleType::Ice3, BubbleType::Ice7}) {
        // Fatal, because level 1 is compared next and has to exist for the comparison to mean
        // anything.
        ASSERT_GT(BubbleArt::LevelCount(t), 1);
        EXPECT_NE(BubbleArt::LevelTexture(t, 0), BubbleArt::LevelTexture(t, 1));
        // A level past the end is held at the last one: 99 gives the same name as LevelCount - 1.
        EXPECT_EQ(BubbleArt::LevelTexture(t, 99),
                  BubbleArt::LevelTexture(t, BubbleArt::LevelCount(t) - 1));
    }
}

TEST_F(BoardArtTest, RegisteringPaintsNothingAndKnowsEverySize) {
    engine::TextureCache cache;
    BubbleArt::Register(cache);
    EXPECT_GT(cache.size(), 250u);
    // Registering must record names and sizes alone. The cache here is a new one, so nothing
    // painted by other tests can blur these zeros.
    EXPECT_EQ(cache.paintedCount(), 0u);
    EXPECT_EQ(cache.pixelCount(), 0u);
    using board::art::Decoration;
    using board::art::Particle;
    struct Case {
        std::string name;
        int width, height;
    };
    // Sizes follow the cells covered: 128 by 128 for one, 256 by 240 for a group of three, 384 by
    // 384 for a group of seven. Level pictures keep the size of their kind, whatever the level.
    const Case cases[] = {
        {BubbleArt::BubbleTexture(BubbleType::Normal, BubbleColor::Red, true), 128, 128},
        {BubbleArt::BubbleTexture(BubbleType::Normal, BubbleColor::Red, false), 128, 128},
        {BubbleArt::BubbleTexture(BubbleType::Color3, BubbleColor::Blue, true), 256, 240},
        {BubbleArt::BubbleTexture(BubbleType::Color7, BubbleColor::Blue, true), 384, 384},
        {BubbleArt::BubbleTexture(BubbleType::Big7Buddy, BubbleColor::None, false), 384, 384},
        {BubbleArt::LevelTexture(BubbleType::Ice3, 0), 256, 240},
        {BubbleArt::LevelTexture(BubbleType::Ice7, 1), 384, 384},
        {BubbleArt::LevelTexture(BubbleType::Bog, 3), 128, 128},
        {BubbleArt::SymbolTexture(BubbleColor::Yellow), 64, 64},
        {BubbleArt::SkinTexture(board::PoolItem::ChangeBubble, BubbleColor::Green), 128, 128},
        {BubbleArt::ParticleTexture(Particle::Flash), 64, 64},
        {BubbleArt::DecorationTexture(Decoration::RotateBuddy), 192, 192},
        {BubbleArt::DecorationTexture(Decoration::RotateBorder), 512, 512},
        {BubbleArt::DecorationTexture(Decoration::Ufo), 160, 96},
        {BubbleArt::DecorationTexture(Decoration::Rocket), 64, 128},
        {BubbleArt::DecorationTexture(Decoration::WingTop), 128, 80},
        {BubbleArt::DecorationTexture(Decoration::BubbleShadow), 128, 48},
        {BubbleArt::DecorationTexture(Decoration::GunDot), 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Finding a picture and asking its size must not paint it; the count at the end of the
        // test holds this to account.
        const engine::Texture* t = cache.Find(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.width);
        EXPECT_EQ(t->height(), c.height);
    }
    // A bubble's sprite measures one board cell; a three-cell one hangs from its main cell.
    engine::Sprite bubble(cache.Find(cases[0].name), BubbleArt::kPixelsPerUnit);
    // A 128-pixel picture comes out one unit wide, so bubbles fill their cells without any
    // scaling.
    EXPECT_EQ(bubble.worldSize(), (engine::Vector2{1, 1}));
    // The pivot lies 176 pixels up in a picture 240 high, which leaves 64 above it: half a cell,
    // so it falls on the centre of the top cell.
    EXPECT_FLOAT_EQ(BubbleArt::BubblePivot(BubbleType::Color3).y, 176.f / 240.f);
    EXPECT_EQ(cache.paintedCount(), 0u) << "measuring paints nothing";
}

TEST_F(BoardArtTest, PaintingOneByOneInAnyOrderGivesThePixelsOfPaintingAllTogether) {
    // Pictures share shading maps kept per thread; whatever the order and the thread,
    // each must come out as it would on its own.
    engine::TextureCache together, oneByOne;
    BubbleArt::Register(together);
    BubbleArt::Register(oneByOne);
    // Only this cache is told to paint. The pictures of the other one are painted singly, as the
    // loop below asks for their pixels.
    together.PaintAll();
    std::vector<std::string> names;
    for (int t = 0; t < board::kBubbleTypeCount; ++t)
        for (int c = 0; c < board::kBubbleColorCount; ++c)
            for (bool symbol : {false, true})
                names.push_back(BubbleArt::BubbleTexture(static_cast<BubbleType>(t),
                                                         static_cast<BubbleColor>(c), symbol));
    for (int d = 0; d < static_cast<int>(board::art::Decoration::Count); ++d)
        names.push_back(BubbleArt::DecorationTexture(static_cast<board::art::Decoration>(d)));
    for (int p = 0; p < static_cast<int>(board::art::Particle::Count); ++p)
        names.push_back(BubbleArt::ParticleTexture(static_cast<board::art::Particle>(p)));
    for (BubbleType t : {BubbleType::Bog, BubbleType::Gold, BubbleType::Ice3, BubbleType::Ice7})
        for (int l = 0; l < BubbleArt::LevelCount(t); ++l)
            names.push_back(BubbleArt::LevelTexture(t, l));
    // Walks the list backwards, so the single pictures are made in an order unlike the one they
    // were listed in. Shading left over from an earlier picture would then show up as a
    // difference.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const engine::Texture* a = together.Find(*it);
        const engine::Texture* b = oneByOne.Find(*it);
        // Guards the two dereferences below; a name missing from either cache ends the test here.
        ASSERT_TRUE(a && b) << *it;
        EXPECT_TRUE(b->pixels() == a->pixels()) << *it;
    }
}

TEST_F(BoardArtTest, EveryCatalogueEffectKeyIsABurstThatEnds) {
    // Several kinds and colours may share one effect, and the set reduces them to one check for
    // each key.
    std::set<std::string> keys;
    for (int t = 0; t < board::kBubbleTypeCount; ++t)
        for (int c = 0; c < board::kBubbleColorCount; ++c)
            keys.insert(board::BurstEffects::DefaultKey(static_cast<BubbleType>(t),
                                                        static_cast<BubbleColor>(c)));
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        // An unknown key ends the test, since asking for its length would tell nothing. Known
        // bursts must last more than 0.1 s, to be seen at all, and less than 1 s.
        ASSERT_TRUE(board::BurstEffects::IsKnown(key));
        EXPECT_GT(board::BurstEffects::Length(key), 0.1f);
        EXPECT_LT(board::BurstEffects::Length(key), 1.f);
    }
    EXPECT_FALSE(board::BurstEffects::IsKnown("pop:Orange"));
    EXPECT_FALSE(board::BurstEffects::IsKnown("sparkle"));
    EXPECT_FALSE(static_cast<bool>(board::BurstEffects::Template("sparkle")));
}

TEST_F(BoardArtTest, TheGamesCatalogueNamesOnlyKnownEffects) {
    auto* catalogue = scene().CreateObject("Catalogue")->AddComponent<board::BubbleManager>();
    ASSERT_TRUE(catalogue->loadError().empty()) << catalogue->loadError();
    // Without this an empty catalogue would pass, because the loop below would have nothing to
    // check.
    ASSERT_FALSE(catalogue->bubbleDatas.empty());
    for (const auto& d : catalogue->bubbleDatas) {
        // An empty effect is allowed in the catalogue, so it is skipped and not reported as
        // unknown.
        if (d.effect.empty()) continue;
        EXPECT_TRUE(board::BurstEffects::IsKnown(d.effect)) << d.ID << " " << d.effect;
    }
}

TEST_F(BoardArtTest, ABurstReplaysEachTimeItIsShownAndFadesOut) {
    // Template gives back a function that builds the object, and the second pair of parentheses
    // calls it.
    engine::GameObject* obj = board::BurstEffects::Template("bomb")(nullptr);
    auto* burst = obj->GetComponent<board::BurstEffect>();
    ASSERT_NE(burst, nullptr);
    std::vector<engine::SpriteRenderer*> sprites;
    obj->GetComponentsInChildren(sprites);
    // Each particle has one sprite renderer, so reading the alpha of all the sprites covers the
    // whole burst.
    ASSERT_EQ(static_cast<int>(sprites.size()), burst->particleCount());
    host.Step(3);
    float maxAlpha = 0.f;
    // The brightest particle is enough: some may already be fading or not yet visible three frames
    // in.
    for (auto* s : sprites) maxAlpha = std::max(maxAlpha, s->color.a);
    EXPECT_GT(maxAlpha, 0.5f) << "visible while it plays";
    // Three frames past its length every particle must be fully transparent, or a finished burst
    // would leave marks on the board.
    Wait(burst->length() + 0.05f);
    for (auto* s : sprites) EXPECT_FLOAT_EQ(s->color.a, 0.f);
    // Counted before the replay, so that the last check can tell whether showing the burst again
    // created new objects.
    std::size_t objects = scene().objectCount();
    obj->SetActive(false);
    // Becoming active is what restarts the burst. The elapsed time is back at zero at once, before
    // any frame has run.
    obj->SetActive(true);
    EXPECT_FLOAT_EQ(burst->elapsed(), 0.f);
    host.Step(2);
    // Reset first, or the maximum from the first showing would make the second check pass by
    // itself.
    maxAlpha = 0.f;
    for (auto* s : sprites) maxAlpha = std::max(maxAlpha, s->color.a);
    EXPECT_GT(maxAlpha, 0.5f);
    EXPECT_EQ(scene().objectCount(), objects) << "a replay makes no objects";
}

}  // namespace
}  // namespace pool_test
