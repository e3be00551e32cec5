// The offscreen host writes a PNG of the requested size with what was drawn.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "RenderTestFixture.h"
#include "engine/platform/PngFile.h"

namespace {
using namespace engine;
using namespace rendertest;

TEST_F(OffscreenTest, ScreenshotIsAPngOfTheRequestedSizeWithTheFrame) {
    // At 16 pixels per unit the 2x2 sprite covers 32x32 pixels around the centre, so the corner
    // still shows the background.
    camera->backgroundColor = {0, 0, 1, 1};
    AddSprite("red", {1, 0, 0, 1}, {0, 0}, {2, 2});
    host.Step(3);
    auto path = std::filesystem::temp_directory_path() / "br_render_screenshot.png";
    // A file left by an earlier run must not be taken for the one written here.
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(host.SavePng(path.string(), error)) << error;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, kWidth);
    EXPECT_EQ(loaded->h, kHeight);
    // RGBA32 puts the bytes in memory as r, g, b, a on any byte order, which the lookup below
    // relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Surface rows run downwards and may be padded, so rows are stepped by pitch and not by width
    // times 4.
    auto at = [&](int x, int yDown) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + yDown * rgba->pitch + x * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(45, 80), kRed);
    EXPECT_EQ(at(2, 2), kBlue);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
}

// Every byte comes back, alpha included, whatever its difference from the row above
// (rows wider than their pixels, as a surface's pitch may be, too).
TEST(PngFileTest, EveryPixelComesBackExactly) {
    const int w = 7, h = 5;
    // Each row holds 28 bytes of pixels and 3 of padding. The padding keeps the fill value 0xEE,
    // which would show up as wrong bytes if the writer ignored the pitch.
    const std::size_t pitch = w * 4 + 3;
    std::vector<std::uint8_t> pixels(pitch * h, 0xEE);
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 4; ++i) {
            // A fixed seed repeats the same bytes on each run. The top byte is taken because the
            // low bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            pixels[y * pitch + i] = static_cast<std::uint8_t>(state >> 24);
        }
    auto path = std::filesystem::temp_directory_path() / "br_png_file_test.png";
    std::string error;
    ASSERT_TRUE(WritePng(path.string(), w, h, pixels.data(), pitch, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The sizes are asserted first, since the loop below indexes the loaded pixels by them.
    ASSERT_EQ(rgba->w, w);
    ASSERT_EQ(rgba->h, h);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 4; ++i)
            ASSERT_EQ(static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + i],
                      pixels[y * pitch + i])
                << "row " << y << " byte " << i;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);

    // A width of zero must fail, name the path and leave no file. The picture written above was
    // removed first, so the last check is about this call.
    EXPECT_FALSE(WritePng(path.string(), 0, h, pixels.data(), pitch, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(OffscreenHostTest, UnwritablePathAndBadSizeAreReported) {
    Runtime runtime;
    // The host reports the bad size as width x height, hence 0x100.
    OffscreenHost bad(runtime, 0, 100);
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("0x100"), std::string::npos) << bad.error();

    OffscreenHost host(runtime, 32, 32);
    // This host works, so the failure below comes from the path alone.
    ASSERT_TRUE(host.ok());
    host.Render();
    std::string error;
    EXPECT_FALSE(host.SavePng("/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
    // There is no fixture here to reset the shared screen state for later tests.
    Screen::Reset();
}

}  // namespace
