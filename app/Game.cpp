#include "app/Game.h"

#include "app/BoardCommands.h"
#include "app/LayoutCommand.h"
#include "app/ServiceCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "scenes/MainGameScene.h"

namespace app {
namespace {

constexpr engine::Color kBubbleColors[] = {
    {0.20f, 0.45f, 0.95f, 1}, {0.15f, 0.80f, 0.90f, 1}, {0.30f, 0.80f, 0.30f, 1},
    {0.90f, 0.22f, 0.22f, 1}, {0.60f, 0.30f, 0.85f, 1}, {0.95f, 0.45f, 0.70f, 1},
    {0.98f, 0.82f, 0.20f, 1},
};

// A glossy bubble of the placeholder: a shaded sphere of `base`, light bounced from
// below, a dark rim and the specular highlight.
void PaintPlaceholderBubble(engine::Texture& t, engine::Color base) {
    namespace paint = engine::paint;
    using engine::Color;
    using engine::Vector2;
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.5f};
    const float r = s * 0.5f - 1.f;
    const Vector2 focus{s * 0.36f, s * 0.32f};
    const Color light = paint::Lighter(base, 0.55f), mid = base, dark = paint::Darker(base, 0.45f);
    const float reach = r + (focus - c).magnitude();
    paint::Fill(
        t, paint::PixelBox::Span(c.x - r, c.y - r, c.x + r, c.y + r),
        [&](Vector2 p) { return paint::sdf::Circle(p, c, r); },
        [&](Vector2 p, float) {
            float k = engine::Mathf::Clamp01((p - focus).magnitude() / reach);
            return k < 0.55f ? Color::Lerp(light, mid, k / 0.55f)
                             : Color::Lerp(mid, dark, (k - 0.55f) / 0.45f);
        });
    paint::Glow(t, {s * 0.62f, s * 0.74f}, s * 0.26f,
                paint::WithAlpha(paint::Lighter(base, 0.4f), 0.45f), 1.5f);
    paint::Ring(t, c, r - s * 0.015f, s * 0.03f, paint::WithAlpha(dark, 0.55f));
    paint::Glow(t, {s * 0.36f, s * 0.30f}, s * 0.22f, Color{1, 1, 1, 0.45f}, 2.f);
    paint::FillEllipse(t, {s * 0.35f, s * 0.27f}, {s * 0.13f, s * 0.08f}, Color{1, 1, 1, 0.85f});
    paint::FillCircle(t, {s * 0.62f, s * 0.22f}, s * 0.035f,
                      {Color{1, 1, 1, 0.7f}, Color{1, 1, 1, 0.5f}});
}

// The pictures of the placeholder scene; kept if the game's own art registered them.
void RegisterBootArt() {
    auto& cache = engine::TextureCache::Main();
    for (int i = 0; i < 7; ++i)
        cache.Register("bubble_normal_" + std::to_string(i + 1),
                       {128, 128, [base = kBubbleColors[i]](engine::Texture& t) {
                            PaintPlaceholderBubble(t, base);
                        }});
    cache.Register("glow_soft", engine::paint::GlowPicture(128, {1, 1, 1, 0.6f}));
}

// Bobs a bubble of the placeholder scene up and down.
class BootBob : public engine::Behaviour {
public:
    BootBob(engine::Vector2 home, float phase) : home_(home), phase_(phase) {}
    void Update() override {
        float t = static_cast<float>(engine::Time::time());
        transform().SetLocalPosition(home_ +
                                     engine::Vector2{0, 0.18f * std::sin(t * 1.6f + phase_)});
    }

private:
    engine::Vector2 home_;
    float phase_;
};

// Until the loading scene exists the game starts in a placeholder scene: a few
// glossy bubbles under the title.
void BuildBootScene(engine::Scene& scene) {
    RegisterBootArt();
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    // Tall screens see more height rather than losing the sides.
    cam->orthographicSize = std::max(5.f, 3.f / cam->aspect());
    cam->backgroundColor = {0.10f, 0.16f, 0.32f, 1};

    auto* glow = scene.CreateObject("Glow")->AddComponent<engine::SpriteRenderer>();
    glow->sprite = engine::Sprite::Named("glow_soft", 12.f);
    glow->color = {0.45f, 0.65f, 1.f, 0.5f};
    glow->sortingOrder = -10;

    for (int i = 0; i < 7; ++i) {
        float a = (i - 3) * 0.42f;
        engine::Vector2 home{2.25f * std::sin(a), 0.6f - 1.4f * std::cos(a)};
        auto* o = scene.CreateObject("Bubble " + std::to_string(i + 1));
        auto* sr = o->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprite::Named("bubble_normal_" + std::to_string(i + 1), 128.f);
        sr->sortingOrder = i;
        o->transform.SetLocalScale(i == 3 ? 1.1f : 0.85f);
        o->AddComponent<BootBob>(home, i * 0.9f);
    }

    auto* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* title = scene.CreateObject("Title", &canvasObject->transform);
    auto* text = title->AddComponent<engine::Text>();
    text->text = "Bubble Rescue";
    text->fontSize = 84;
    text->fontStyle = engine::FontStyle::Bold;
    text->color = {1.f, 0.86f, 0.30f, 1};
    text->outline = true;
    text->outlineWidth = 5.f;
    text->outlineColor = {0.35f, 0.12f, 0.05f, 1};
    text->raycastTarget = false;
    text->rectTransform().Place({0.5f, 1.f}, {0, -260}, {720, 140});
    auto* hint = scene.CreateObject("Hint", &canvasObject->transform);
    auto* hintText = hint->AddComponent<engine::Text>();
    hintText->text = "loading...";
    hintText->fontSize = 36;
    hintText->color = {0.85f, 0.90f, 1.f, 0.85f};
    hintText->raycastTarget = false;
    hintText->rectTransform().Place({0.5f, 0.f}, {0, 160}, {600, 60});
}

std::unique_ptr<engine::PrefStore> OpenPrefs(const Options& options) {
    // A layout check leaves the player's progress alone.
    if (options.printLayout) return std::make_unique<engine::PrefStore>(":memory:");
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec)
        engine::Log::Error("cannot create data folder " + options.dataDir + ": " + ec.message());
    return std::make_unique<engine::PrefStore>(options.dataDir + "/prefs.db");
}

int RunHeadless(engine::Runtime& runtime, const Options& options) {
    engine::HeadlessHost host(runtime);
    host.Step(static_cast<int>(options.frames));
    runtime.Quit();
    std::printf("ran %lld ticks (%.3f s of game time)\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
    return 0;
}

int RunOffscreen(engine::Runtime& runtime, const Options& options) {
    engine::OffscreenHost host(runtime, options.width, options.height);
    if (!host.ok()) {
        std::fprintf(stderr, "bubble-rescue: %s\n", host.error().c_str());
        return 1;
    }
    host.Step(static_cast<int>(options.frames));
    runtime.Quit();
    std::string error;
    if (!host.SavePng(options.screenshot, error)) {
        std::fprintf(stderr, "bubble-rescue: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d) after %lld ticks\n", options.screenshot.c_str(), host.width(),
                host.height(), static_cast<long long>(engine::Time::frameCount()));
    return 0;
}

int RunWindow(engine::Runtime& runtime, const Options& options) {
    static const char* kHowTo =
        "To run without a window:\n"
        "  bubble-rescue --headless --frames N             run N ticks headless\n"
        "  bubble-rescue --screenshot out.png --frames N   draw offscreen into a PNG\n";
    engine::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.software = options.software;
    engine::WindowHost host(runtime, config);
    std::string error;
    if (!host.Open(error)) {
        std::fprintf(stderr, "bubble-rescue: cannot open the game window: %s.\n%s", error.c_str(),
                     kHowTo);
        return 2;
    }
    host.Run(options.frames);
    return 0;
}

}  // namespace

int RunGame(const Options& options) {
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    if (options.printCatalogue) return app::PrintCatalogue(stdout, stderr);
    auto prefs = OpenPrefs(options);
    engine::PrefStore::SetDefault(prefs.get());

    engine::RuntimeConfig config;
    config.seed = options.seedGiven ? options.seed : 0;
    engine::Runtime runtime(config);
    // The first scene holds the service kernel (which survives every scene change) and,
    // until the home screen exists, the title placeholder.
    const services::ServiceSettings serviceSettings =
        app::MakeServiceSettings(options.dataDir, options.remoteConfigFile);
    runtime.sceneManager().Register("Loading", [serviceSettings](engine::Scene& scene) {
        services::InstallServices(scene, serviceSettings);
        BuildBootScene(scene);
    });
    runtime.sceneManager().LoadScene("Loading");
    // Only the window plays sound; the other hosts keep the same timing silently.
    engine::AudioSystem::Install(runtime, options.host == HostKind::Window
                                              ? engine::AudioBackendKind::Auto
                                              : engine::AudioBackendKind::Silent);
    engine::Screen::SetSize(options.width, options.height);
    scenes::RegisterScenes(runtime.sceneManager());
    if (options.level > 0) {
        std::string error;
        if (!app::StartAtLevel(runtime, options.level, error)) {
            std::fprintf(stderr, "bubble-rescue: %s\n", error.c_str());
            engine::PrefStore::SetDefault(nullptr);
            return 2;
        }
    }

    int code = 0;
    if (options.printLayout) {
        engine::HeadlessHost host(runtime);
        code = app::PrintLayout(host, stdout, stderr);
        runtime.Quit();
        engine::PrefStore::SetDefault(nullptr);
        return code;
    }
    switch (options.host) {
        case HostKind::Window:
            code = RunWindow(runtime, options);
            break;
        case HostKind::Offscreen:
            code = RunOffscreen(runtime, options);
            break;
        case HostKind::Headless:
            code = RunHeadless(runtime, options);
            break;
    }
    std::string boardError;
    if (app::BoardFailed(boardError)) {
        std::fprintf(stderr, "bubble-rescue: %s\n", boardError.c_str());
        code = 1;
    }
    engine::PrefStore::SetDefault(nullptr);
    return code;
}

}  // namespace app
