/*
 * Gives a pooled object the behaviours that belong to its kind and connects them to parts the
 * object already has. One switch on the pool item chooses the behaviour; where it draws or
 * recolours something, the object's main sprite is looked up and stored in it, together with a
 * list of seven skin texture names if it changes colour. The object's child hierarchy must
 * therefore exist before decoration, because the lookups run once and their results are kept as
 * plain pointers.
 */
#include "board/BoardDecorations.h"

#include "board/BogDecoration.h"
#include "board/BubbleShadow.h"
#include "board/BubbleTimePoison.h"
#include "board/BuddyDecoration.h"
#include "board/DecorationAnim.h"
#include "board/GroupColorBubble.h"
#include "board/SkinDecoration.h"
#include "board/art/BubbleArt.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"

namespace board {
namespace {

// Skin order of the designer arrays.
constexpr BubbleColor kSkinOrder[7] = {BubbleColor::Blue,   BubbleColor::Cyan,  BubbleColor::Red,
                                       BubbleColor::Yellow, BubbleColor::Green, BubbleColor::Pink,
                                       BubbleColor::Purple};

// Prefers the sprite on the child named "Render", so that other sprites in the hierarchy are not
// picked by accident. If that child is missing or carries no sprite, the search falls back to the
// whole hierarchy. The result can be null, and most callers store it unchecked.
engine::SpriteRenderer* Picture(engine::GameObject& object) {
    if (engine::Transform* r = object.transform.Find("Render"))
        if (auto* s = r->gameObject().GetComponent<engine::SpriteRenderer>()) return s;
    return object.GetComponentInChildren<engine::SpriteRenderer>(true);
}

// The index is the place in kSkinOrder, not the value of the colour: names[2] is the texture for
// Red. Code that picks a skin from the list must use the same order.
std::array<std::string, 7> Skins(PoolItem item) {
    std::array<std::string, 7> names{};
    for (std::size_t i = 0; i < 7; ++i) names[i] = art::BubbleArt::SkinTexture(item, kSkinOrder[i]);
    return names;
}

}  // namespace

// Nothing here looks for a behaviour added earlier, so call it once per object, when the object is
// new, and not each time it is reused.
void DecoratePoolItem(PoolItem item, engine::GameObject& object) {
    switch (item) {
        case PoolItem::FlyBuddy:
        case PoolItem::IronBuddy:
        case PoolItem::BubbleBig3Buddy:
        case PoolItem::BubbleBig7Buddy:
            object.AddComponent<FlyBuddy>();
            break;
        case PoolItem::RotateBuddy:
            object.AddComponent<RotateBuddy>();
            break;
        case PoolItem::ColorBuddy:
        case PoolItem::IceBuddyBubble: {
            auto* buddy = object.AddComponent<ColorBuddy>();
            // Both kinds take the ColorBuddy textures, so an IceBuddyBubble gets the same seven
            // skins; passing item here would ask for textures of its own kind.
            buddy->skinNames = Skins(PoolItem::ColorBuddy);
            buddy->skinRender = Picture(object);
            break;
        }
        case PoolItem::ChangeBubble: {
            auto* change = object.AddComponent<ChangeBubble>();
            change->bubbleColors = Skins(item);
            change->bubbleRender = Picture(object);
            break;
        }
        case PoolItem::BubbleAddBubble: {
            auto* add = object.AddComponent<BubbleAddBubble>();
            add->bubbleColors = Skins(item);
            add->bubbleRender = Picture(object);
            break;
        }
        case PoolItem::Group3Bubble:
        case PoolItem::Group7Bubble: {
            auto* group = object.AddComponent<GroupColorBubble>();
            // The null check keeps the list free of null entries; without a sprite it stays empty.
            if (auto* s = Picture(object)) group->bubbleRendersTop.push_back(s);
            break;
        }
        case PoolItem::BubbleBog2:
            object.AddComponent<BubbleBog2>();
            break;
        case PoolItem::BogBubbleSpiral: {
            auto* spiral = object.AddComponent<BogBubbleSpiral>();
            // May be null: the spiral then animates the object's own transform instead of a
            // separate picture.
            spiral->renderer = Picture(object);
            break;
        }
        case PoolItem::BubbleTimePoison: {
            auto* holder = object.AddComponent<BubbleTimePoison>();
            holder->numberPoisonTxt = object.GetComponentInChildren<engine::TextMesh>(true);
            // The countdown needs two behaviours: its holder for the number and the animation that
            // the plain decorations below also get.
            object.AddComponent<DecorationAnim>();
            break;
        }
        case PoolItem::BubbleShadow: {
            auto* shadow = object.AddComponent<BubbleShadow>();
            shadow->render = Picture(object);
            break;
        }
        case PoolItem::BubbleIce3:
        case PoolItem::BubbleIce7:
        case PoolItem::BubbleGold:
        case PoolItem::BubbleSky:
        case PoolItem::BubbleCreate:
        case PoolItem::BubblePlaster:
        case PoolItem::BubbleBomb:
        case PoolItem::BubbleFire:
        case PoolItem::BubbleFlash:
        case PoolItem::BubbleStar:
        case PoolItem::BubbleMeteor:
        case PoolItem::BubbleCloud:
            object.AddComponent<DecorationAnim>();
            break;
        default:
            break;
    }
}

}  // namespace board
