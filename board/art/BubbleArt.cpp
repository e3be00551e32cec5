/*
 * Translates the board's enums into texture names and fills a texture cache with one recipe per
 * name. Names() builds the strings once; the lookups return references into that table, and
 * Register walks the same table to pair names with Pictures recipes. HasColoredPictures and
 * LevelsOf are used by both sides, which is what keeps a lookup from returning a name that was not
 * registered. Changing one side alone breaks that match.
 */
#include "board/art/BubbleArt.h"

#include <algorithm>
#include <array>

#include "base/PlayerData.h"
#include "board/art/BubblePictures.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Texture.h"

namespace board::art {

namespace {

constexpr int kColors = kBubbleColorCount;  // None and the seven colours
// Width of the level table. It must be at least the largest result of LevelsOf, at present the 4
// of Bog.
constexpr int kMaxLevels = 4;

// Owner of the strings that the lookups hand out by reference. The one instance is a static in
// Names(), so those references stay valid while the program runs.
struct NameTable {
    std::array<std::array<std::string, kColors>, kBubbleTypeCount> plain;
    std::array<std::array<std::string, kColors>, kBubbleTypeCount> symbol;
    std::array<std::array<std::string, kMaxLevels>, kBubbleTypeCount> levels;
    std::array<std::string, static_cast<int>(Decoration::Count)> decorations;
    std::array<std::string, static_cast<int>(Particle::Count)> particles;
    std::array<std::string, kColors> symbols;
    std::array<std::array<std::string, kColors>, 3> skins;  // ColorBuddy, ChangeBubble, AddBubble
    std::array<std::string, kPoolItemCount + 1> poolItems;
    std::string empty;
};

// The entries follow the order of the Decoration enum, since its value is the index. The assertion
// below checks only the count: two swapped names would still compile and show the wrong pictures.
constexpr const char* kDecorationNames[] = {
    "BuddyFace",       "FlyBuddy",
    "RotateBuddy",     "IronCage",
    "DoubleShield",    "NumberNegative",
    "NumberPositive",  "NumberPlaster",
    "NumberColor",     "WingTop",
    "GunDot",          "BubbleShadow",
    "RotateBorder",    "NoMatch",
    "TargetIcon",      "BoosterRainbow",
    "BoosterShuriken", "BoosterFireball",
    "Rocket",          "MeteorFly",
    "TimePoisonFly",   "Ufo",
    "Grass",           "Spiral",
};
static_assert(std::size(kDecorationNames) == static_cast<std::size_t>(Decoration::Count));

// Same rule as for the decorations: the position must equal the Particle value.
constexpr const char* kParticleNames[] = {"Droplet", "Spark", "Ring", "Flash", "Shard", "Star",
                                          "Smoke",   "Flame", "Leaf", "Bolt",  "Debris"};
static_assert(std::size(kParticleNames) == static_cast<std::size_t>(Particle::Count));

std::string TypeName(int t) {
    return std::string(BubbleTypeName(static_cast<BubbleType>(t)));
}
std::string ColorName(int c) {
    return std::string(BubbleColorName(static_cast<BubbleColor>(c)));
}

const NameTable& Names() {
    // A function-local static is built on the first call, exactly once even when several threads
    // arrive together. Later calls only return the reference.
    static const NameTable table = [] {
        NameTable n;
        for (int t = 0; t < kBubbleTypeCount; ++t) {
            for (int c = 0; c < kColors; ++c) {
                n.plain[t][c] = "board/bubble/" + TypeName(t) + "/" + ColorName(c);
                // Column 0 (None) gets a symbol name too, but BubbleTexture does not return it and
                // Register does not fill it, because None has no symbol.
                n.symbol[t][c] = n.plain[t][c] + "+symbol";
            }
            for (int l = 0; l < kMaxLevels; ++l)
                n.levels[t][l] = "board/level/" + TypeName(t) + "/" + std::to_string(l);
        }
        for (int d = 0; d < static_cast<int>(Decoration::Count); ++d)
            n.decorations[d] = std::string("board/decoration/") + kDecorationNames[d];
        for (int p = 0; p < static_cast<int>(Particle::Count); ++p)
            n.particles[p] = std::string("board/particle/") + kParticleNames[p];
        for (int c = 0; c < kColors; ++c) {
            n.symbols[c] = "board/symbol/" + ColorName(c);
            n.skins[0][c] = "board/skin/ColorBuddy/" + ColorName(c);
            n.skins[1][c] = "board/skin/ChangeBubble/" + ColorName(c);
            n.skins[2][c] = "board/skin/BubbleAddBubble/" + ColorName(c);
        }
        return n;
    }();
    return table;
}

// Kinds that have one picture per colour. The others own only column 0, whatever colour a caller
// passes.
bool HasColoredPictures(BubbleType t) {
    return IsColorBubble(t) || t == BubbleType::ChangeBubble2;
}

// Number of hit pictures of a kind; 0 means it has none and is shown by its ordinary bubble
// picture.
int LevelsOf(BubbleType t) {
    switch (t) {
        case BubbleType::Bog:
            return 4;
        case BubbleType::Gold:
        case BubbleType::Ice3:
        case BubbleType::Ice7:
            return 3;
        default:
            return 0;
    }
}

// Turns a colour value outside the table into 0, the None column, so the result can be used as an
// index unchecked.
int ColorIndex(BubbleColor c) {
    int i = static_cast<int>(c);
    return i >= 0 && i < kColors ? i : 0;
}

}  // namespace

// Holds until Register reads the player's setting.
bool BubbleArt::colorSymbols = true;

const std::string& BubbleArt::BubbleTexture(BubbleType type, BubbleColor color) {
    return BubbleTexture(type, color, colorSymbols);
}

const std::string& BubbleArt::BubbleTexture(BubbleType type, BubbleColor color, bool withSymbol) {
    const auto& n = Names();
    int t = static_cast<int>(type);
    // A kind outside the enum gets the first picture of the table instead of reading past its end.
    if (t < 0 || t >= kBubbleTypeCount) return n.plain[0][0];
    // The colour is dropped for kinds without coloured pictures: a red Bomb gets the None name of
    // Bomb, the only one Register stored for it. With column 0 the symbol request is ignored as
    // well.
    int c = HasColoredPictures(type) ? ColorIndex(color) : 0;
    return withSymbol && c != 0 ? n.symbol[t][c] : n.plain[t][c];
}

engine::Vector2 BubbleArt::BubblePivot(BubbleType type) {
    // Only the three-cell group has its main cell off the picture's middle. The seven-cell group
    // is built around its main cell, so it shares the centred pivot with single bubbles.
    switch (CellsCovered(type)) {
        case 3:
            return {0.5f, Pictures::kGroup3PivotY};
        default:
            return {0.5f, 0.5f};
    }
}

const std::string& BubbleArt::LevelTexture(BubbleType type, int level) {
    // This also protects the index below, since a kind outside the enum counts 0 levels and leaves
    // here. For Gold, level 5 becomes 2 and level -1 becomes 0.
    int count = LevelsOf(type);
    if (count == 0) return BubbleTexture(type, BubbleColor::None, false);
    return Names().levels[static_cast<int>(type)][std::clamp(level, 0, count - 1)];
}

int BubbleArt::LevelCount(BubbleType type) {
    return LevelsOf(type);
}

const std::string& BubbleArt::DecorationTexture(Decoration decoration) {
    int d = static_cast<int>(decoration);
    const auto& n = Names();
    // Count and values outside the enum give the empty string, so the caller gets a valid
    // reference in every case.
    return d >= 0 && d < static_cast<int>(Decoration::Count) ? n.decorations[d] : n.empty;
}

const std::string& BubbleArt::ParticleTexture(Particle particle) {
    int p = static_cast<int>(particle);
    const auto& n = Names();
    return p >= 0 && p < static_cast<int>(Particle::Count) ? n.particles[p] : n.empty;
}

const std::string& BubbleArt::SymbolTexture(BubbleColor color) {
    return Names().symbols[ColorIndex(color)];
}

const std::string& BubbleArt::SkinTexture(PoolItem item, BubbleColor color) {
    const auto& n = Names();
    int c = ColorIndex(color);
    // Only three pooled kinds have skins, in the row order 0, 1, 2 that Register fills. The rest
    // fall back to their single picture and ignore the colour.
    switch (item) {
        case PoolItem::ColorBuddy:
            return n.skins[0][c];
        case PoolItem::ChangeBubble:
            return n.skins[1][c];
        case PoolItem::BubbleAddBubble:
            return n.skins[2][c];
        default:
            return PoolItemTexture(item);
    }
}

const std::string& BubbleArt::PoolItemTexture(PoolItem item) {
    using D = Decoration;
    // Bubble-shaped items use the neutral picture without a symbol, whatever the player's setting
    // is.
    auto bubble = [](BubbleType t) -> const std::string& {
        return BubbleTexture(t, BubbleColor::None, false);
    };
    // Several items share a picture: ShurikenEffect looks like its booster, and StarBubbleFly and
    // StarExplosion are both the star particle. The switch has no default, so a compiler can warn
    // when a new PoolItem is not handled.
    switch (item) {
        case PoolItem::GunDot:
            return DecorationTexture(D::GunDot);
        case PoolItem::FlyBuddy:
            return DecorationTexture(D::FlyBuddy);
        case PoolItem::RotateBuddy:
            return DecorationTexture(D::RotateBuddy);
        // The neutral face; SkinTexture gives the coloured ones.
        case PoolItem::ColorBuddy:
            return DecorationTexture(D::BuddyFace);
        case PoolItem::WingTop:
            return DecorationTexture(D::WingTop);
        case PoolItem::IronBuddy:
            return DecorationTexture(D::IronCage);
        case PoolItem::StarBubbleFly:
            return ParticleTexture(Particle::Star);
        case PoolItem::BoosterRainbow:
            return DecorationTexture(D::BoosterRainbow);
        case PoolItem::BoosterShuriken:
            return DecorationTexture(D::BoosterShuriken);
        case PoolItem::BoosterFireball:
            return DecorationTexture(D::BoosterFireball);
        case PoolItem::ShurikenEffect:
            return DecorationTexture(D::BoosterShuriken);
        case PoolItem::RotateBorder:
            return DecorationTexture(D::RotateBorder);
        case PoolItem::BubbleBomb:
            return bubble(BubbleType::Bomb);
        case PoolItem::BubbleCloud:
            return bubble(BubbleType::Cloud);
        case PoolItem::BubbleFire:
            return bubble(BubbleType::Fire);
        case PoolItem::BubbleFlash:
            return bubble(BubbleType::Flash);
        case PoolItem::BubbleGrass:
            return DecorationTexture(D::Grass);
        case PoolItem::BubbleStar:
            return bubble(BubbleType::Star);
        case PoolItem::MoveBonusEffect:
            return ParticleTexture(Particle::Flash);
        case PoolItem::BubbleShadow:
            return DecorationTexture(D::BubbleShadow);
        case PoolItem::StarExplosion:
            return ParticleTexture(Particle::Star);
        case PoolItem::PolluteSpread:
            return ParticleTexture(Particle::Smoke);
        case PoolItem::RocketFly:
            return DecorationTexture(D::Rocket);
        case PoolItem::MeteorFly:
            return DecorationTexture(D::MeteorFly);
        case PoolItem::NumberNegative:
            return DecorationTexture(D::NumberNegative);
        case PoolItem::NumberPositive:
            return DecorationTexture(D::NumberPositive);
        case PoolItem::BubbleMeteor:
            return bubble(BubbleType::Meteor);
        case PoolItem::NumberColor:
            return DecorationTexture(D::NumberColor);
        case PoolItem::DoubleNormalShield:
            return DecorationTexture(D::DoubleShield);
        case PoolItem::DoubleNormal:
            return bubble(BubbleType::DoubleNormal);
        case PoolItem::NumberPlaster:
            return DecorationTexture(D::NumberPlaster);
        case PoolItem::BubblePlaster:
            return bubble(BubbleType::Plaster);
        case PoolItem::BubbleTimePoison:
            return bubble(BubbleType::TimePoison);
        case PoolItem::TimePoisonFly:
            return DecorationTexture(D::TimePoisonFly);
        case PoolItem::BubbleBig3Buddy:
            return bubble(BubbleType::Big3Buddy);
        case PoolItem::BubbleBig7Buddy:
            return bubble(BubbleType::Big7Buddy);
        case PoolItem::BubbleSky:
            return bubble(BubbleType::Sky);
        case PoolItem::BubbleGold:
            return bubble(BubbleType::Gold);
        case PoolItem::BubbleBog2:
            return bubble(BubbleType::Bog2);
        case PoolItem::BogBubbleSpiral:
            return DecorationTexture(D::Spiral);
        case PoolItem::BubbleIce3:
            return bubble(BubbleType::Ice3);
        case PoolItem::BubbleIce7:
            return bubble(BubbleType::Ice7);
        case PoolItem::IceBuddyBubble:
            return bubble(BubbleType::IceBuddy);
        case PoolItem::BubbleAddBubble:
            return bubble(BubbleType::BubbleAddBubble2);
        case PoolItem::ChangeBubble:
            return bubble(BubbleType::ChangeBubble2);
        case PoolItem::ChangeColorEffect:
            return ParticleTexture(Particle::Ring);
        case PoolItem::Group7Bubble:
            return bubble(BubbleType::Color7);
        case PoolItem::Group3Bubble:
            return bubble(BubbleType::Color3);
        case PoolItem::BubbleCreate:
            return bubble(BubbleType::CreateBubble);
        case PoolItem::UfoEffect:
            return DecorationTexture(D::Ufo);
        case PoolItem::None:
            break;
    }
    return Names().empty;
}

engine::Color BubbleArt::Tint(BubbleColor color) {
    return Pictures::Hue(color);
}

engine::Color BubbleArt::Light(BubbleColor color) {
    return engine::paint::Mix(Pictures::Hue(color), engine::Color::White(), 0.5f);
}

void BubbleArt::Register() {
    Register(engine::TextureCache::Main());
}

void BubbleArt::Register(engine::TextureCache& cache) {
    // Read before the early return below, so another call picks up a changed setting even when the
    // cache is already full. Plain and symbol pictures are both registered, so switching between
    // them needs no new recipes.
    colorSymbols = base::PlayerData::GetColorSymbol() != 0;
    const auto& n = Names();
    // The decorations come last: a cache holding them holds every picture already.
    if (cache.Contains(n.decorations.back())) return;
    for (int t = 0; t < kBubbleTypeCount; ++t) {
        auto type = static_cast<BubbleType>(t);
        // Colourless kinds register column 0 only, matching the colour that BubbleTexture falls
        // back to.
        int colors = HasColoredPictures(type) ? kColors : 1;
        for (int c = 0; c < colors; ++c) {
            auto color = static_cast<BubbleColor>(c);
            // Only a recipe is stored here: a size and a paint function. No pixels are painted in
            // this loop.
            cache.Register(n.plain[t][c], Pictures::Bubble(type, color, false));
            if (c != 0) cache.Register(n.symbol[t][c], Pictures::Bubble(type, color, true));
            // The change and add-bubble decorations wear the same pictures.
            if (type == BubbleType::ChangeBubble2 || type == BubbleType::BubbleAddBubble2)
                cache.Register(n.skins[type == BubbleType::ChangeBubble2 ? 1 : 2][c],
                               Pictures::Bubble(type, color, false));
        }
        // Stops at the kind's own count, so the unused names in the level table stay unregistered;
        // LevelTexture clamps to the same count.
        for (int l = 0; l < LevelsOf(type); ++l)
            cache.Register(n.levels[t][l], Pictures::Level(type, l));
    }
    for (int c = 0; c < kColors; ++c) {
        auto color = static_cast<BubbleColor>(c);
        cache.Register(n.symbols[c], Pictures::Symbol(color));
        cache.Register(n.skins[0][c], Pictures::ColorBuddySkin(color));
    }
    // A new group of pictures belongs above the decoration loop, because the last decoration is
    // the sign that the cache is complete.
    for (int p = 0; p < static_cast<int>(Particle::Count); ++p)
        cache.Register(n.particles[p], Pictures::ParticlePicture(static_cast<Particle>(p)));
    for (int d = 0; d < static_cast<int>(Decoration::Count); ++d)
        cache.Register(n.decorations[d], Pictures::DecorationPicture(static_cast<Decoration>(d)));
}

}  // namespace board::art
