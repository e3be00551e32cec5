// BubbleArt: every picture of the game board, drawn by code into the engine's texture
// cache the first time it is shown: glossy bubbles of every colour (each with an
// optional shape symbol so that colour-blind players can tell colours apart), a
// distinct look for every special kind and obstacle, the decorations (buddies, cages,
// shields, number badges) and the particles of burst effects. Callers use texture
// names; names are fixed strings, so asking for one never allocates.
#pragma once

#include <string>
#include <string_view>

#include "board/BubbleType.h"
#include "board/pools/PoolItem.h"
#include "engine/core/Math.h"

namespace engine {
class TextureCache;
}

namespace board::art {

/// Pictures besides the bubbles themselves.
enum class Decoration : int {
    BuddyFace,       // the animal face a buddy bubble carries
    FlyBuddy,        // buddy with wings
    RotateBuddy,     // the big buddy at the centre of a rotating board
    IronCage,        // cage bars over a buddy
    DoubleShield,    // the shield of a DoubleNormal bubble
    NumberNegative,  // badge behind a "-n" move number
    NumberPositive,  // badge behind a "+n" move number
    NumberPlaster,   // badge behind a plaster countdown
    NumberColor,     // neutral badge
    WingTop,         // wing of the swinging top line
    GunDot,          // one dot of the aim line
    BubbleShadow,    // ground shadow of a falling bubble
    RotateBorder,    // ring around a rotating board
    NoMatch,         // mark on a bubble placed without a match
    TargetIcon,      // small buddy icon of the target counter
    BoosterRainbow,
    BoosterShuriken,
    BoosterFireball,
    Rocket,
    MeteorFly,
    TimePoisonFly,
    Ufo,
    Grass,   // leafy cover of a grass bubble
    Spiral,  // the swirl a bog bubble draws in
    Count,
};

/// Particle pictures of burst effects (white or neutral; tinted when drawn).
enum class Particle : int {
    Droplet,  // round soft blob
    Spark,    // small bright star point
    Ring,     // thin ring for shock waves
    Flash,    // soft glow disc
    Shard,    // ice / glass splinter
    Star,     // five-pointed star
    Smoke,    // grey puff
    Flame,    // flame tongue
    Leaf,     // green leaf
    Bolt,     // lightning segment
    Debris,   // grey metal chip
    Count,
};

/// The style of floating score numbers (world text).
struct ScoreTextStyle {
    static constexpr int fontSize = 48;
    static constexpr float characterSize = 1.f;
    static constexpr engine::Color color{1.f, 0.97f, 0.82f, 1.f};
    static constexpr engine::Color outlineColor{0.42f, 0.16f, 0.05f, 1.f};
    static constexpr float outlineWidth = 4.f;
    /// World units the popup rises while shown.
    static constexpr float rise = 0.6f;
};

struct BubbleArt {
    /// Texture pixels per world unit of every board picture (a bubble is 1 unit wide).
    static constexpr float kPixelsPerUnit = 128.f;
    static constexpr int kBubblePixels = 128;

    /// Registers every picture with `cache` (the main cache by default): their sizes are
    /// known at once, their pixels are painted when first needed. Later calls keep them.
    static void Register();
    static void Register(engine::TextureCache& cache);

    /// Whether colour symbols are drawn; follows the player's setting at Register().
    static bool colorSymbols;

    /// The bubble picture of (type, color); with the colour symbol when colorSymbols is set.
    /// A pair without a picture of its own uses its kind's neutral picture.
    static const std::string& BubbleTexture(BubbleType type, BubbleColor color);
    static const std::string& BubbleTexture(BubbleType type, BubbleColor color, bool withSymbol);
    /// Pivot of the bubble picture: its main cell's centre (group kinds span several cells).
    static engine::Vector2 BubblePivot(BubbleType type);

    /// Per-remaining-hit pictures (Bog, Gold, Ice3, Ice7); level is clamped to the range.
    static const std::string& LevelTexture(BubbleType type, int level);
    static int LevelCount(BubbleType type);

    /// The picture of a pooled kind (decorations, flying objects, boosters).
    static const std::string& PoolItemTexture(PoolItem item);
    /// A buddy decoration in a colour's skin (ColorBuddy, ChangeBubble, BubbleAddBubble).
    static const std::string& SkinTexture(PoolItem item, BubbleColor color);
    static const std::string& DecorationTexture(Decoration decoration);
    static const std::string& ParticleTexture(Particle particle);
    /// The colour's shape symbol alone (white).
    static const std::string& SymbolTexture(BubbleColor color);

    /// The main hue of a colour (effects tint their particles with it); grey for None.
    static engine::Color Tint(BubbleColor color);
    /// A lighter tone of the hue for highlights.
    static engine::Color Light(BubbleColor color);
};

}  // namespace board::art
