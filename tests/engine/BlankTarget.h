// A drawing target that keeps nothing: a renderer with it draws and paints as on a
// screen, for tests of what a run that draws does without reading its pixels.
#pragma once

#include "engine/render/RenderTarget.h"

namespace rendertest {

class BlankTarget : public engine::RenderTarget {
public:
    int width() const override { return 450; }
    int height() const override { return 800; }
    void Begin(engine::Color) override {}
    void DrawRect(const engine::Texture*, engine::Rect, engine::Rect, engine::Color, bool,
                  bool) override {}
    void DrawRectRotated(const engine::Texture*, engine::Rect, engine::Rect, float, engine::Color,
                         bool, bool) override {}
    void DrawTriangles(const engine::Texture*, const engine::RenderVertex*, int, const int*,
                       int) override {}
    void End() override {}
};

}  // namespace rendertest
