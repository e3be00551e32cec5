/*
 * Registers painted pictures for the level's scenery and places them: a sky with rays and clouds,
 * two walls, ground and water. Build does this in one go and returns pointers to the main parts;
 * later movement comes from the components it adds. RotateFrame works on its own: it waits for the
 * board, puts four bars around it in one game mode, and moves them when the board's frame changes.
 * In the painters y grows downwards, and a shape is a function that is negative inside.
 */
#include "shooter/LevelBackdrop.h"

#include <array>
#include <cmath>
#include <string>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "board/GameController.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "shooter/Decorations.h"

namespace shooter {

namespace {

using engine::Color;
using engine::Texture;
using engine::Vector2;
namespace paint = engine::paint;

constexpr const char* kBackgroundLayer = "Background";
constexpr std::array<const char*, LevelBackdrop::kSkies> kSkyNames{"bg_sky_0", "bg_sky_1",
                                                                   "bg_sky_2", "bg_sky_3"};
// Top and bottom colour of each chapter's sky: morning, lagoon, dusk, night.
constexpr std::array<std::array<Color, 2>, LevelBackdrop::kSkies> kSkyColors{{
    {Color{0.36f, 0.66f, 0.96f, 1.f}, Color{0.78f, 0.92f, 1.f, 1.f}},
    {Color{0.16f, 0.55f, 0.7f, 1.f}, Color{0.58f, 0.9f, 0.86f, 1.f}},
    {Color{0.42f, 0.3f, 0.62f, 1.f}, Color{0.98f, 0.66f, 0.52f, 1.f}},
    {Color{0.08f, 0.1f, 0.28f, 1.f}, Color{0.26f, 0.3f, 0.56f, 1.f}},
}};
// The sky covers any view, including the parallax lag of an opening pan.
constexpr Vector2 kSkySize{18.f, 44.f};
// Used twice in Build, for the sky's starting height and for its Parallax component, so that the
// two agree.
constexpr float kParallaxSky = 0.9f;
constexpr float kWallWidth = 3.f;
constexpr float kWallHeight = 40.f;
// Thickness of a frame bar, also added to each bar's length to close the corners.
constexpr float kFrameBar = 0.28f;

void PaintSky(Texture& t, Color top, Color bottom) {
    const float h = float(t.height());
    // The shape function is -1 everywhere, so the gradient covers the whole picture.
    paint::Fill(
        t, paint::PixelBox::Of(t), [](Vector2) { return -1.f; },
        [&](Vector2 p, float) { return Color::Lerp(top, bottom, p.y / h); });
    // Soft hills near the bottom, far and near.
    for (const auto& hill : {std::array{h * 0.80f, 14.f, 0.12f}, {h * 0.86f, 20.f, 0.22f}}) {
        // For a height of 512 the far hills lie around y 409.6 with crests 14 higher, at 395.6.
        // The fill box starts at y - 2 * amp, 381.6, which leaves room above the crests. Adding y
        // inside the sine shifts the phase, so the two ranges don't rise and fall together.
        const float y = hill[0], amp = hill[1], shade = hill[2];
        paint::Fill(
            t, paint::PixelBox::Span(0, y - amp * 2.f, float(t.width()), h),
            [&](Vector2 p) { return (y + amp * std::sin(p.x * 0.05f + y)) - p.y; },
            [&](Vector2, float) { return paint::WithAlpha(paint::Darker(bottom, shade), 0.85f); });
    }
}

void PaintCloud(Texture& t) {
    const Color c{1.f, 1.f, 1.f, 0.85f};
    // One flat body and two round tops, all inside the 128 by 64 picture. Each circle gets the
    // same colour twice, which makes its gradient flat.
    paint::FillEllipse(t, {64.f, 44.f}, {56.f, 16.f}, c);
    paint::FillCircle(t, {46.f, 34.f}, 20.f, {c, c});
    paint::FillCircle(t, {78.f, 28.f}, 24.f, {c, c});
}

void PaintRays(Texture& t) {
    const Vector2 c{128.f, 128.f};
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, 30 degrees apart.
        const float a = float(i) * 3.14159265f / 6.f;
        const Vector2 tip{c.x + std::cos(a) * 124.f, c.y + std::sin(a) * 124.f};
        // At right angles to the ray, half its outer width. For i = 0 the tip is (252, 128) and
        // the outer corners are (252, 146) and (252, 110), still inside the 256 pixel square.
        const Vector2 side{-std::sin(a) * 18.f, std::cos(a) * 18.f};
        const Vector2 tri[3] = {c, tip + side, tip - side};
        paint::Polygon(t, tri, 3, Color{1.f, 0.97f, 0.8f, 0.16f});
    }
    // Comes last, to cover the point where the rays meet.
    paint::Glow(t, c, 60.f, Color{1.f, 0.95f, 0.7f, 0.6f});
}

// A stone wall: blocks of two shades with a lit inner edge on the right.
void PaintWall(Texture& t, bool left) {
    const float w = float(t.width()), h = float(t.height());
    const Color stone{0.42f, 0.38f, 0.46f, 1.f};
    // Blocks sit on a 48 by 32 grid, and odd rows are shifted by 24. Starting at column -1 fills
    // the gap this shift opens on the left: there x is -24 and the visible half of the block
    // reaches to 22.
    for (int row = 0; row * 32 < int(h); ++row)
        for (int col = -1; col * 48 < int(w); ++col) {
            const float x = float(col * 48 + (row % 2) * 24), y = float(row * 32);
            const Color c = (row + col) % 2 == 0 ? stone : paint::Darker(stone, 0.12f);
            paint::RoundedRect(t, {x + 2.f, y + 2.f, 44.f, 28.f}, 6.f,
                               {paint::Lighter(c, 0.08f), c});
        }
    // The lit strip faces the board: on the right side of the left wall (x 86 of 96) and at x 0 of
    // the right wall.
    const float edge = left ? w - 10.f : 0.f;
    paint::RoundedRect(t, {edge, 0.f, 10.f, h}, 3.f,
                       {Color{0.95f, 0.85f, 0.55f, 1.f}, Color{0.75f, 0.6f, 0.3f, 1.f}});
}

void PaintGround(Texture& t) {
    const float w = float(t.width());
    paint::RoundedRect(t, {0.f, 0.f, w, 40.f}, 18.f,
                       {Color{0.45f, 0.8f, 0.35f, 1.f}, Color{0.25f, 0.55f, 0.22f, 1.f}});
    // The soil starts 10 pixels above the grass's lower end and is painted over it, which hides
    // the grass's rounded bottom corners. It ends at 128, the picture's height.
    paint::RoundedRect(t, {0.f, 30.f, w, 98.f}, 4.f,
                       {Color{0.55f, 0.4f, 0.26f, 1.f}, Color{0.36f, 0.24f, 0.14f, 1.f}});
}

// Waves of period half the picture's width, so the scrolling window wraps seamlessly.
void PaintWater(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // Four whole waves fit into half the width: at 512 pixels each wave is 64 long, so a window of
    // 256 begins and ends at the same phase wherever it stands.
    const float k = 2.f * 3.14159265f * 4.f / (w * 0.5f);
    // The surface swings between y 3 and 13; pixels above it are left unpainted.
    paint::Fill(
        t, paint::PixelBox::Of(t), [&](Vector2 p) { return (8.f + 5.f * std::sin(p.x * k)) - p.y; },
        [&](Vector2 p, float) {
            return Color::Lerp(Color{0.45f, 0.8f, 0.95f, 0.95f}, Color{0.12f, 0.4f, 0.7f, 1.f},
                               p.y / h);
        });
}

void PaintFrameBar(Texture& t) {
    paint::RoundedRect(t, {0.f, 0.f, float(t.width()), float(t.height())}, 10.f,
                       {Color{1.f, 0.88f, 0.5f, 1.f}, Color{0.7f, 0.45f, 0.18f, 1.f}}, 3.f,
                       Color{0.4f, 0.24f, 0.08f, 1.f});
}

// `size` is the drawn size in world units, so a picture can be stretched freely whatever its pixel
// count. `at` is relative to the parent, or to the world when the parent is null.
engine::SpriteRenderer* Picture(engine::Scene& scene, const char* name, engine::Transform* parent,
                                const char* texture, Vector2 at, Vector2 size, int order,
                                const char* layer = kBackgroundLayer) {
    engine::GameObject* o = scene.CreateObject(name, parent);
    o->transform.SetLocalPosition(at);
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(texture, 100.f);
    sprite->size = size;
    sprite->SetSortingLayer(layer);
    sprite->sortingOrder = order;
    return sprite;
}

}  // namespace

void LevelBackdrop::Register() {
    // Has to come before Picture names the layer.
    engine::SortingLayers::Register(kBackgroundLayer, -100);
    engine::TextureCache& cache = engine::TextureCache::Main();
    for (std::size_t i = 0; i < kSkyNames.size(); ++i)
        cache.Register(kSkyNames[i],
                       {128, 512, [c = kSkyColors[i]](Texture& t) { PaintSky(t, c[0], c[1]); }});
    cache.Register("bg_cloud", {128, 64, PaintCloud});
    cache.Register("bg_rays", {256, 256, PaintRays});
    cache.Register("wall_left", {96, 512, [](Texture& t) { PaintWall(t, true); }});
    cache.Register("wall_right", {96, 512, [](Texture& t) { PaintWall(t, false); }});
    cache.Register("ground_strip", {512, 128, PaintGround});
    cache.Register("water_strip", {512, 48, PaintWater});
    cache.Register("frame_bar", {128, 32, PaintFrameBar});
}

const char* LevelBackdrop::SkyFor(std::int32_t level) {
    // Levels count from 1, so the subtraction keeps the last level of a chapter in that chapter.
    // Level 0 or below takes the first sky, which also keeps the index from going negative; past
    // the last sky the choice wraps around.
    const std::int32_t chapter = level > 0 ? (level - 1) / kChapterLevels : 0;
    return kSkyNames[static_cast<std::size_t>(chapter % kSkies)];
}

// The result merely points at objects in the scene, so it must not be used after they are gone.
// `camera` is read once, for its height.
LevelBackdrop LevelBackdrop::Build(engine::Scene& scene, std::int32_t level,
                                   engine::Transform& camera) {
    Register();
    LevelBackdrop out;
    const float mid = base::GameDefine::RIGHT * 0.5f;
    const Vector2 cam = camera.position();

    engine::GameObject* bg = scene.CreateObject("CanvasBG");
    out.background = &bg->transform;
    // The sky starts at a tenth of the camera's height: with the camera at y 10 it stands at y 1.
    engine::SpriteRenderer* sky = Picture(scene, "Sky", &bg->transform, SkyFor(level),
                                          {mid, cam.y * (1.f - kParallaxSky)}, kSkySize, 0);
    auto* parallax = sky->gameObject().AddComponent<Parallax>();
    parallax->parallexEffect = kParallaxSky;
    // Rays and clouds are children of the sky and so share its parallax.
    engine::SpriteRenderer* rays =
        Picture(scene, "SunRays", &sky->transform(), "bg_rays", {-3.5f, 9.f}, {9.f, 9.f}, 1);
    rays->gameObject().AddComponent<RotateObj>()->speed = 6.f;
    for (int i = 0; i < 3; ++i) {
        engine::SpriteRenderer* cloud =
            Picture(scene, "Cloud", &sky->transform(), "bg_cloud", {},
                    {3.2f - 0.6f * float(i), 1.6f - 0.3f * float(i)}, 2);
        auto* drift = cloud->gameObject().AddComponent<MoveObj>();
        // Cloud 0 drifts from (-5, 6) to (-1, 6) with a time of 9, cloud 2 from (1, -1) to (5, -1)
        // with 15. Lower clouds are smaller and slower.
        drift->start = {-5.f + 3.f * float(i), 6.f - 3.5f * float(i)};
        drift->end = {drift->start.x + 4.f, drift->start.y};
        drift->time = 9.f + 3.f * float(i);
    }

    // The walls stand at the board's edges and keep to the screen's height.
    for (bool left : {true, false}) {
        // A wall is placed by its centre, so half its width outwards puts the inner edge exactly
        // on LEFT or RIGHT.
        engine::SpriteRenderer* wall = Picture(scene, left ? "WallLeft" : "WallRight", nullptr,
                                               left ? "wall_left" : "wall_right",
                                               {left ? base::GameDefine::LEFT - kWallWidth * 0.5f
                                                     : base::GameDefine::RIGHT + kWallWidth * 0.5f,
                                                0.f},
                                               {kWallWidth, kWallHeight}, 5, "Default");
        // This is the order that counts, not the 5 passed to Picture: on the Default layer the
        // walls lie behind the frame bars at -15.
        wall->sortingOrder = -20;
        auto* follow = wall->gameObject().AddComponent<Parallax>();
        follow->parallexEffect = 1.f;
        (left ? out.wallLeft : out.wallRight) = &wall->gameObject();
    }

    engine::GameObject* bottom = scene.CreateObject("Bottom");
    out.bottom = &bottom->transform;
    // The strip spans y -5.35 to -0.85. It is only a picture; falling bubbles bounce on a separate
    // collider.
    Picture(scene, "Ground", &bottom->transform, "ground_strip", {mid, -3.1f}, {18.f, 4.5f}, 3);
    // Reaches from y -6.25 to -4.95, so it overlaps the ground's foot by 0.4 and, with the higher
    // order, hides that edge.
    engine::SpriteRenderer* water =
        Picture(scene, "Water", &bottom->transform, "water_strip", {mid, -5.6f}, {18.f, 1.3f}, 4);
    // Shows half of the picture, 256 of 512 pixels, which leaves the other half for the window to
    // scroll through. Without a texture there is no width to halve.
    if (water->sprite.texture)
        water->sprite.rect = {0.f, 0.f, float(water->sprite.texture->width()) * 0.5f,
                              float(water->sprite.texture->height())};
    auto* scroll = water->gameObject().AddComponent<ScrollWater>();
    scroll->speed = 40.f;
    // Layer and order repeat those given to Picture above; change both places together.
    scroll->layerName = kBackgroundLayer;
    scroll->sortingOrder = 4;

    // Added for every level; the component itself decides whether a frame is needed.
    scene.CreateObject("RotateFrame")->AddComponent<RotateFrame>();
    return out;
}

// The board may not be ready yet, so the work is left to a coroutine.
void RotateFrame::Start() {
    StartCoroutine(PlaceWhenReady());
}

engine::Routine RotateFrame::PlaceWhenReady() {
    // Instance is looked up anew at each test, so a board created after this object is still
    // found.
    co_await engine::WaitUntil{[] {
        auto* b = board::GameController::Instance;
        return b && b->ready();
    }};
    if (base::GameManager::eMode != base::ModeGame::Buddy_Middle) co_return;
    board::GameController* b = board::GameController::Instance;
    // Without a centre there is nothing to frame, and the bars are never made.
    if (!b->realCenterMap) co_return;
    // Comes before Build, which ends in Place and there reads borderRotateWorld.
    b->InitBorderRotate();
    Build();
}

void RotateFrame::Build() {
    engine::Scene& scene = gameObject().scene();
    // The bars are made with no position or size; Place supplies both.
    for (engine::Transform*& bar : bars_)
        bar = &Picture(scene, "FrameBar", &transform(), "frame_bar", {}, {}, -15, "Default")
                   ->transform();
    Place();
}

void RotateFrame::LateUpdate() {
    const board::GameController* b = board::GameController::Instance;
    // bars_[0] stays null until Build has run, so levels without a frame do nothing here. The
    // comparison with the last placed values skips the work while the frame stands still.
    if (bars_[0] && b && b->borderRotateWorld != placed_) Place();
}

// Four bars along the frame (top y, bottom y, left x, right x) of the board.
void RotateFrame::Place() {
    // Expects a live board: LateUpdate tests for one, and the coroutine has just used it.
    const board::GameController* b = board::GameController::Instance;
    placed_ = b->borderRotateWorld;
    const float top = placed_[0], bottom = placed_[1], left = placed_[2], right = placed_[3];
    // Bars are centred on the frame's lines, so each needs half a thickness more at either end to
    // fill the corners. With left 0 and right 10 the top bar is 10.28 long and runs from -0.14 to
    // 10.14, flush with the outer sides of the side bars.
    const Vector2 across{right - left + kFrameBar, kFrameBar};
    const Vector2 along{top - bottom + kFrameBar, kFrameBar};
    const float midX = (left + right) * 0.5f, midY = (top + bottom) * 0.5f;
    const std::array<std::pair<Vector2, Vector2>, 4> bars{{{{midX, top}, across},
                                                           {{midX, bottom}, across},
                                                           {{left, midY}, along},
                                                           {{right, midY}, along}}};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars_[i]->SetPosition(bars[i].first);
        // The side bars are turned by 90 degrees, so the first part of their size is still the
        // length and the same picture serves all four.
        bars_[i]->SetLocalRotation(i < 2 ? 0.f : 90.f);
        bars_[i]->gameObject().GetComponent<engine::SpriteRenderer>()->size = bars[i].second;
    }
}

}  // namespace shooter
