// Font: where the game's typefaces come from, and text alignment shared by
// interface and world text. The font files are a setting so that a machine
// without DejaVu can point elsewhere.
#pragma once

#include <string>

namespace engine {

enum class FontStyle { Normal, Bold };

/// Where a line of text sits in its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct Fonts {
    static constexpr const char* kDefaultRegular =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static const std::string& Path(FontStyle style);
    /// Changes the file of a style; text drawn afterwards uses it.
    static void SetPath(FontStyle style, std::string path);
    /// Frees every opened font (the next draw opens them again).
    static void ReleaseAll();
};

}  // namespace engine
