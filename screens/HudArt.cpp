#include "screens/HudArt.h"

#include "board/art/BubbleArt.h"
#include "engine/procedural/Art.h"
#include "engine/render/Texture.h"

namespace screens {
namespace {

using engine::Art;
using engine::Color;
using engine::Rect;
using engine::Texture;
using engine::Vector2;

constexpr float S = HudArt::kDensity;

constexpr Color kGoldLight{1.f, 0.92f, 0.55f, 1.f};
constexpr Color kGold{0.98f, 0.76f, 0.25f, 1.f};
constexpr Color kGoldDark{0.78f, 0.45f, 0.08f, 1.f};
constexpr Color kPurpleTop{0.38f, 0.29f, 0.75f, 1.f};
constexpr Color kPurpleBottom{0.19f, 0.13f, 0.46f, 1.f};
constexpr Color kPurpleDeep{0.10f, 0.07f, 0.25f, 1.f};

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

int Px(float referencePixels) {
    return static_cast<int>(referencePixels * S + 0.5f);
}

// Hangs from the top edge: the upper corners lie above the texture, so only the
// lower ones show; a soft shadow runs below.
Texture TopPanel() {
    Texture t(Px(750), Px(160));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {4 * S, -60 * S, w - 8 * S, h + 60 * S - 2 * S}, 44 * S,
                     {WithAlpha(kPurpleDeep, 0.f), WithAlpha(kPurpleDeep, 0.45f)});
    Art::RoundedRect(t, {0, -60 * S, w, h + 60 * S - 14 * S}, 40 * S, {kPurpleTop, kPurpleBottom},
                     5 * S, kGold);
    // The sheen fades in from nothing at the top edge, where the backing joins on.
    Art::RoundedRect(t, {12 * S, 0, w - 24 * S, h * 0.5f}, 30 * S,
                     {Color{1, 1, 1, 0.f}, Color{1, 1, 1, 0.09f}});
    return t;
}

// One row of the panel's upper edge, stretched upwards.
Texture TopBacking() {
    Texture t(Px(750), 4);
    const float w = float(t.width());
    // The panel's gradient where its texture begins (60 of its 206 reference pixels down).
    const Color fill = Color::Lerp(kPurpleTop, kPurpleBottom, 60.f / 206.f);
    Art::RoundedRect(t, {0, -20, w, 44}, 0, {fill, fill}, 5 * S, kGold);
    return t;
}

Texture Plate() {
    Texture t(Px(150), Px(150));
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.5f};
    Art::FillCircle(t, {c.x, c.y + 3 * S}, s * 0.5f - 1,
                    {WithAlpha(kPurpleDeep, 0.5f), WithAlpha(kPurpleDeep, 0.f)});
    Art::FillCircle(t, c, s * 0.47f, {kGoldLight, kGoldDark});
    Art::FillCircleFocused(t, c, s * 0.47f - 7 * S, {c.x, c.y - s * 0.18f},
                           {Color{0.55f, 0.45f, 0.92f, 1}, kPurpleDeep});
    Art::Glow(t, {c.x, c.y - s * 0.22f}, s * 0.26f, Color{1, 1, 1, 0.22f});
    return t;
}

Texture BarBack() {
    Texture t(Px(420), Px(36));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {0.5f, 0.5f, w - 1, h - 1}, h * 0.5f,
                     {kPurpleDeep, {0.17f, 0.12f, 0.38f, 1}}, 2.5f * S, {0.04f, 0.02f, 0.10f, 1});
    return t;
}

Texture BarFill() {
    Texture t(Px(410), Px(26));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {0.5f, 0.5f, w - 1, h - 1}, h * 0.5f,
                     {Color{1.f, 0.90f, 0.40f, 1}, Color{0.96f, 0.52f, 0.10f, 1}});
    Art::RoundedRect(t, {h * 0.35f, h * 0.14f, w - h * 0.7f, h * 0.32f}, h * 0.16f,
                     {Color{1, 1, 1, 0.55f}, Color{1, 1, 1, 0.2f}});
    return t;
}

Texture StarOff() {
    Texture t(Px(64), Px(64));
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.53f};
    Art::Star(t, c, 5, s * 0.22f, s * 0.48f, {kPurpleDeep, kPurpleDeep});
    Art::Star(t, c, 5, s * 0.18f, s * 0.39f,
              {Color{0.50f, 0.43f, 0.78f, 1}, Color{0.30f, 0.24f, 0.55f, 1}});
    return t;
}

Texture StarOn() {
    Texture t(Px(128), Px(128));
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.53f};
    Art::Star(t, c, 5, s * 0.22f, s * 0.48f, {kGoldDark, kGoldDark});
    Art::Star(t, c, 5, s * 0.185f, s * 0.40f, {kGoldLight, kGold});
    Art::FillEllipse(t, {s * 0.42f, s * 0.40f}, {s * 0.07f, s * 0.045f}, Color{1, 1, 1, 0.8f});
    return t;
}

Texture Glow() {
    return Art::GlowTexture(Px(128), Color{1.f, 0.86f, 0.42f, 0.85f});
}

// A world sprite under the launcher's number (128 pixels per world unit).
Texture MovesBadge() {
    Texture t(176, 176);
    const float s = 176.f;
    const Vector2 c{s * 0.5f, s * 0.5f};
    Art::FillCircle(t, {c.x, c.y + 5}, s * 0.5f - 1,
                    {WithAlpha(kPurpleDeep, 0.55f), WithAlpha(kPurpleDeep, 0.f)});
    Art::FillCircle(t, c, s * 0.46f, {kGoldLight, kGoldDark});
    Art::FillCircleFocused(t, c, s * 0.46f - 9, {c.x, c.y - s * 0.2f},
                           {Color{0.50f, 0.40f, 0.88f, 1}, kPurpleDeep});
    Art::Glow(t, {c.x, c.y - s * 0.2f}, s * 0.24f, Color{1, 1, 1, 0.18f});
    return t;
}

// A tab that slides in from the left edge: square left end, round right end.
Texture Banner() {
    Texture t(Px(280), Px(112));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {-40 * S, 6 * S, w + 40 * S - 4 * S, h - 8 * S}, h * 0.45f,
                     {WithAlpha(kPurpleDeep, 0.45f), WithAlpha(kPurpleDeep, 0.f)});
    Art::RoundedRect(t, {-40 * S, 0, w + 40 * S - 8 * S, h - 10 * S}, h * 0.42f,
                     {Color{1.f, 0.52f, 0.28f, 1}, Color{0.86f, 0.17f, 0.20f, 1}}, 4 * S,
                     Color{1, 0.95f, 0.85f, 1});
    Art::RoundedRect(t, {0, 8 * S, w - 40 * S, h * 0.32f}, h * 0.16f,
                     {Color{1, 1, 1, 0.30f}, Color{1, 1, 1, 0.05f}});
    return t;
}

// A pointing hand, finger up, for the booster hint (a world picture, 128 px per unit).
Texture Finger() {
    Texture t(128, 160);
    auto hand = [&t](Vector2 o, float grow, Color c) {
        Art::RoundedRect(t, {o.x + 44 - grow, o.y + 8 - grow, 28 + 2 * grow, 84 + 2 * grow},
                         14 + grow, {c, c});
        Art::RoundedRect(t, {o.x + 26 - grow, o.y + 70 - grow, 76 + 2 * grow, 72 + 2 * grow},
                         26 + grow, {c, c});
        Art::FillCircle(t, {o.x + 30, o.y + 92}, 16 + grow, {c, c});
    };
    hand({3, 5}, 5, Color{0, 0, 0, 0.3f});
    hand({0, 0}, 5, Color{0.25f, 0.18f, 0.40f, 1});
    hand({0, 0}, 0, Color{1.f, 0.93f, 0.84f, 1});
    Art::RoundedRect(t, {49, 14, 18, 14}, 6, {Color{1, 1, 1, 0.9f}, Color{0.95f, 0.85f, 0.8f, 1}});
    return t;
}

Texture Card() {
    Texture t(Px(600), Px(540));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {6 * S, 12 * S, w - 12 * S, h - 12 * S}, 52 * S,
                     {WithAlpha(kPurpleDeep, 0.f), WithAlpha(kPurpleDeep, 0.5f)});
    Art::RoundedRect(t, {0, 0, w, h - 16 * S}, 48 * S,
                     {Color{1.f, 0.98f, 0.92f, 1}, Color{0.93f, 0.85f, 0.72f, 1}}, 8 * S,
                     kPurpleTop);
    return t;
}

Texture Ribbon() {
    Texture t(Px(520), Px(108));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {0, 4 * S, w, h - 8 * S}, 24 * S, {kPurpleTop, kPurpleBottom}, 4 * S,
                     kGold);
    Art::RoundedRect(t, {14 * S, 10 * S, w - 28 * S, h * 0.32f}, 14 * S,
                     {Color{1, 1, 1, 0.22f}, Color{1, 1, 1, 0.04f}});
    return t;
}

Texture Button() {
    Texture t(Px(340), Px(108));
    const float w = float(t.width()), h = float(t.height());
    Art::RoundedRect(t, {0, 8 * S, w, h - 8 * S}, 34 * S,
                     {Color{0.07f, 0.33f, 0.07f, 1}, Color{0.05f, 0.25f, 0.05f, 1}});
    Art::RoundedRect(t, {0, 0, w, h - 12 * S}, 34 * S,
                     {Color{0.52f, 0.88f, 0.32f, 1}, Color{0.20f, 0.62f, 0.16f, 1}}, 4 * S,
                     Color{0.08f, 0.36f, 0.08f, 1});
    Art::RoundedRect(t, {18 * S, 8 * S, w - 36 * S, h * 0.3f}, 16 * S,
                     {Color{1, 1, 1, 0.45f}, Color{1, 1, 1, 0.08f}});
    return t;
}

}  // namespace

void HudArt::Generate() {
    Generate(engine::TextureCache::Main());
}

void HudArt::Generate(engine::TextureCache& cache) {
    if (cache.Contains(kRibbon)) return;
    cache.Add(kTopPanel, TopPanel());
    cache.Add(kTopBacking, TopBacking());
    cache.Add(kPlate, Plate());
    cache.Add(kBarBack, BarBack());
    cache.Add(kBarFill, BarFill());
    cache.Add(kStarOff, StarOff());
    cache.Add(kStarOn, StarOn());
    cache.Add(kGlow, Glow());
    cache.Add(kMovesBadge, MovesBadge());
    cache.Add(kBanner, Banner());
    cache.Add(kFinger, Finger());
    cache.Add(kCard, Card());
    cache.Add(kButton, Button());
    // Last, so that a cache holding it holds everything.
    cache.Add(kRibbon, Ribbon());
}

const std::array<std::string, 4>& HudArt::targetIcons() {
    using board::art::BubbleArt;
    using board::art::Decoration;
    static const std::array<std::string, 4> icons{
        BubbleArt::DecorationTexture(Decoration::FlyBuddy),
        BubbleArt::DecorationTexture(Decoration::TargetIcon),
        BubbleArt::DecorationTexture(Decoration::RotateBuddy),
        BubbleArt::DecorationTexture(Decoration::WingTop),
    };
    return icons;
}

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
