// The camera's conversions between world, screen and viewport on the portrait
// screens the game targets: round trips, corners and centre, a moved camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/host/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

struct ScreenSize {
    int width, height;
};

// Each case sizes the screen, loads an empty scene through a step of the host and puts one camera
// in it, which the tests use for conversions. The host is built from the runtime, so it is
// declared after it and destroyed before it.
class CameraTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        Screen::SetSize(GetParam().width, GetParam().height);
        runtime.sceneManager().Register("Empty", [](Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        host.Step();
        camera =
            runtime.sceneManager().GetActiveScene()->CreateObject("cam")->AddComponent<Camera>();
        // This is half the height of the view: 7.2 shows 14.4 units, from -1.6 to 12.8 around the
        // camera's y of 5.6.
        camera->orthographicSize = 7.2f;
        camera->transform().SetPosition({5.5f, 5.6f});
    }
    // The screen size is static state that outlives the fixture, so it is put back for the next
    // test.
    void TearDown() override { Screen::Reset(); }
    Runtime runtime;
    HeadlessHost host{runtime};
    Camera* camera = nullptr;
};

TEST_P(CameraTest, ScreenPointsSurviveTheTripThroughTheWorld) {
    const auto [w, h] = GetParam();
    // The steps divide the four sizes below without a remainder, so the grid includes the far
    // borders: 450x800 gives steps of 50 and 10 by 17 points. A height under 16 would give a step
    // of 0 and an endless loop.
    for (int y = 0; y <= h; y += h / 16)
        for (int x = 0; x <= w; x += w / 9) {
            Vector2 s{float(x), float(y)};
            Vector2 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s));
            EXPECT_NEAR(back.x, s.x, 1e-3f) << x << "," << y;
            EXPECT_NEAR(back.y, s.y, 1e-3f) << x << "," << y;
            // Rounding has to find the same pixel again even when the float comes back slightly
            // below it.
            EXPECT_EQ(std::lround(back.x), x);
            EXPECT_EQ(std::lround(back.y), y);
        }
}

TEST_P(CameraTest, WorldPointsSurviveTheTripThroughTheScreen) {
    // The range reaches past the view on all sides, so points off the screen have to convert
    // without clamping.
    for (float wy = -3.f; wy <= 14.f; wy += 0.37f)
        for (float wx = -1.f; wx <= 12.f; wx += 0.53f) {
            Vector2 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint({wx, wy}));
            EXPECT_NEAR(back.x, wx, 1e-5f);
            EXPECT_NEAR(back.y, wy, 1e-5f);
        }
}

TEST_P(CameraTest, CornersCentreAndAspectFollowTheScreen) {
    const auto [w, h] = GetParam();
    EXPECT_FLOAT_EQ(camera->aspect(), float(w) / float(h));
    const Vector2 size = camera->viewSize();
    EXPECT_FLOAT_EQ(size.y, 14.4f);
    EXPECT_FLOAT_EQ(size.x, 14.4f * w / h);
    EXPECT_EQ(camera->WorldToScreenPoint({5.5f, 5.6f}), (Vector2{w * 0.5f, h * 0.5f}));
    // Viewport coordinates run from 0 to 1 with y upwards. At 450x800 the view is 8.1 units wide,
    // so the corners are (1.45, -1.6) and (9.55, 12.8).
    Vector2 bl = camera->ViewportToWorldPoint({0, 0});
    Vector2 tr = camera->ViewportToWorldPoint({1, 1});
    EXPECT_NEAR(bl.x, 5.5f - size.x / 2, 1e-5f);
    EXPECT_NEAR(bl.y, 5.6f - 7.2f, 1e-5f);
    EXPECT_NEAR(tr.x, 5.5f + size.x / 2, 1e-5f);
    EXPECT_NEAR(tr.y, 5.6f + 7.2f, 1e-5f);
    EXPECT_EQ(camera->ScreenToWorldPoint({float(w), float(h)}), tr);
    Vector2 vp = camera->WorldToViewportPoint(tr);
    EXPECT_NEAR(vp.x, 1.f, 1e-6f);
    EXPECT_NEAR(vp.y, 1.f, 1e-6f);
    EXPECT_EQ(camera->forward(), (Direction3{0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Portrait, CameraTest,
                         ::testing::Values(ScreenSize{450, 800}, ScreenSize{414, 896},
                                           ScreenSize{1080, 1920}, ScreenSize{1080, 2400}),
                         [](const auto& tc) {
                             return std::to_string(tc.param.width) + "x" +
                                    std::to_string(tc.param.height);
                         });

TEST(CameraMainTest, FirstEnabledCameraIsMainUntilAnotherIsMadeMain) {
    Runtime runtime;
    runtime.sceneManager().Register("Empty", [](Scene&) {});
    runtime.sceneManager().LoadScene("Empty");
    HeadlessHost host(runtime);
    host.Step();
    Scene& scene = *runtime.sceneManager().GetActiveScene();
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = scene.CreateObject("a")->AddComponent<Camera>();
    auto* b = scene.CreateObject("b")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    b->MakeMain();
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    // With the chosen camera's object inactive, the role falls back to the one still active.
    EXPECT_EQ(Camera::main(), a);
    Destroy(&a->gameObject());
    host.Step();
    // The second camera still exists here, but its object is inactive, so it does not take over.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
