// Drawing and start-up costs of the presentation engine on the offscreen
// (software) backend at the default 450x800 screen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/platform/Screen.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace {
using namespace engine;

// Times painting and drawing through one path: recipes are registered by name in a TextureCache,
// sprites look them up by that name, and the pixels are made later, by the first frame that shows
// them or by PaintAll. World supplies the runtime, the offscreen host and a scene with a camera.
// Wherever a cache feeds a World it is declared first, so it is destroyed after the scene that
// draws from it. This palette is indexed modulo 8 where the loop counter can pass its end.
constexpr Color kColors[] = {{0.20f, 0.45f, 0.95f, 1}, {0.15f, 0.80f, 0.90f, 1},
                             {0.30f, 0.80f, 0.30f, 1}, {0.90f, 0.22f, 0.22f, 1},
                             {0.60f, 0.30f, 0.85f, 1}, {0.95f, 0.45f, 0.70f, 1},
                             {0.98f, 0.82f, 0.20f, 1}, {0.55f, 0.55f, 0.60f, 1}};

// A glossy ball of 128 pixels.
TextureRecipe Ball(Color color) {
    // The painter runs after Ball has returned, so colour and centre are captured by value. A
    // radius of 60 around the centre at 64 leaves a 4 pixel margin on each side.
    return {128, 128, [color](Texture& t) {
                const Vector2 c{64, 64};
                paint::Glossy(
                    t, paint::PixelBox::Around(c, 60),
                    [c](Vector2 p) { return paint::sdf::Circle(p, c, 60.f); }, color, 60.f);
                paint::Highlight(t, c, 60.f);
            }};
}

// What a game's start-up registers: 40 balls, 20 icons, panels, glows, stars.
void RegisterStartupArt(TextureCache& cache) {
    // AddSprites looks these names up modulo 40, so bubble_0 to bubble_39 must all exist.
    for (int i = 0; i < 40; ++i)
        cache.Register("bubble_" + std::to_string(i), Ball(kColors[i % 8]));
    const paint::Icon icons[] = {paint::Icon::Heart, paint::Icon::Lock, paint::Icon::Arrow,
                                 paint::Icon::Check, paint::Icon::Cross};
    // Shapes repeat every 5 and colours every 8, so no two of the 20 icons are alike: icon 13 is a
    // Check in colour 5, icon 3 a Check in colour 3.
    for (int i = 0; i < 20; ++i)
        cache.Register("icon_" + std::to_string(i),
                       paint::IconPicture(icons[i % 5], 96, kColors[i % 8]));
    for (int i = 0; i < 6; ++i)
        cache.Register(
            "panel_" + std::to_string(i),
            paint::PanelPicture(600, 420, 40, {{0.98f, 0.93f, 0.80f, 1}, {0.90f, 0.76f, 0.55f, 1}},
                                6, {0.45f, 0.25f, 0.10f, 1}));
    for (int i = 0; i < 4; ++i)
        cache.Register("glow_" + std::to_string(i), paint::GlowPicture(128, kColors[i]));
    for (int i = 0; i < 3; ++i)
        cache.Register("star_" + std::to_string(i), paint::StarPicture(128, kColors[6]));
}

// The host is built from the runtime, so the runtime must stay declared before it.
struct World {
    Runtime runtime;
    OffscreenHost host{runtime, 450, 800};
    Scene* scene = nullptr;

    World() {
        runtime.sceneManager().Register("Bench", [](Scene&) {});
        runtime.sceneManager().LoadScene("Bench");
        // The step lets the requested load take effect before the active scene is read.
        host.Step();
        scene = runtime.sceneManager().GetActiveScene();
        scene->CreateObject("cam")->AddComponent<Camera>();
    }
    // Screen is reset through a static call, so its state is shared between Worlds; this keeps one
    // from passing its screen on to the next.
    ~World() { Screen::Reset(); }
};

void AddSprites(World& w, TextureCache& cache, int count, bool rotated) {
    // A fixed seed gives the same layout on every run. The rotated case draws one extra number per
    // sprite, so its positions differ from the upright case after the first sprite.
    Random::InitState(7);
    for (int i = 0; i < count; ++i) {
        auto* o = w.scene->CreateObject("s");
        o->transform.SetPosition({Random::Range(-2.6f, 2.6f), Random::Range(-4.8f, 4.8f)});
        if (rotated) o->transform.SetLocalRotation(Random::Range(0.f, 360.f));
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite(cache.Find("bubble_" + std::to_string(i % 40)), 160.f);
        sr->sortingOrder = Random::Range(0, 10);
    }
}

void DrawSprites(benchmark::State& state, bool rotated) {
    TextureCache cache;
    for (int i = 0; i < 40; ++i)
        cache.Register("bubble_" + std::to_string(i), Ball(kColors[i % 8]));
    World w;
    AddSprites(w, cache, static_cast<int>(state.range(0)), rotated);
    // Kept out of the loop so that painting is not timed. The loop calls Render without Step, so
    // no tick is timed either.
    w.host.Render();  // paints and uploads
    for (auto _ : state) w.host.Render();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Draw500Sprites(benchmark::State& state) {
    DrawSprites(state, false);
}
BENCHMARK(BM_Draw500Sprites)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Draw500RotatedSprites(benchmark::State& state) {
    DrawSprites(state, true);
}
BENCHMARK(BM_Draw500RotatedSprites)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RegisterStartupArt(benchmark::State& state) {
    for (auto _ : state) {
        // A new cache each time, so every iteration registers into an empty one; its destruction
        // is timed too.
        TextureCache cache;
        RegisterStartupArt(cache);
        benchmark::DoNotOptimize(cache.size());
    }
}
BENCHMARK(BM_RegisterStartupArt)->Unit(benchmark::kMicrosecond);

// Painting every picture registered, on all cores (a frame paints only those it shows).
void BM_PaintStartupArt(benchmark::State& state) {
    for (auto _ : state) {
        TextureCache cache;
        RegisterStartupArt(cache);
        cache.PaintAll();
        benchmark::DoNotOptimize(cache.pixelCount());
    }
}
BENCHMARK(BM_PaintStartupArt)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: art registered, runtime, surface, a scene
// with sprites and a canvas with text, one tick and one frame (which paints the
// pictures it shows).
void BM_StartupToFirstFrame(benchmark::State& state) {
    // Set-up and teardown both fall inside the timed loop, since cache and World are made anew in
    // each pass.
    for (auto _ : state) {
        TextureCache cache;
        RegisterStartupArt(cache);
        World w;
        AddSprites(w, cache, 60, false);
        auto* co = w.scene->CreateObject("Canvas");
        co->AddComponent<Canvas>();
        auto* panel = w.scene->CreateObject("Panel", &co->transform)->AddComponent<Image>();
        panel->sprite = Sprite(cache.Find("panel_0"));
        // The rectangle has the same 600 by 420 size as the panel picture.
        panel->rectTransform().Place({0.5f, 0.5f}, {}, {600, 420});
        auto* title = w.scene->CreateObject("Title", &co->transform)->AddComponent<Text>();
        title->text = "Bubble Rescue";
        title->fontSize = 84;
        title->fontStyle = FontStyle::Bold;
        title->outline = true;
        title->rectTransform().Place({0.5f, 1}, {0, -260}, {720, 140});
        w.host.Step();
        // Reads the centre of the 450 by 800 surface, where the panel lies, so the drawn frame is
        // really used.
        benchmark::DoNotOptimize(w.host.ReadPixel(225, 400));
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
