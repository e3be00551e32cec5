/*
 * Both dot kinds share one round picture and differ only in tint.
 */
#include "shooter/DotData.h"

#include "board/art/BubbleArt.h"

namespace shooter {

std::vector<DotData> DefaultDotDatas() {
    using board::art::BubbleArt;
    using board::art::Decoration;
    const engine::Sprite dot = engine::Sprite::Named(
        BubbleArt::DecorationTexture(Decoration::GunDot), BubbleArt::kPixelsPerUnit);
    DotData normal;
    normal.type = DotType::Normal;
    // Starts at 1 so that colour c lands at index c - 1, where GunController::SetDotSprite looks
    // it up.
    for (int c = 1; c <= 7; ++c)
        normal.listSprite.push_back({dot, BubbleArt::Light(static_cast<board::BubbleColor>(c))});
    DotData special;
    special.type = DotType::Special;
    special.listSprite.push_back({dot, {1.f, 0.86f, 0.32f, 1.f}});
    return {normal, special};
}

}  // namespace shooter
