// A runtime drawing offscreen at a small size, for tests that read pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/OffscreenHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"

namespace rendertest {

// The camera shows 10 units of height, so 160 pixels give 16 per unit and the centre is (45, 80).
// The pixel numbers in the tests depend on this size.
inline constexpr int kWidth = 90;
inline constexpr int kHeight = 160;

// Gives each test its own runtime, host and scene with one camera on a black background. Tests add
// objects, then read pixels, which draws a frame first.
class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a working host.
        ASSERT_TRUE(host.ok()) << host.error();
        runtime.sceneManager().Register("Empty", [](engine::Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        // A frame passes between the load and the first call of scene(), which dereferences the
        // active scene without a check.
        host.Step();
        camera = scene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
        camera->backgroundColor = engine::Color::Black();
    }
    void TearDown() override {
        // Both are static state that would carry over into the next test.
        engine::Screen::Reset();
        engine::SortingLayers::Reset();
    }
    engine::Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }

    /// A 16x16 white texture (tinted by whoever draws it).
    const engine::Texture* White() {
        // Made on first use, with width 0 meaning not yet made. The sprites share this one texture
        // by pointer, so it is a member and not a local.
        if (!white_.width()) white_ = engine::Texture(16, 16, {255, 255, 255, 255});
        return &white_;
    }
    engine::SpriteRenderer* AddSprite(const std::string& name, engine::Color color,
                                      engine::Vector2 at = {}, engine::Vector2 size = {2, 2}) {
        auto* o = scene().CreateObject(name);
        o->transform.SetPosition(at);
        auto* sr = o->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprite(White());
        sr->color = color;
        sr->size = size;
        return sr;
    }
    /// Draws a frame and reads a screen pixel (origin bottom-left).
    engine::Color32 Pixel(int x, int y) {
        // Drawing on each read makes changes since the last one visible.
        host.Render();
        return host.ReadPixel(x, y);
    }
    engine::Color32 PixelAt(engine::Vector2 world) {
        engine::Vector2 s = camera->WorldToScreenPoint(world);
        // The casts drop the fraction, so the world origin reads pixel (45, 80).
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    engine::Runtime runtime;
    // Declared after the runtime because it is built from it, and so destroyed before it.
    engine::OffscreenHost host{runtime, kWidth, kHeight};
    engine::Camera* camera = nullptr;

private:
    engine::Texture white_;
};

// Compares red, green and blue within the tolerance and leaves alpha out. The channels are
// promoted to int, so a negative difference does not wrap.
inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string Show(engine::Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

inline constexpr engine::Color32 kBlack{0, 0, 0, 255};
inline constexpr engine::Color32 kRed{255, 0, 0, 255};
inline constexpr engine::Color32 kGreen{0, 255, 0, 255};
inline constexpr engine::Color32 kBlue{0, 0, 255, 255};

}  // namespace rendertest
