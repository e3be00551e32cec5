/*
 * Builds the factories that the pools call to make their objects. MakePoolItemObject turns a
 * PoolItem into either a burst effect or an object with a sprite, and DefaultPoolTable wraps that
 * call in one closure per kind, next to the starting stock from DefaultFirstInstance. The score
 * popup, the no-match ring and PoolManager's effects have factories of their own. The general
 * table holds closures rather than objects: a pooled object comes into being when the pool calls
 * its closure with a parent.
 */
#include "board/pools/EffectTemplates.h"

#include <string>

#include "board/art/BubbleArt.h"
#include "board/pools/BurstEffects.h"
#include "board/pools/EffectController.h"
#include "board/pools/NoMatchMark.h"
#include "board/pools/ScorePopup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

namespace board {

namespace {

using art::BubbleArt;
using art::Decoration;
using art::ScoreTextStyle;

engine::SpriteRenderer* AddPicture(engine::GameObject& obj, const std::string& texture,
                                   const char* layer = "Default") {
    auto* sprite = obj.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(texture, BubbleArt::kPixelsPerUnit);
    sprite->SetSortingLayer(layer);
    return sprite;
}

// The text goes on a child of its own, so it can be laid out apart from the parent's picture. The
// component is returned so that a caller can override what is set here, as ScorePopupTemplate does
// with the outline width.
engine::TextMesh* AddText(engine::GameObject& parent, float characterSize, engine::Color color,
                          engine::Color outline, const char* layer = "Default") {
    auto* child = engine::Instantiate("Text", &parent.transform);
    auto* text = child->AddComponent<engine::TextMesh>();
    text->fontSize = ScoreTextStyle::fontSize;
    text->characterSize = characterSize;
    text->color = color;
    text->outline = true;
    text->outlineColor = outline;
    text->outlineWidth = 3.f;
    text->SetSortingLayer(layer);
    return text;
}

/// Pooled kinds that are bursts rather than pictures.
const char* BurstKeyOf(PoolItem item) {
    // A null result tells MakePoolItemObject that the kind is drawn as a sprite.
    switch (item) {
        case PoolItem::StarExplosion:
            return "star";
        case PoolItem::PolluteSpread:
            return "pollute";
        case PoolItem::ChangeColorEffect:
            return "change";
        default:
            return nullptr;
    }
}

}  // namespace

engine::GameObject* MakePoolItemObject(PoolItem item, engine::Transform* parent) {
    // Template(key) yields a factory, which is called at once with the parent. Burst kinds leave
    // here, so they get neither a sprite nor the adjustments below.
    if (const char* key = BurstKeyOf(item)) return BurstEffects::Template(key)(parent);
    auto* obj = engine::Instantiate(std::string(PoolItemName(item)), parent);
    if (item == PoolItem::BogBubbleSpiral) {
        // The swallowed bubble's picture sits on a child: the object turns about the bog
        // while the picture is drawn in towards its centre, above the bog.
        auto* render = engine::Instantiate("Render", &obj->transform);
        AddPicture(*render, BubbleArt::PoolItemTexture(item), "Effect");
        return obj;
    }
    // Every remaining kind has its sprite on the root, in the "Default" layer. The switch below
    // handles just the kinds that differ from that.
    auto* sprite = AddPicture(*obj, BubbleArt::PoolItemTexture(item));
    switch (item) {
        case PoolItem::GunDot:
            sprite->SetSortingLayer("Effect");
            // PoolObj::MakeObj records the root's scale once the template has returned, and SetObj
            // restores it, so 0.55 is also the scale of a reused dot.
            obj->transform.SetLocalScale(0.55f);
            break;
        case PoolItem::NumberNegative:
        case PoolItem::NumberPositive:
        case PoolItem::NumberPlaster:
        case PoolItem::NumberColor:
            AddText(*obj, 0.62f, engine::Color::White(), {0.1f, 0.05f, 0.05f, 0.9f});
            break;
        case PoolItem::BubbleTimePoison:
            AddText(*obj, 0.6f, engine::Color::White(), {0.05f, 0.2f, 0.05f, 0.9f});
            break;
        case PoolItem::MoveBonusEffect:
        case PoolItem::StarBubbleFly:
        case PoolItem::RocketFly:
        case PoolItem::MeteorFly:
        case PoolItem::TimePoisonFly:
        case PoolItem::UfoEffect:
        case PoolItem::ShurikenEffect:
        case PoolItem::BoosterRainbow:
        case PoolItem::BoosterShuriken:
        case PoolItem::BoosterFireball:
            sprite->SetSortingLayer("Effect");
            break;
        case PoolItem::BubbleShadow:
            sprite->sortingOrder = -20;
            break;
        default:
            break;
    }
    return obj;
}

// The count is a starting stock and not a limit. With 40 dots made up front, a 41st GunDot wanted
// while all are in use is built on demand by PoolObj::GetObj.
int DefaultFirstInstance(PoolItem item) {
    switch (item) {
        case PoolItem::GunDot:
            return 40;
        case PoolItem::BubbleShadow:
            return 12;
        case PoolItem::FlyBuddy:
        case PoolItem::ColorBuddy:
            return 8;
        case PoolItem::NumberNegative:
        case PoolItem::NumberPositive:
        case PoolItem::DoubleNormalShield:
        case PoolItem::IronBuddy:
            return 6;
        case PoolItem::StarBubbleFly:
        case PoolItem::StarExplosion:
        case PoolItem::WingTop:
            return 4;
        case PoolItem::RotateBuddy:
        case PoolItem::RotateBorder:
        case PoolItem::BoosterRainbow:
        case PoolItem::BoosterShuriken:
        case PoolItem::BoosterFireball:
            return 1;
        default:
            return 2;
    }
}

std::vector<InputObj> DefaultPoolTable(PoolItemDecorator decorate) {
    std::vector<InputObj> table;
    table.reserve(kPoolItemCount);
    // The enumerators run from 1 to 50 without gaps, so each cast gives a real kind. None is 100
    // and gets no entry.
    for (int i = 1; i <= kPoolItemCount; ++i) {
        auto item = static_cast<PoolItem>(i);
        InputObj entry;
        entry.type = item;
        entry.firstInstance = DefaultFirstInstance(item);
        // PoolObj tests isDeActive before isHide, so idle objects of this table are switched off
        // where they are instead of being moved to hidePos.
        entry.isDeActive = true;
        entry.isHide = true;
        // Item and decorate are captured by value because the closure outlives this call. The
        // decorator runs after the picture is built but before PoolObj records the scale, so a
        // root scale it sets becomes the object's resting scale.
        entry.objTemplate = [item, decorate](engine::Transform* parent) {
            engine::GameObject* obj = MakePoolItemObject(item, parent);
            if (obj && decorate) decorate(item, *obj);
            return obj;
        };
        table.push_back(std::move(entry));
    }
    return table;
}

ObjectTemplate ScorePopupTemplate() {
    return [](engine::Transform* parent) {
        auto* obj = engine::Instantiate("EffectScore", parent);
        obj->AddComponent<ScorePopup>(EffectController::kScoreTime);
        auto* text = AddText(*obj, ScoreTextStyle::characterSize * 0.75f, ScoreTextStyle::color,
                             ScoreTextStyle::outlineColor, "Effect");
        // Must follow AddText, which has already set a width of 3.
        text->outlineWidth = ScoreTextStyle::outlineWidth;
        text->sortingOrder = 50;
        return obj;
    };
}

ObjectTemplate NoMatchTemplate() {
    return [](engine::Transform* parent) {
        auto* obj = engine::Instantiate("EffectNoMatch", parent);
        // NoMatchMark animates child 0 of the root and does nothing without one. The ring is
        // therefore made first, and is in place by the time the behaviour is added below.
        auto* ring = engine::Instantiate("Ring", &obj->transform);
        auto* sprite =
            AddPicture(*ring, BubbleArt::DecorationTexture(Decoration::NoMatch), "Effect");
        sprite->sortingOrder = 5;
        obj->AddComponent<NoMatchMark>(EffectController::kNoMatchTime);
        return obj;
    };
}

PoolManagerTemplates DefaultPoolManagerTemplates() {
    PoolManagerTemplates t;
    t.effectCollectTarget = BurstEffects::Template("buddy");
    t.effectCollect = BurstEffects::Template("collect");
    t.effectMiddle = BurstEffects::Template("middle");
    // The order must match WallSplash 0 to 6, because the loop uses the same index for the colour
    // and the slot. For example, i = 2 puts the green splash in walls[2], which is
    // WallSplash::Green.
    constexpr BubbleColor kWallColors[kWallSplashCount - 1] = {
        BubbleColor::Blue,   BubbleColor::Cyan, BubbleColor::Green, BubbleColor::Pink,
        BubbleColor::Purple, BubbleColor::Red,  BubbleColor::Yellow};
    for (int i = 0; i < kWallSplashCount - 1; ++i)
        t.walls[static_cast<std::size_t>(i)] =
            BurstEffects::Template("splash:" + std::string(BubbleColorName(kWallColors[i])));
    // Slot 7, the last one, has no bubble colour and takes the splash key without a colour suffix.
    t.walls[static_cast<std::size_t>(WallSplash::Special)] = BurstEffects::Template("splash");
    return t;
}

}  // namespace board
