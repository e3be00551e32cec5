/*
 * Builds the launcher as a tree of scene objects and wires the pointers between their components.
 * BuildLauncher is the entry: it names the physics layers, lays the two ground colliders, makes
 * the board's bubble factory add falling physics, then hangs the character, the holder of the next
 * bubble, the loaded bubble, the queue and the move counter under the gun object. The layers come
 * first because the ground and the bullet look theirs up by name. Designer values are copied into
 * the components on the way.
 */
#include "shooter/LauncherScene.h"

#include <array>
#include <memory>
#include <string>

#include "base/GameDefine.h"
#include "board/Bubble.h"
#include "board/BubbleCollider.h"
#include "board/art/BubbleArt.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/procedural/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "shooter/BoxAnimController.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/BulletTrail.h"
#include "shooter/CharacterArt.h"
#include "shooter/DotData.h"
#include "shooter/GunController.h"
#include "shooter/LauncherValues.h"
#include "shooter/MainCharController.h"
#include "shooter/SwapperCharController.h"

namespace shooter {

namespace {

using board::BubbleColor;
using board::art::BubbleArt;
using engine::Vector2;

// Scale of the launcher's own pictures: the stand's 320 by 128 pixels become 2.5 by 1 units, the
// ring's 192 become 1.5.
constexpr float kPixelsPerUnit = 128.f;
// In front of the stand, the ring and the character (orders 1 to 3) and behind the move counter
// (40).
constexpr int kBulletOrder = 30;

// Must run before NameToLayer is asked for these names. When a layer can't be had, it logs and
// leaves both the collision table and gravity untouched.
void SetUpLayers(engine::Scene& scene, const LauncherValues& values) {
    using engine::PhysicsLayers;
    const int bubble = PhysicsLayers::AddLayer(board::BubbleCollider::kBubbleLayer);
    const int drop = PhysicsLayers::AddLayer(board::BubbleCollider::kItemDrop);
    const int bullet = PhysicsLayers::AddLayer("Bullet");
    const int ground = PhysicsLayers::AddLayer(board::BubbleCollider::kBottomCollider);
    const int under = PhysicsLayers::AddLayer(board::BubbleCollider::kUnderBottomCollider);
    if (bubble < 0 || drop < 0 || bullet < 0 || ground < 0 || under < 0) {
        engine::Log::Error("MainGame: no free physics layer for the launcher");
        return;
    }
    // Falling bubbles meet only the ground and the catcher; the flying bullet only the
    // board's bubbles (its Air bubbles).
    for (int layer = 0; layer < PhysicsLayers::kMaxLayers; ++layer) {
        // Each pass writes a yes or a no, so no earlier setting of these two rows survives. The
        // pair of drop and bullet is written from both sides, and both say no.
        PhysicsLayers::SetCollision(drop, layer, layer == ground || layer == under);
        PhysicsLayers::SetCollision(bullet, layer, layer == bubble);
    }
    // Gravity belongs to the scene's whole physics world. The loaded bubble has a kinematic body,
    // so this pull doesn't move it.
    engine::PhysicsWorld::For(scene).SetGravity({0.f, values.gravity});
}

void BuildGround(engine::Scene& scene, const LauncherValues& values) {
    engine::GameObject* ground = scene.CreateObject(board::BubbleCollider::kBottomCollider);
    ground->tag = board::BubbleCollider::kBottomCollider;
    ground->layer = engine::PhysicsLayers::NameToLayer(board::BubbleCollider::kBottomCollider);
    // The box is 1 unit high and placed by its centre, so half a unit is taken off to put its top
    // at groundY: for -2.4 the centre is -2.9.
    ground->transform.SetPosition({base::GameDefine::RIGHT * 0.5f, values.groundY - 0.5f});
    auto* box = ground->AddComponent<engine::BoxCollider2D>();
    box->SetSize({40.f, 1.f});
    box->SetMaterial({0.2f, values.groundBounciness});

    engine::GameObject* under = scene.CreateObject(board::BubbleCollider::kUnderBottomCollider);
    under->tag = board::BubbleCollider::kUnderBottomCollider;
    under->layer = engine::PhysicsLayers::NameToLayer(board::BubbleCollider::kUnderBottomCollider);
    // Here the value is the centre, not the top: at -9 the catcher, 2 units high, spans -10 to -8.
    under->transform.SetPosition({base::GameDefine::RIGHT * 0.5f, values.underBottomY});
    auto* catcher = under->AddComponent<engine::BoxCollider2D>();
    catcher->SetSize({60.f, 2.f});
    // A trigger reports contact without stopping what enters it.
    catcher->SetIsTrigger(true);
}

engine::SpriteRenderer* Picture(engine::Scene& scene, const char* name, engine::Transform& parent,
                                const char* texture, Vector2 at, int order) {
    engine::GameObject* obj = scene.CreateObject(name, &parent);
    obj->transform.SetLocalPosition(at);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(texture, kPixelsPerUnit);
    sprite->sortingOrder = order;
    return sprite;
}

MainCharController* BuildCharacter(engine::Scene& scene, engine::Transform& gun,
                                   const LauncherValues& values) {
    engine::GameObject* root = scene.CreateObject("MainChar", &gun);
    // Lowering the root by kBallHeight brings the point at that height above it to ballOffset. The
    // ring is placed at the same height below, so the two terms cancel and it surrounds the held
    // bubble.
    root->transform.SetLocalPosition(values.ballOffset + Vector2{0.f, -CharacterArt::kBallHeight});
    Picture(scene, "Base", root->transform, LauncherArt::kBase, {0.f, -0.1f}, 1);
    Picture(scene, "Holder", root->transform, LauncherArt::kHolder,
            {0.f, CharacterArt::kBallHeight}, 2);
    auto* skeleton = root->AddComponent<engine::SkeletonAnimation>(CharacterArt::MainCharacter());
    auto* drawn = root->AddComponent<engine::SkeletonRenderer>();
    drawn->sortingOrder = 3;
    auto* character = root->AddComponent<MainCharController>();
    character->skeletonAnimation = skeleton;
    character->throwBallTime = values.throwBallTime;
    return character;
}

// A small skeletal figure standing under the next bubble.
engine::GameObject* SlotFigure(engine::Scene& scene, const char* name, engine::Transform& gun,
                               const PreloadValues& preload, float scale,
                               std::shared_ptr<const engine::SkeletonData> data) {
    engine::GameObject* figure = scene.CreateObject(name, &gun);
    // The figure's origin lies 0.95 below the slot, in the gun's units. The scale shrinks the
    // figure about that origin and leaves the offset alone.
    figure->transform.SetLocalPosition(preload.slot + Vector2{0.f, -0.95f});
    figure->transform.SetLocalScale(scale);
    figure->AddComponent<engine::SkeletonAnimation>(std::move(data));
    figure->AddComponent<engine::SkeletonRenderer>()->sortingOrder = 1;
    return figure;
}

// The ammunition box under the next bubble.
BoxAnimController* BuildBox(engine::Scene& scene, engine::Transform& gun,
                            const PreloadValues& preload) {
    return SlotFigure(scene, "AmmoBox", gun, preload, 0.8f, CharacterArt::AmmoBox())
        ->AddComponent<BoxAnimController>();
}

// The optional swapper, standing where the box would, the next bubble in its hands.
SwapperCharController* BuildSwapper(engine::Scene& scene, engine::Transform& gun,
                                    const PreloadValues& preload) {
    engine::GameObject* swapper =
        SlotFigure(scene, "Swapper", gun, preload, 0.75f, CharacterArt::Swapper());
    // A child of the gun rather than of the swapper, whose 0.75 scale and 0.95 drop would
    // otherwise carry this point away from the slot.
    engine::GameObject* hands = scene.CreateObject("BubbleViewPos", &gun);
    hands->transform.SetLocalPosition(preload.slot);
    auto* character = swapper->AddComponent<SwapperCharController>();
    character->bubbleViewPos = &hands->transform;
    return character;
}

Bullet* BuildBullet(engine::Scene& scene, engine::Transform& gun, const LauncherValues& values) {
    engine::GameObject* obj = scene.CreateObject("Bullet", &gun);
    obj->layer = engine::PhysicsLayers::NameToLayer("Bullet");
    auto* render = obj->AddComponent<engine::SpriteRenderer>();
    render->sortingOrder = kBulletOrder;
    auto* body = obj->AddComponent<engine::Rigidbody2D>();
    // Kinematic: the body moves only as code tells it, with no pull from gravity and no push from
    // the bubbles it meets.
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* col = obj->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(base::GameDefine::BUBBLE_RADIUS_COLLIDER);
    col->SetIsTrigger(true);
    auto* bullet = obj->AddComponent<Bullet>();
    bullet->bulletRender = render;
    bullet->bulletCol = col;
    bullet->speed = values.speed;
    bullet->unit = values.unit;
    bullet->bunlletForce = values.bunlletForce;
    bullet->gForce = values.gForce;
    // The collider starts switched off, so the bubble waiting in the launcher touches nothing.
    col->SetEnabled(false);

    // Has no parent, so the trails don't inherit the movement of the launcher or the bullet; each
    // one is handed the bullet's transform separately.
    engine::GameObject* trails = scene.CreateObject("BulletTrails");
    static constexpr std::array<BubbleColor, 7> kTrailColors{
        BubbleColor::Blue,   BubbleColor::Cyan, BubbleColor::Green, BubbleColor::Pink,
        BubbleColor::Purple, BubbleColor::Red,  BubbleColor::Yellow};
    // The place in the list is the slot in effectBulletTrail: Blue goes to 0, Yellow to 6.
    // Reordering the colours reorders the slots.
    for (std::size_t i = 0; i < kTrailColors.size(); ++i)
        bullet->effectBulletTrail[i] = &BulletTrail::Create(&trails->transform, obj->transform,
                                                            BubbleArt::Light(kTrailColors[i]))
                                            ->gameObject();
    // Slot 7 follows the seven colours and isn't tied to one of them: its tint is a fixed gold.
    bullet->effectBulletTrail[7] =
        &BulletTrail::Create(&trails->transform, obj->transform, {1.f, 0.86f, 0.32f, 1.f})
             ->gameObject();
    return bullet;
}

// A landing marker of booster shots, hidden until a booster is aimed.
engine::Transform* BuildMarker(engine::Scene& scene, const char* name, const std::string& texture,
                               float scale, engine::Color tint) {
    // Created without a parent, so the marker is placed in world units and stays put when the
    // launcher moves.
    engine::GameObject* obj = scene.CreateObject(name);
    obj->transform.SetLocalScale(scale);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(texture, BubbleArt::kPixelsPerUnit);
    sprite->color = tint;
    sprite->SetSortingLayer("Effect");
    obj->SetActive(false);
    return &obj->transform;
}

// The wooden stand under the character, with its shadow.
void PaintBase(engine::Texture& t) {
    namespace paint = engine::paint;
    // Painted back to front, with y growing downwards: the shadow (y 78 to 122), the body (40 to
    // 102), then the lighter plate (20 to 54) over the body's upper edge.
    paint::FillEllipse(t, {160.f, 100.f}, {150.f, 22.f}, {0.05f, 0.08f, 0.16f, 0.45f});
    paint::RoundedRect(t, {40.f, 40.f, 240.f, 62.f}, 28.f,
                       {{0.62f, 0.42f, 0.25f, 1.f}, {0.36f, 0.22f, 0.12f, 1.f}}, 5.f,
                       {0.24f, 0.13f, 0.06f, 1.f});
    paint::RoundedRect(t, {70.f, 20.f, 180.f, 34.f}, 16.f,
                       {{0.86f, 0.68f, 0.38f, 1.f}, {0.6f, 0.42f, 0.22f, 1.f}}, 4.f,
                       {0.3f, 0.18f, 0.08f, 1.f});
}

// The glowing ring that holds the loaded bubble.
void PaintHolder(engine::Texture& t) {
    namespace paint = engine::paint;
    // Glow and ring share the centre of the 192 pixel square. The glow's radius of 94 ends 2
    // pixels short of the border, so it isn't cut off.
    paint::Glow(t, {96.f, 96.f}, 94.f, {1.f, 0.95f, 0.75f, 0.35f});
    paint::Ring(t, {96.f, 96.f}, 74.f, 7.f, {1.f, 0.9f, 0.6f, 0.85f});
}

}  // namespace

// The sizes given here belong with the fixed pixel coordinates in the two painters and with
// kPixelsPerUnit; change them together.
void LauncherArt::Register() {
    CharacterArt::Register();
    engine::TextureCache& cache = engine::TextureCache::Main();
    cache.Register(kBase, {320, 128, PaintBase});
    cache.Register(kHolder, {192, 192, PaintHolder});
}

GunController* BuildLauncher(engine::Scene& scene, board::PoolObj* pool,
                             const LauncherValues& values, const PreloadValues& preloadValues) {
    LauncherArt::Register();

    SetUpLayers(scene, values);
    BuildGround(scene, values);
    // A static value, so it isn't limited to this launcher or this pool.
    board::BubbleCollider::defaultForce = values.force;
    // The pool's factory is replaced by one that runs the old factory and then BubbleCollider::Of
    // on the result. Bubbles made before this point haven't gone through it. With no pool or no
    // factory there is nothing to wrap.
    if (pool && pool->bubbleTemplate) {
        // `make` holds its own copy of the old factory because this assignment overwrites the
        // member; through a reference the new factory would end up calling itself.
        pool->bubbleTemplate = [make = pool->bubbleTemplate](engine::Transform* parent) {
            board::Bubble* bubble = make(parent);
            // A null from the old factory is passed on unchanged.
            if (bubble) board::BubbleCollider::Of(*bubble);
            return bubble;
        };
    }

    engine::GameObject* gunObject = scene.CreateObject("Gun");
    gunObject->transform.SetPosition(values.position);
    engine::GameObject* circle = scene.CreateObject("Circle", &gunObject->transform);
    circle->transform.SetLocalPosition(values.circleOffset);

    auto* gun = gunObject->AddComponent<GunController>();
    gun->circle = &circle->transform;
    gun->gunUIPosOffset = values.gunUIPosOffset;
    gun->maxAnlge = values.maxAnlge;
    gun->maxRotate = values.maxRotate;
    // Replaces the component's own default of 30; the built-in designer value is 40.
    gun->dotCount = values.dotCount;
    gun->dotDistance = values.dotDistance;
    gun->dotSpeed = values.dotSpeed;
    gun->dotDatas = DefaultDotDatas();
    gun->mainCharCtr = BuildCharacter(scene, gunObject->transform, values);
    // Just one of the two is built and the other pointer stays null, which tells the launcher who
    // stands at the next bubble.
    if (values.swapper)
        gun->swapperCharCtr = BuildSwapper(scene, gunObject->transform, preloadValues);
    else
        gun->boxAnimCtr = BuildBox(scene, gunObject->transform, preloadValues);
    gun->bullet = BuildBullet(scene, gunObject->transform, values);
    gun->bulletTr = &gun->bullet->transform();
    // Launcher and bullet point at each other from here on, so replacing one means updating the
    // pointer in the other.
    gun->bullet->gunCtr = gun;
    gun->bullet->bShadow = BuildMarker(
        scene, "BoosterShadow", BubbleArt::DecorationTexture(board::art::Decoration::NoMatch), 1.1f,
        {1.f, 0.9f, 0.45f, 0.95f});
    // Drawn around the two rings a fireball reaches; it turns with a rotating board.
    gun->bullet->bShadowFireball =
        BuildMarker(scene, "BoosterShadowFireball",
                    BubbleArt::DecorationTexture(board::art::Decoration::RotateBorder), 1.3f,
                    {1.f, 0.55f, 0.2f, 0.9f});

    BulletPreload* preload = BulletPreload::Build(gunObject->transform, preloadValues);
    gun->bulletPreload = preload;
    // When no queue was built, bulletPreloadTr stays null along with bulletPreload.
    if (preload) gun->bulletPreloadTr = &preload->transform();

    engine::GameObject* counter = scene.CreateObject("MoveCount", &gunObject->transform);
    counter->transform.SetLocalPosition({1.75f, -0.55f});
    auto* text = counter->AddComponent<engine::TextMesh>();
    text->fontSize = 48;
    text->characterSize = 1.2f;
    text->outline = true;
    text->outlineColor = {0.25f, 0.12f, 0.04f, 1.f};
    text->sortingOrder = 40;
    // moveCounter is left empty here, so the count appears in this text unless a head-up display
    // takes it over.
    gun->txtNumberShot = text;

    return gun;
}

}  // namespace shooter
