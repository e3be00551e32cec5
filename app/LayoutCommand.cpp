/*
 * Steps the host until the level has settled, then reads the fitted camera, safe area, top bar and
 * board and writes them as one JSON object. Opened decides when the positions are final, and
 * PrintLayout reads none of them before it holds. World coordinates go through Rounded; pixel
 * values are written as they are.
 */
#include "app/LayoutCommand.h"

#include <string>

#include <nlohmann/json.hpp>

#include "base/GameDefine.h"
#include "board/GameController.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/MapMoverController.h"
#include "shooter/CameraController.h"
#include "shooter/SafeAreaCanvas.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

double Rounded(double v) {
    return static_cast<double>(static_cast<long long>(v * 10000.0 + (v < 0 ? -0.5 : 0.5))) /
           10000.0;
}

Json RectJson(float left, float bottom, float right, float top) {
    return {{"left", Rounded(left)},
            {"bottom", Rounded(bottom)},
            {"right", Rounded(right)},
            {"top", Rounded(top)}};
}

// A rectangle of screen pixels in world units.
Json ScreenRectInWorld(const engine::Camera& cam, engine::Rect r) {
    // Two opposite corners are enough as long as the camera is not rotated.
    const engine::Vector2 a = cam.ScreenToWorldPoint({r.x, r.y});
    const engine::Vector2 b = cam.ScreenToWorldPoint({r.x + r.width, r.y + r.height});
    return RectJson(a.x, a.y, b.x, b.y);
}

// Tests each singleton before using it, so it can be asked while the scene is still loading. The
// last test waits out a tween on the camera, which would otherwise be read at a passing position.
bool Opened() {
    auto* mover = progression::MapMoverController::Instance;
    auto* fit = shooter::CameraController::Instance;
    return board::GameController::Instance && board::GameController::Instance->ready() && mover &&
           mover->openingFinished() && fit && fit->gameCam &&
           !engine::Tweens::IsTweening(&fit->gameCam->transform());
}

}  // namespace

int PrintLayout(engine::HeadlessHost& host, std::FILE* out, std::FILE* err) {
    // The limit is 60 * 30 = 1800 ticks, or 30 s. A load error ends the wait early, so Opened is
    // asked again to tell the outcomes apart.
    if (!host.StepUntil([] { return !board::GameController::LoadError().empty() || Opened(); },
                        60 * 30) ||
        !Opened()) {
        const std::string& why = board::GameController::LoadError();
        std::fprintf(err, "bubble-rescue: %s\n",
                     why.empty() ? "the level did not open within 30 s" : why.c_str());
        return 1;
    }
    // Brings the canvas layout up to date before the top bar's rectangle is read.
    engine::Canvas::ForceUpdateCanvases();
    const shooter::CameraController& fit = *shooter::CameraController::Instance;
    const engine::Camera& cam = *fit.gameCam;
    const board::GameController& board = *board::GameController::Instance;

    Json j;
    j["screen"] = {{"width", engine::Screen::width()}, {"height", engine::Screen::height()}};
    const engine::Rect view = cam.worldRect();
    j["camera"] = RectJson(view.x, view.y, view.x + view.width, view.y + view.height);
    j["camera"]["orthographicSize"] = Rounded(cam.orthographicSize);
    const engine::Rect safe = shooter::SafeAreaCanvas::SafeArea();
    j["safeArea"] = ScreenRectInWorld(cam, safe);
    j["safeArea"]["pixels"] = {
        {"x", safe.x}, {"y", safe.y}, {"width", safe.width}, {"height", safe.height}};
    if (fit.topRec)
        j["topBarBottom"] = Rounded(cam.ScreenToWorldPoint({0.f, fit.topRec->screenRect().y}).y);
    else
        j["topBarBottom"] = nullptr;
    // Column 0 and column 10 of an even row, and the top of row 0, where the board is now.
    const float r = base::GameDefine::BUBBLE_RADIUS;
    const engine::Vector2 first = board.GetWorldPos(0, 0);
    const engine::Vector2 last = board.GetWorldPos(0, board.col - 1);
    // GetWorldPos gives bubble centres, so a radius is added outwards to reach the edges.
    j["board"] = {{"left", Rounded(first.x - r)},
                  {"right", Rounded(last.x + r)},
                  {"top", Rounded(first.y + r)}};
    j["veryThinScreen"] = fit.isVeryThinScreen;
    j["notchScreen"] = fit.IsNotchScreen();
    j["wallsShown"] = fit.wallLeft && fit.wallLeft->activeSelf();
    const std::string text = j.dump(2) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

}  // namespace app
