/*
 * Turns text keys such as "pop" or "pop:" plus a colour name into particle bursts. A fixed table
 * pairs each style name with a default colour and a function that builds the layers from a tint.
 * Style splits the key, finds the entry and picks the tint; Template and Length both go through
 * it, so they accept the same keys. DefaultKey goes the other way and chooses a key for a bubble's
 * type and colour.
 */
#include "board/pools/BurstEffects.h"

#include <algorithm>
#include <functional>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Transform.h"

namespace board {

namespace {

using art::BubbleArt;
using art::Particle;
using engine::Color;

// Channels are fractions from 0 to 1, not hexadecimal bytes.
Color Hex(float r, float g, float b, float a = 1.f) {
    return {r, g, b, a};
}
// Moves the colour the fraction k of the way to white: a channel of 0.2 with k = 0.3 becomes 0.44.
Color Lighter(Color c, float k) {
    return Color::Lerp(c, Color::White(), k);
}

// Gravity, spin, start radius, alpha range, even spread and delay keep the BurstLayer defaults.
// The wrappers below take a layer by value, change some of those fields and return it, so they can
// be nested.
BurstLayer L(Particle p, int count, Color color, float speedMin, float speedMax, float sizeStart,
             float sizeEnd, float life) {
    BurstLayer l;
    l.particle = p;
    l.count = count;
    l.color = color;
    l.speedMin = speedMin;
    l.speedMax = speedMax;
    l.sizeStart = sizeStart;
    l.sizeEnd = sizeEnd;
    l.life = life;
    return l;
}

// Negative gravity makes particles rise. Spin is overwritten too, so leaving it out resets it to
// 0.
BurstLayer Falling(BurstLayer l, float gravity, float spin = 0.f) {
    l.gravity = gravity;
    l.spin = spin;
    return l;
}

// Holds the particle at the centre, leaving only size and alpha to change. The speeds given to L
// are discarded, which is why callers pass 0 for them.
BurstLayer Centred(BurstLayer l, float alphaStart = 0.9f) {
    l.startRadius = 0.f;
    l.speedMin = l.speedMax = 0.f;
    l.alphaStart = alphaStart;
    return l;
}

BurstLayer Even(BurstLayer l) {
    l.even = true;
    return l;
}

// The delay comes on top of the layer's life, so it can lengthen the whole burst.
BurstLayer Delayed(BurstLayer l, float delay) {
    l.delay = delay;
    return l;
}

using StyleFn = std::function<BurstStyle(Color)>;

// `make` receives the final tint: `defaultColor`, unless the key names a colour. A style may
// ignore the tint or use it for some layers only.
struct StyleEntry {
    const char* name;
    Color defaultColor;
    StyleFn make;
};

const Color kGold = Hex(1.f, 0.8f, 0.2f);
const Color kIce = Hex(0.7f, 0.92f, 1.f);
const Color kSteel = Hex(0.62f, 0.66f, 0.72f);
const Color kToxic = Hex(0.45f, 0.86f, 0.18f);

// Built once, on the first call, and constant afterwards, so pointers to entries stay valid.
// Within a style, layer order matters: BurstEffect gives each later layer a sorting order one
// higher.
const std::vector<StyleEntry>& Styles() {
    static const std::vector<StyleEntry> styles = {
        {"pop", Hex(0.7f, 0.72f, 0.76f),
         [](Color c) {
             // Droplets slow to a stop, so in 0.42 s they fly 0.42 to 0.76 units beyond the 0.2
             // start radius, while gravity pulls them down by about 0.26.
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 10, c, 2.f, 3.6f, 0.3f, 0.06f, 0.42f), 3.f),
                  Centred(L(Particle::Ring, 1, Lighter(c, 0.4f), 0, 0, 0.7f, 1.5f, 0.25f)),
                  L(Particle::Spark, 4, Color::White(), 1.f, 2.2f, 0.35f, 0.f, 0.3f)}};
         }},
        {"group", Hex(0.7f, 0.72f, 0.76f),
         [](Color c) {
             // The same three layers as "pop", with more particles and a ring that starts twice as
             // wide, for the three-cell and seven-cell colour bubbles.
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 16, c, 2.5f, 4.5f, 0.36f, 0.08f, 0.5f), 3.f),
                  Centred(L(Particle::Ring, 1, Lighter(c, 0.4f), 0, 0, 1.4f, 2.8f, 0.3f)),
                  L(Particle::Spark, 6, Color::White(), 1.5f, 3.f, 0.4f, 0.f, 0.35f)}};
         }},
        {"shield", kIce,
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Shard, 8, Lighter(c, 0.5f), 1.5f, 3.f, 0.3f, 0.14f, 0.5f),
                          5.f, 480.f),
                  Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 0.9f, 1.5f, 0.22f))}};
         }},
        {"bomb", Hex(1.f, 0.6f, 0.15f),
         [](Color c) {
             // The tint colours only the flash; smoke, sparks and debris have fixed colours. The
             // smoke grows as it fades and, at 0.7 s, sets the length of the burst.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, c, 0, 0, 1.2f, 3.4f, 0.3f), 1.f),
                  L(Particle::Smoke, 6, Hex(0.55f, 0.52f, 0.5f, 0.85f), 0.6f, 1.3f, 0.55f, 1.2f,
                    0.7f),
                  L(Particle::Spark, 10, Hex(1.f, 0.9f, 0.4f), 3.f, 6.f, 0.35f, 0.05f, 0.35f),
                  Falling(
                      L(Particle::Debris, 6, Hex(0.3f, 0.3f, 0.34f), 2.f, 4.f, 0.22f, 0.18f, 0.6f),
                      6.f, 540.f)}};
         }},
        {"fire", Hex(1.f, 0.5f, 0.1f),
         [](Color c) {
             // Gravity of -2.5 lifts the flames by about 0.31 units over their 0.5 s.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, c, 0, 0, 1.f, 2.2f, 0.3f), 0.9f),
                  Falling(L(Particle::Flame, 8, Color::White(), 1.f, 2.5f, 0.45f, 0.1f, 0.5f),
                          -2.5f),
                  L(Particle::Spark, 6, Hex(1.f, 0.75f, 0.3f), 2.f, 4.f, 0.3f, 0.f, 0.35f)}};
         }},
        {"flash", Hex(1.f, 0.95f, 0.5f),
         [](Color c) {
             // Six even bolts stand 60 degrees apart; the random push of up to 10 degrees leaves
             // gaps between 50 and 70.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, Lighter(c, 0.4f), 0, 0, 1.1f, 2.6f, 0.25f), 1.f),
                  Even(L(Particle::Bolt, 6, c, 3.f, 5.f, 0.55f, 0.2f, 0.3f)),
                  L(Particle::Spark, 6, Color::White(), 2.f, 4.f, 0.3f, 0.f, 0.3f)}};
         }},
        {"star", kGold,
         [](Color c) {
             // Falling and Even set different fields, so their nesting order makes no difference.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, c, 0, 0, 1.f, 2.f, 0.25f), 0.8f),
                  Falling(Even(L(Particle::Star, 8, c, 2.f, 3.5f, 0.38f, 0.1f, 0.5f)), 1.5f, 360.f),
                  L(Particle::Spark, 6, Color::White(), 1.f, 2.5f, 0.3f, 0.f, 0.35f)}};
         }},
        {"air", Hex(0.8f, 0.95f, 1.f),
         [](Color c) {
             // The second ring starts 0.06 s late and ends at 0.31 s, before the droplets end at
             // 0.35 s, so the delay does not lengthen the burst.
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, c, 0, 0, 0.7f, 1.5f, 0.25f)),
                  Delayed(
                      Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 0.5f, 1.2f, 0.25f), 0.6f),
                      0.06f),
                  L(Particle::Droplet, 6, Hex(1, 1, 1, 0.6f), 1.f, 2.f, 0.18f, 0.05f, 0.35f)}};
         }},
        {"artist", Color::White(),
         [](Color) {
             // The tint is ignored: a colour in the key is still checked by Style but changes
             // nothing here.
             BurstStyle s;
             // One layer per colour, since a layer holds a single colour; two droplets each make
             // twelve. The cast ties this loop to the numeric values 1 to 6 of BubbleColor, so
             // renumbering the enum changes the colours drawn.
             for (int i = 1; i <= 6; ++i)
                 s.layers.push_back(
                     Falling(L(Particle::Droplet, 2, BubbleArt::Tint(static_cast<BubbleColor>(i)),
                               2.f, 4.f, 0.3f, 0.1f, 0.5f),
                             3.f));
             s.layers.push_back(
                 Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 0.8f, 1.8f, 0.3f)));
             return s;
         }},
        {"iron", kSteel,
         [](Color c) {
             // Gravity of 6 drops the debris by about 1.08 units in its 0.6 s, which makes it look
             // heavy beside the weightless sparks.
             return BurstStyle{
                 {Falling(L(Particle::Debris, 8, c, 1.5f, 3.5f, 0.26f, 0.18f, 0.6f), 6.f, 420.f),
                  L(Particle::Spark, 6, Color::White(), 3.f, 5.f, 0.3f, 0.f, 0.22f)}};
         }},
        {"ice", kIce,
         [](Color c) {
             // A spin of 520 becomes 260 to 520 degrees per second in Restart, so a shard turns
             // roughly 143 to 286 degrees in its 0.55 s.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, Lighter(c, 0.3f), 0, 0, 0.8f, 1.6f, 0.22f), 0.7f),
                  Falling(L(Particle::Shard, 10, c, 1.5f, 3.5f, 0.36f, 0.15f, 0.55f), 5.f, 520.f),
                  L(Particle::Spark, 4, Color::White(), 1.f, 2.f, 0.3f, 0.f, 0.3f)}};
         }},
        {"cloud", Color::White(),
         [](Color c) {
             return BurstStyle{{Even(L(Particle::Smoke, 8, c, 0.8f, 1.5f, 0.5f, 1.f, 0.55f))}};
         }},
        {"pollute", Hex(0.55f, 0.35f, 0.55f),
         [](Color c) {
             // Only the smoke follows the tint; the droplets keep their dark colour.
             return BurstStyle{{L(Particle::Smoke, 8, c, 0.6f, 1.4f, 0.45f, 0.95f, 0.6f),
                                Falling(L(Particle::Droplet, 6, Hex(0.36f, 0.2f, 0.38f), 1.5f, 3.f,
                                          0.22f, 0.08f, 0.5f),
                                        3.f)}};
         }},
        {"mud", Hex(0.48f, 0.33f, 0.18f),
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 10, c, 1.5f, 3.f, 0.26f, 0.1f, 0.5f), 6.f),
                  L(Particle::Smoke, 3, Lighter(c, 0.3f), 0.4f, 0.8f, 0.4f, 0.8f, 0.5f)}};
         }},
        {"swamp", Hex(0.42f, 0.52f, 0.2f),
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 8, c, 1.5f, 3.f, 0.26f, 0.08f, 0.5f), 3.f),
                  Centred(L(Particle::Ring, 1, Lighter(c, 0.3f), 0, 0, 0.7f, 1.6f, 0.3f))}};
         }},
        {"meteor", Hex(1.f, 0.55f, 0.15f),
         [](Color c) {
             // Debris and flames part ways: gravity of 6 pulls the one down while -2 lifts the
             // other. The tint reaches only the flash.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, c, 0, 0, 1.2f, 3.f, 0.3f), 1.f),
                  Falling(
                      L(Particle::Debris, 8, Hex(0.5f, 0.38f, 0.3f), 2.f, 4.5f, 0.3f, 0.2f, 0.65f),
                      6.f, 480.f),
                  Falling(L(Particle::Flame, 6, Color::White(), 1.f, 2.f, 0.4f, 0.1f, 0.45f), -2.f),
                  L(Particle::Spark, 8, Hex(1.f, 0.85f, 0.4f), 3.f, 5.5f, 0.3f, 0.f, 0.3f)}};
         }},
        {"sky", Hex(0.55f, 0.8f, 1.f),
         [](Color c) {
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, c, 0, 0, 0.8f, 1.6f, 0.3f)),
                  L(Particle::Smoke, 5, Color::White(), 0.6f, 1.2f, 0.4f, 0.8f, 0.5f),
                  L(Particle::Star, 4, Color::White(), 1.5f, 2.5f, 0.25f, 0.05f, 0.4f)}};
         }},
        {"gold", kGold,
         [](Color c) {
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, Lighter(c, 0.3f), 0, 0, 0.8f, 1.7f, 0.28f)),
                  Falling(L(Particle::Star, 6, c, 2.f, 3.5f, 0.32f, 0.1f, 0.5f), 2.f, 360.f),
                  L(Particle::Spark, 8, Lighter(c, 0.5f), 2.f, 4.f, 0.3f, 0.f, 0.35f)}};
         }},
        {"toxin", Hex(0.65f, 0.95f, 0.6f),
         [](Color c) {
             // A tint recolours the shards, while the droplets stay kToxic, the default colour of
             // "poison".
             return BurstStyle{
                 {Falling(L(Particle::Shard, 8, c, 1.5f, 3.f, 0.32f, 0.14f, 0.5f), 5.f, 480.f),
                  Falling(L(Particle::Droplet, 6, kToxic, 1.f, 2.5f, 0.24f, 0.08f, 0.5f), 3.f)}};
         }},
        {"poison", kToxic,
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 10, c, 1.5f, 3.2f, 0.28f, 0.08f, 0.5f), 3.f),
                  L(Particle::Smoke, 3, Hex(0.5f, 0.75f, 0.3f, 0.8f), 0.4f, 0.9f, 0.4f, 0.8f,
                    0.5f)}};
         }},
        {"clock", Hex(0.25f, 0.6f, 0.25f),
         [](Color c) {
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, Lighter(c, 0.4f), 0, 0, 1.f, 2.2f, 0.3f), 0.8f),
                  Falling(L(Particle::Droplet, 8, c, 2.f, 3.5f, 0.28f, 0.08f, 0.5f), 3.f),
                  L(Particle::Smoke, 4, Hex(0.3f, 0.42f, 0.3f, 0.8f), 0.5f, 1.f, 0.45f, 0.9f,
                    0.55f)}};
         }},
        {"plus", Hex(0.5f, 0.95f, 0.5f),
         [](Color c) {
             // Gravity of -2 floats the stars up by about 0.3 units while the droplets fall.
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, Lighter(c, 0.4f), 0, 0, 0.7f, 1.5f, 0.25f)),
                  Falling(L(Particle::Star, 6, Lighter(c, 0.3f), 1.f, 2.f, 0.3f, 0.1f, 0.55f), -2.f,
                          240.f),
                  Falling(L(Particle::Droplet, 6, c, 2.f, 3.f, 0.24f, 0.06f, 0.4f), 3.f)}};
         }},
        {"addbubble", Hex(0.7f, 0.72f, 0.76f),
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 8, c, 2.f, 3.5f, 0.3f, 0.06f, 0.42f), 3.f),
                  Centred(L(Particle::Ring, 1, Lighter(c, 0.4f), 0, 0, 0.7f, 1.4f, 0.25f)),
                  Delayed(Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 0.6f, 1.6f, 0.25f)),
                          0.08f)}};
         }},
        {"change", Color::White(),
         [](Color) {
             // Three rings of equal size start 0.05 s apart, so they show as separate coloured
             // bands. The last ends at 0.1 + 0.25 = 0.35 s, together with the sparks. The tint is
             // ignored.
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, BubbleArt::Tint(BubbleColor::Red), 0, 0, 0.6f, 1.4f,
                            0.25f)),
                  Delayed(Centred(L(Particle::Ring, 1, BubbleArt::Tint(BubbleColor::Green), 0, 0,
                                    0.6f, 1.4f, 0.25f)),
                          0.05f),
                  Delayed(Centred(L(Particle::Ring, 1, BubbleArt::Tint(BubbleColor::Blue), 0, 0,
                                    0.6f, 1.4f, 0.25f)),
                          0.1f),
                  L(Particle::Spark, 6, Color::White(), 1.5f, 3.f, 0.3f, 0.f, 0.35f)}};
         }},
        {"create", Hex(1.f, 0.6f, 0.85f),
         [](Color c) {
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, c, 0, 0, 0.7f, 1.6f, 0.28f)),
                  L(Particle::Spark, 8, Lighter(c, 0.4f), 1.5f, 3.f, 0.35f, 0.f, 0.35f)}};
         }},
        {"random", Hex(0.65f, 0.45f, 0.9f),
         [](Color c) {
             return BurstStyle{
                 {Falling(Even(L(Particle::Star, 6, c, 1.5f, 3.f, 0.32f, 0.1f, 0.45f)), 1.f, 300.f),
                  L(Particle::Spark, 6, Color::White(), 1.5f, 3.f, 0.3f, 0.f, 0.3f)}};
         }},
        {"rainbow", Color::White(),
         [](Color) {
             BurstStyle s;
             // As in "artist", the loop relies on BubbleColor values 1 to 6; the tint is ignored
             // here too.
             for (int i = 1; i <= 6; ++i)
                 s.layers.push_back(
                     Falling(L(Particle::Star, 2, BubbleArt::Tint(static_cast<BubbleColor>(i)), 2.f,
                               3.5f, 0.3f, 0.1f, 0.5f),
                             1.5f, 300.f));
             s.layers.push_back(
                 Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 0.9f, 2.f, 0.3f)));
             return s;
         }},
        {"plaster", Hex(0.93f, 0.8f, 0.62f),
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Debris, 6, c, 1.5f, 3.f, 0.26f, 0.18f, 0.55f), 6.f, 360.f),
                  L(Particle::Smoke, 3, Lighter(c, 0.3f), 0.4f, 0.9f, 0.4f, 0.8f, 0.5f)}};
         }},
        {"buddy", kGold,
         [](Color c) {
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, Color::White(), 0, 0, 1.f, 2.2f, 0.3f), 0.8f),
                  Falling(Even(L(Particle::Star, 8, c, 1.5f, 3.f, 0.34f, 0.1f, 0.55f)), 1.5f,
                          300.f)}};
         }},
        {"splash", kGold,
         [](Color c) {
             // The shortest style in the table, over after 0.28 s.
             return BurstStyle{
                 {Falling(L(Particle::Droplet, 6, c, 1.f, 2.2f, 0.22f, 0.05f, 0.28f), 2.f),
                  Centred(L(Particle::Ring, 1, Lighter(c, 0.4f), 0, 0, 0.3f, 0.8f, 0.2f))}};
         }},
        {"collect", kGold,
         [](Color c) {
             // The delayed ring ends at 0.1 + 0.3 = 0.4 s, so the sparks, at 0.45 s, decide the
             // length.
             return BurstStyle{
                 {Centred(L(Particle::Ring, 1, c, 0, 0, 0.6f, 1.6f, 0.35f)),
                  Delayed(
                      Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 0.4f, 1.2f, 0.3f), 0.7f),
                      0.1f),
                  Even(L(Particle::Spark, 8, Lighter(c, 0.4f), 1.2f, 2.4f, 0.35f, 0.f, 0.45f))}};
         }},
        {"middle", kGold,
         [](Color c) {
             // The longest style in the table: its fourteen stars, about 26 degrees apart, last
             // 0.8 s. Both rings are gone by 0.55 s.
             return BurstStyle{
                 {Centred(L(Particle::Flash, 1, Color::White(), 0, 0, 1.5f, 4.f, 0.5f), 1.f),
                  Falling(Even(L(Particle::Star, 14, c, 2.f, 5.f, 0.45f, 0.12f, 0.8f)), 1.5f,
                          300.f),
                  Centred(L(Particle::Ring, 1, Lighter(c, 0.3f), 0, 0, 1.5f, 4.f, 0.45f)),
                  Delayed(Centred(L(Particle::Ring, 1, Color::White(), 0, 0, 1.f, 3.2f, 0.4f)),
                          0.15f)}};
         }},
        {"leaf", Color::White(),
         [](Color c) {
             return BurstStyle{
                 {Falling(L(Particle::Leaf, 8, c, 1.f, 2.5f, 0.34f, 0.24f, 0.7f), 2.f, 300.f)}};
         }},
    };
    return styles;
}

// Matches the whole name, case included, and returns null when there is none. The pointer refers
// to the static table and must not be freed.
const StyleEntry* FindStyle(std::string_view name) {
    for (const auto& s : Styles())
        if (name == s.name) return &s;
    return nullptr;
}

// 32-bit FNV-1a hash, so a key gives the same seed in each run, which std::hash does not promise.
// The cast to an unsigned byte keeps characters above 127 from being sign-extended where char is
// signed.
std::uint32_t Seed(std::string_view key) {
    std::uint32_t h = 2166136261u;
    for (char ch : key) h = (h ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    return h;
}

}  // namespace

std::optional<BurstStyle> BurstEffects::Style(std::string_view key) {
    std::string_view style = key, colour;
    // Splits at the first colon; anything after it, further colons included, is taken as the
    // colour name.
    if (auto colon = key.find(':'); colon != std::string_view::npos) {
        style = key.substr(0, colon);
        colour = key.substr(colon + 1);
    }
    const StyleEntry* entry = FindStyle(style);
    if (!entry) return std::nullopt;
    Color tint = entry->defaultColor;
    // An empty colour, as in "pop:", acts like no colour at all.
    if (!colour.empty()) {
        auto c = BubbleColorFromName(colour);
        // An unknown colour rejects the whole key rather than falling back to the default, so a
        // misspelt key yields no burst.
        if (!c) return std::nullopt;
        // None is a valid colour name but carries no tint, so the style's default stays.
        if (*c != BubbleColor::None) tint = BubbleArt::Tint(*c);
    }
    return entry->make(tint);
}

// Resolves the key once, so making an object later needs no parsing. An unknown key gives a
// default-constructed ObjectTemplate, which callers must check for.
ObjectTemplate BurstEffects::Template(std::string_view key) {
    auto style = Style(key);
    if (!style) return {};
    std::string name = "Effect " + std::string(key);
    std::uint32_t seed = Seed(key);
    // Captures copies, because the view behind `key` may be gone when the template runs. The
    // lambda is mutable so that the seed can advance: the first object gets Seed(key), the second
    // one more, and the two scatter differently. A copy of the lambda carries its own counter.
    return [style = *style, name, seed](engine::Transform* parent) mutable {
        engine::GameObject* obj = engine::Instantiate(name, parent);
        obj->AddComponent<BurstEffect>(style, seed++);
        return obj;
    };
}

// Types that go through `tinted` pass on the bubble's colour; the others return a bare style name
// and so get that style's default colour.
std::string BurstEffects::DefaultKey(BubbleType type, BubbleColor color) {
    std::string c(BubbleColorName(color));
    // For None the colon is left out and the plain style name is returned. Otherwise the name
    // written here is the one Style later hands to BubbleColorFromName, so both functions must
    // agree on spelling.
    auto tinted = [&](const char* style) {
        return color == BubbleColor::None ? std::string(style) : std::string(style) + ":" + c;
    };
    switch (type) {
        case BubbleType::Normal:
            return tinted("pop");
        case BubbleType::DoubleNormal:
            return "shield";
        case BubbleType::Color3:
        case BubbleType::Color7:
            return tinted("group");
        case BubbleType::Buddy:
            return tinted("buddy");
        // Unlike Buddy, these ignore the bubble's colour and burst in the default gold.
        case BubbleType::RotateBuddy:
        case BubbleType::FlyBuddy:
        case BubbleType::IronBuddy:
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
            return "buddy";
        case BubbleType::IceBuddy:
        case BubbleType::Ice:
        case BubbleType::Ice3:
        case BubbleType::Ice7:
            return "ice";
        case BubbleType::Bomb:
            return "bomb";
        case BubbleType::Fire:
            return "fire";
        case BubbleType::Flash:
            return "flash";
        case BubbleType::Star:
            return "star";
        case BubbleType::Air:
            return "air";
        case BubbleType::Artist:
            return "artist";
        case BubbleType::Iron:
            return "iron";
        case BubbleType::Cloud:
            return "cloud";
        case BubbleType::Pollute:
            return "pollute";
        case BubbleType::Bog:
            return "mud";
        case BubbleType::Bog2:
            return "swamp";
        case BubbleType::Meteor:
            return "meteor";
        case BubbleType::Sky:
            return "sky";
        case BubbleType::Gold:
            return "gold";
        case BubbleType::IceToxin:
            return "toxin";
        case BubbleType::Poison:
            return "poison";
        case BubbleType::TimePoison:
            return "clock";
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
            return "plus";
        case BubbleType::BubbleAddBubble2:
            return tinted("addbubble");
        case BubbleType::ChangeBubble2:
            return "change";
        case BubbleType::CreateBubble:
            return "create";
        case BubbleType::Random:
            return "random";
        case BubbleType::StepBubble:
            return "plus";
        case BubbleType::Rainbow:
            return "rainbow";
        case BubbleType::Plaster:
            return "plaster";
        // There is no default label, so a compiler that checks enum switches can point out a newly
        // added type. None, and any value not listed, ends at the "pop" below.
        case BubbleType::None:
            break;
    }
    return tinted("pop");
}

const std::vector<std::string>& BurstEffects::StyleNames() {
    // The lambda fills the list once, in table order, and later calls return the same vector, so
    // the reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& s : Styles()) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

// Uses the same formula as BurstEffect::Awake, so it gives the length of a burst without creating
// one. The style is rebuilt on each call, and an unknown key gives 0.
float BurstEffects::Length(std::string_view key) {
    auto style = Style(key);
    if (!style) return 0.f;
    float length = 0.f;
    for (const auto& l : style->layers) length = std::max(length, l.delay + l.life);
    return length;
}

}  // namespace board
