/*
 * Opens SDL_ttf fonts on demand and keeps them in one process-wide state, keyed by style, pixel
 * size and outline. FontCache::Get looks there first, starts SDL_ttf when needed, then opens the
 * file that the style's path names. Changing a path closes the whole cache, so a font pointer must
 * not be kept across SetPath or ReleaseAll.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/FontCache.h"

namespace engine {
namespace {

struct FontState {
    std::string paths[2] = {Fonts::kDefaultRegular, Fonts::kDefaultBold};
    std::map<std::tuple<int, int, int>, TTF_Font*> open;
    // Paths already reported, so one bad file asked for at ten sizes logs one error.
    std::set<std::string> failed;
    bool ttfReady = false;

    void CloseAll() {
        for (auto& [key, font] : open)
            if (font) TTF_CloseFont(font);
        open.clear();
    }
    ~FontState() {
        // Fonts must be closed before TTF_Quit, which shuts down the library they belong to.
        CloseAll();
        if (ttfReady) TTF_Quit();
    }
};

FontState& State() {
    static FontState s;
    return s;
}

}  // namespace

const std::string& Fonts::Path(FontStyle style) {
    return State().paths[static_cast<int>(style)];
}

void Fonts::SetPath(FontStyle style, std::string path) {
    State().paths[static_cast<int>(style)] = std::move(path);
    ReleaseAll();
}

void Fonts::ReleaseAll() {
    State().CloseAll();
    State().failed.clear();
}

TTF_Font* FontCache::Get(FontStyle style, int pixelSize, int outline) {
    FontState& s = State();
    auto key = std::make_tuple(static_cast<int>(style), pixelSize, outline);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    if (!s.ttfReady) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
            return s.open[key] = nullptr;
        }
        s.ttfReady = true;
    }
    const std::string& path = Fonts::Path(style);
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        if (s.failed.insert(path).second)
            Log::Error("cannot open font " + path + ": " + TTF_GetError() +
                       " (set another with Fonts::SetPath)");
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as nullptr too, so the same key is not tried again until ReleaseAll.
    return s.open[key] = f;
}

}  // namespace engine
