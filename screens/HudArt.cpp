/*
 * Paints the pictures of the level's interface out of simple shapes, laid from back to front: a
 * soft shadow or dark outline first, then the body, then a pale sheen. Register ties a texture
 * name to a pixel size and a painter function, and the cache later hands that painter a texture of
 * the size. Most painters read the size back from the texture and multiply fixed lengths by S,
 * while MovesBadge and Finger work in plain texture pixels for their fixed sizes. The target icons
 * are not painted here: a small table of the board's texture names serves them, and
 * TargetIconIndex picks the entry for a level mode.
 */
#include "screens/HudArt.h"

#include "board/art/BubbleArt.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Texture.h"

namespace screens {
namespace {

namespace paint = engine::paint;
using engine::Color;
using engine::Rect;
using engine::Texture;
using engine::Vector2;
using paint::WithAlpha;

// Lengths inside a painter are written as reference pixels times S and may be fractional (2.5 * S
// is 3.75), while texture sizes go through Px, which rounds to whole pixels.
constexpr float S = HudArt::kDensity;
constexpr auto Px = HudArt::Px;

constexpr Color kGoldLight{1.f, 0.92f, 0.55f, 1.f};
constexpr Color kGold{0.98f, 0.76f, 0.25f, 1.f};
constexpr Color kGoldDark{0.78f, 0.45f, 0.08f, 1.f};
constexpr Color kPurpleTop{0.38f, 0.29f, 0.75f, 1.f};
constexpr Color kPurpleBottom{0.19f, 0.13f, 0.46f, 1.f};
constexpr Color kPurpleDeep{0.10f, 0.07f, 0.25f, 1.f};

// Hangs from the top edge: the upper corners lie above the texture, so only the
// lower ones show; a soft shadow runs below.
void TopPanel(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // On the 1125 x 240 texture this shadow starts 90 pixels above the top edge and ends at 237.
    // The panel drawn next ends at 219, so the shadow shows in the strip below it. The 90 pixels
    // of overhang must stay larger than the corner radii (66 and 60), or the upper corners would
    // come into view.
    paint::RoundedRect(t, {4 * S, -60 * S, w - 8 * S, h + 60 * S - 2 * S}, 44 * S,
                       {WithAlpha(kPurpleDeep, 0.f), WithAlpha(kPurpleDeep, 0.45f)});
    paint::RoundedRect(t, {0, -60 * S, w, h + 60 * S - 14 * S}, 40 * S, {kPurpleTop, kPurpleBottom},
                       5 * S, kGold);
    // The sheen fades in from nothing at the top edge, where the backing joins on.
    paint::RoundedRect(t, {12 * S, 0, w - 24 * S, h * 0.5f}, 30 * S,
                       {Color{1, 1, 1, 0.f}, Color{1, 1, 1, 0.09f}});
}

// One row of the panel's upper edge, stretched upwards.
void TopBacking(Texture& t) {
    const float w = float(t.width());
    // The panel's gradient where its texture begins (60 of its 206 reference pixels down).
    const Color fill = Color::Lerp(kPurpleTop, kPurpleBottom, 60.f / 206.f);
    // The shape runs from row -20 to 24 around a texture only 4 rows high, so its upper and lower
    // borders (7.5 pixels thick) fall outside and just the two side borders remain. Border width
    // and colour have to match TopPanel's, and the 60 / 206 above follows from its overhang and
    // height (160 + 60 - 14), so a change there must be made here too.
    paint::RoundedRect(t, {0, -20, w, 44}, 0, {fill, fill}, 5 * S, kGold);
}

void Plate(Texture& t) {
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.5f};
    paint::FillCircle(t, {c.x, c.y + 3 * S}, s * 0.5f - 1,
                      {WithAlpha(kPurpleDeep, 0.5f), WithAlpha(kPurpleDeep, 0.f)});
    // This disc stays visible only as a rim: the dark one painted over it has a radius 7 reference
    // pixels smaller.
    paint::FillCircle(t, c, s * 0.47f, {kGoldLight, kGoldDark});
    paint::FillCircleFocused(t, c, s * 0.47f - 7 * S, {c.x, c.y - s * 0.18f},
                             {Color{0.55f, 0.45f, 0.92f, 1}, kPurpleDeep});
    paint::Glow(t, {c.x, c.y - s * 0.22f}, s * 0.26f, Color{1, 1, 1, 0.22f});
}

void BarBack(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // A corner radius of half the height turns both ends into half circles.
    paint::RoundedRect(t, {0.5f, 0.5f, w - 1, h - 1}, h * 0.5f,
                       {kPurpleDeep, {0.17f, 0.12f, 0.38f, 1}}, 2.5f * S, {0.04f, 0.02f, 0.10f, 1});
}

void BarFill(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    paint::RoundedRect(t, {0.5f, 0.5f, w - 1, h - 1}, h * 0.5f,
                       {Color{1.f, 0.90f, 0.40f, 1}, Color{0.96f, 0.52f, 0.10f, 1}});
    // The sheen is a pill of its own, with a radius of half its height. At a height of 39 pixels
    // it begins about 13.7 pixels in from either end, which keeps it clear of the round ends.
    paint::RoundedRect(t, {h * 0.35f, h * 0.14f, w - h * 0.7f, h * 0.32f}, h * 0.16f,
                       {Color{1, 1, 1, 0.55f}, Color{1, 1, 1, 0.2f}});
}

void StarOff(Texture& t) {
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.53f};
    // The larger dark star survives as an outline around the smaller one. The centre lies slightly
    // below the middle because a five-pointed star with its tip up reaches 0.48 s above its centre
    // but only about 0.39 s below it.
    paint::Star(t, c, 5, s * 0.22f, s * 0.48f, {kPurpleDeep, kPurpleDeep});
    paint::Star(t, c, 5, s * 0.18f, s * 0.39f,
                {Color{0.50f, 0.43f, 0.78f, 1}, Color{0.30f, 0.24f, 0.55f, 1}});
}

void StarOn(Texture& t) {
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.53f};
    // Centre and outer radius equal those of StarOff, so an earned star drawn at the same place
    // and size covers the empty one exactly; change both together.
    paint::Star(t, c, 5, s * 0.22f, s * 0.48f, {kGoldDark, kGoldDark});
    paint::Star(t, c, 5, s * 0.185f, s * 0.40f, {kGoldLight, kGold});
    paint::FillEllipse(t, {s * 0.42f, s * 0.40f}, {s * 0.07f, s * 0.045f}, Color{1, 1, 1, 0.8f});
}

// A world sprite under the launcher's number (128 pixels per world unit).
void MovesBadge(Texture& t) {
    // Has to equal the size given in Register, since it is not read from the texture. At 128
    // pixels per unit the badge is 1.375 units wide.
    const float s = 176.f;
    const Vector2 c{s * 0.5f, s * 0.5f};
    paint::FillCircle(t, {c.x, c.y + 5}, s * 0.5f - 1,
                      {WithAlpha(kPurpleDeep, 0.55f), WithAlpha(kPurpleDeep, 0.f)});
    paint::FillCircle(t, c, s * 0.46f, {kGoldLight, kGoldDark});
    paint::FillCircleFocused(t, c, s * 0.46f - 9, {c.x, c.y - s * 0.2f},
                             {Color{0.50f, 0.40f, 0.88f, 1}, kPurpleDeep});
    paint::Glow(t, {c.x, c.y - s * 0.2f}, s * 0.24f, Color{1, 1, 1, 0.18f});
}

// A tab that slides in from the left edge: square left end, round right end.
void Banner(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    paint::RoundedRect(t, {-40 * S, 6 * S, w + 40 * S - 4 * S, h - 8 * S}, h * 0.45f,
                       {WithAlpha(kPurpleDeep, 0.45f), WithAlpha(kPurpleDeep, 0.f)});
    paint::RoundedRect(t, {-40 * S, 0, w + 40 * S - 8 * S, h - 10 * S}, h * 0.42f,
                       {Color{1.f, 0.52f, 0.28f, 1}, Color{0.86f, 0.17f, 0.20f, 1}}, 4 * S,
                       Color{1, 0.95f, 0.85f, 1});
    paint::RoundedRect(t, {0, 8 * S, w - 40 * S, h * 0.32f}, h * 0.16f,
                       {Color{1, 1, 1, 0.30f}, Color{1, 1, 1, 0.05f}});
}

// A pointing hand, finger up, for the booster hint (a world picture, 128 px per unit).
void Finger(Texture& t) {
    // Draws the whole hand, finger, palm and thumb, in one colour. A positive grow pushes the
    // outline out on all sides and enlarges the radii by the same amount: with 5, the 28 pixel
    // wide finger becomes 38 wide with a radius of 19 instead of 14.
    auto hand = [&t](Vector2 o, float grow, Color c) {
        paint::RoundedRect(t, {o.x + 44 - grow, o.y + 8 - grow, 28 + 2 * grow, 84 + 2 * grow},
                           14 + grow, {c, c});
        paint::RoundedRect(t, {o.x + 26 - grow, o.y + 70 - grow, 76 + 2 * grow, 72 + 2 * grow},
                           26 + grow, {c, c});
        paint::FillCircle(t, {o.x + 30, o.y + 92}, 16 + grow, {c, c});
    };
    // Shadow, outline and skin are complete hands laid over one another. Outlining the three parts
    // one by one would leave dark lines where they overlap.
    hand({3, 5}, 5, Color{0, 0, 0, 0.3f});
    hand({0, 0}, 5, Color{0.25f, 0.18f, 0.40f, 1});
    hand({0, 0}, 0, Color{1.f, 0.93f, 0.84f, 1});
    paint::RoundedRect(t, {49, 14, 18, 14}, 6,
                       {Color{1, 1, 1, 0.9f}, Color{0.95f, 0.85f, 0.8f, 1}});
}

void Card(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // The shadow reaches the bottom of the texture while the card stops 16 reference pixels above
    // it, so the visible card is a little shorter than the image's box.
    paint::RoundedRect(t, {6 * S, 12 * S, w - 12 * S, h - 12 * S}, 52 * S,
                       {WithAlpha(kPurpleDeep, 0.f), WithAlpha(kPurpleDeep, 0.5f)});
    paint::RoundedRect(t, {0, 0, w, h - 16 * S}, 48 * S,
                       {Color{1.f, 0.98f, 0.92f, 1}, Color{0.93f, 0.85f, 0.72f, 1}}, 8 * S,
                       kPurpleTop);
}

void Ribbon(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    paint::RoundedRect(t, {0, 4 * S, w, h - 8 * S}, 24 * S, {kPurpleTop, kPurpleBottom}, 4 * S,
                       kGold);
    paint::RoundedRect(t, {14 * S, 10 * S, w - 28 * S, h * 0.32f}, 14 * S,
                       {Color{1, 1, 1, 0.22f}, Color{1, 1, 1, 0.04f}});
}

void Button(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // The dark slab reaches 12 reference pixels further down than the face painted over it, and
    // that strip reads as the button's thickness.
    paint::RoundedRect(t, {0, 8 * S, w, h - 8 * S}, 34 * S,
                       {Color{0.07f, 0.33f, 0.07f, 1}, Color{0.05f, 0.25f, 0.05f, 1}});
    paint::RoundedRect(t, {0, 0, w, h - 12 * S}, 34 * S,
                       {Color{0.52f, 0.88f, 0.32f, 1}, Color{0.20f, 0.62f, 0.16f, 1}}, 4 * S,
                       Color{0.08f, 0.36f, 0.08f, 1});
    paint::RoundedRect(t, {18 * S, 8 * S, w - 36 * S, h * 0.3f}, 16 * S,
                       {Color{1, 1, 1, 0.45f}, Color{1, 1, 1, 0.08f}});
}

}  // namespace

void HudArt::Register() {
    Register(engine::TextureCache::Main());
}

void HudArt::Register(engine::TextureCache& cache) {
    cache.Register(kTopPanel, {Px(750), Px(160), TopPanel});
    cache.Register(kTopBacking, {Px(750), 4, TopBacking});
    cache.Register(kPlate, {Px(150), Px(150), Plate});
    cache.Register(kBarBack, {Px(420), Px(36), BarBack});
    // The fill is 10 reference pixels smaller than the bar's back both ways, which leaves a border
    // of 5 around it when it is centred at full size.
    cache.Register(kBarFill, {Px(410), Px(26), BarFill});
    cache.Register(kStarOff, {Px(64), Px(64), StarOff});
    cache.Register(kStarOn, {Px(128), Px(128), StarOn});
    cache.Register(kGlow, paint::GlowPicture(Px(128), Color{1.f, 0.86f, 0.42f, 0.85f}));
    cache.Register(kMovesBadge, {176, 176, MovesBadge});
    cache.Register(kBanner, {Px(280), Px(112), Banner});
    cache.Register(kFinger, {128, 160, Finger});
    cache.Register(kCard, {Px(600), Px(540), Card});
    cache.Register(kButton, {Px(340), Px(108), Button});
    cache.Register(kRibbon, {Px(520), Px(108), Ribbon});
}

const std::array<std::string, 4>& HudArt::targetIcons() {
    using board::art::BubbleArt;
    using board::art::Decoration;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The order of the entries is what TargetIconIndex counts on.
    static const std::array<std::string, 4> icons{
        BubbleArt::DecorationTexture(Decoration::FlyBuddy),
        BubbleArt::DecorationTexture(Decoration::TargetIcon),
        BubbleArt::DecorationTexture(Decoration::RotateBuddy),
        BubbleArt::DecorationTexture(Decoration::WingTop),
    };
    return icons;
}

// The result is a valid index into targetIcons() for any input: a value outside the listed modes
// falls through the switch to 3, the same icon as Pop_The_Top.
int HudArt::TargetIconIndex(base::ModeGame mode) {
    switch (mode) {
        case base::ModeGame::Pop_The_Top:
            return 3;
        case base::ModeGame::Drop_The_Buddies:
            return 0;
        case base::ModeGame::Free_The_Buddies:
            return 1;
        case base::ModeGame::Buddy_Middle:
            return 2;
    }
    return 3;
}

}  // namespace screens
