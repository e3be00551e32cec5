#include "screens/PopupArt.h"

#include "engine/procedural/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "screens/HudArt.h"

namespace screens {
namespace {

namespace paint = engine::paint;
using engine::Color;

constexpr Color kGreenTop{0.55f, 0.88f, 0.32f, 1.f};
constexpr Color kGreenBottom{0.20f, 0.60f, 0.16f, 1.f};
constexpr Color kRedTop{1.f, 0.50f, 0.42f, 1.f};
constexpr Color kRedBottom{0.80f, 0.18f, 0.20f, 1.f};

}  // namespace

void PopupArt::Register() {
    Register(engine::TextureCache::Main());
}

void PopupArt::Register(engine::TextureCache& cache) {
    if (cache.Find(kLightRays)) return;
    cache.Register(kLightRays, paint::GlowPicture(256, Color{1.f, 0.95f, 0.7f, 0.8f}));
    cache.Register(kFirework, paint::GlowPicture(128, Color::White()));
    cache.Register(kHeartBroken, paint::IconPicture(paint::Icon::Heart, 160, kRedBottom));
    cache.Register(kVideoBadge, paint::IconPicture(paint::Icon::Arrow, 96, Color::White()));
    cache.Register(kButtonGreen, paint::PanelPicture(360, 120, 50.f, {kGreenTop, kGreenBottom},
                                                     6.f, Color{0.1f, 0.35f, 0.08f, 1.f}));
    cache.Register(kButtonRed, paint::PanelPicture(360, 120, 50.f, {kRedTop, kRedBottom}, 6.f,
                                                   Color{0.45f, 0.08f, 0.1f, 1.f}));
}

std::shared_ptr<const engine::SkeletonData> PopupArt::WinBanner() {
    static const std::shared_ptr<const engine::SkeletonData> data = [] {
        auto d = std::make_shared<engine::SkeletonData>("win_banner");
        const int root = d->AddBone("root", -1);
        const int ribbon = d->AddBone("ribbon", root);
        d->AddSlot("ribbon", ribbon, {HudArt::kRibbon, {}, 0.f, {7.f, 1.5f}, Color::White()});
        engine::SkeletonClip& appear = d->AddClip("Appear", 0.9f);
        appear.Scale(ribbon, 0.f, {0.f, 0.f}).Scale(ribbon, 0.9f, {1.f, 1.f});
        appear.Finish();
        engine::SkeletonClip& idle = d->AddClip("Idle", 2.f);
        idle.Scale(ribbon, 0.f, {1.f, 1.f}).Scale(ribbon, 1.f, {1.03f, 1.03f}).Scale(ribbon, 2.f, {1.f, 1.f});
        idle.Finish();
        engine::SkeletonClip& shake = d->AddClip("Shake", 0.35f);
        shake.Rotate(ribbon, 0.f, 0.f).Rotate(ribbon, 0.1f, 4.f).Rotate(ribbon, 0.25f, -4.f).Rotate(ribbon, 0.35f, 0.f);
        shake.Finish();
        return d;
    }();
    return data;
}

std::shared_ptr<const engine::SkeletonData> PopupArt::WinHero() {
    static const std::shared_ptr<const engine::SkeletonData> data = [] {
        auto d = std::make_shared<engine::SkeletonData>("win_hero");
        const int root = d->AddBone("root", -1);
        const int body = d->AddBone("body", root, {0.f, 1.3f});
        d->AddSlot("body", body, {HudArt::kStarOn, {}, 0.f, {2.4f, 2.4f}, Color::White()});
        engine::SkeletonClip& appear = d->AddClip("Appear", 0.75f);
        appear.Translate(body, 0.f, {0.f, -3.f}).Translate(body, 0.75f, {});
        appear.Finish();
        engine::SkeletonClip& idle = d->AddClip("Idle", 1.2f);
        idle.Translate(body, 0.f, {}).Translate(body, 0.6f, {0.f, 0.1f}).Translate(body, 1.2f, {});
        idle.Finish();
        engine::SkeletonClip& shake = d->AddClip("Shake", 0.4f);
        shake.Scale(body, 0.f, {1.f, 1.f}).Scale(body, 0.2f, {1.1f, 0.9f}).Scale(body, 0.4f, {1.f, 1.f});
        shake.Finish();
        return d;
    }();
    return data;
}

engine::GameObject* PopupArt::BuildFirework(engine::Transform& parent, engine::Color tint,
                                            float radius) {
    engine::GameObject* obj = parent.gameObject().scene().CreateObject("Firework", &parent);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(kFirework, 128.f);
    sprite->size = {radius * 2.f, radius * 2.f};
    sprite->color = tint;
    obj->SetActive(false);
    return obj;
}

}  // namespace screens
