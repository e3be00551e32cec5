/*
 * Takes the program's calls to SDL, its companions and zlib and passes them to the real libraries
 * at run time. A forwarder gets its address from Symbol once and keeps it in a function-local
 * static; Symbol relies on Handle, which opens the library if needed and records it in g_handle.
 * Forwarders that end something ask Loaded first and return without opening anything.
 * OpenInBackground runs the same Handle early on another thread, so the lock and the atomic
 * handles are shared by both sides. A missing library or symbol ends the process in Fail. Handles
 * are not closed, which keeps the stored addresses valid.
 */
#include "engine/platform/MediaLibraries.h"

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Every function of these libraries that the game calls is defined below and forwards
// to the library's own, looked up when it is first called. The game is linked against
// none of them, so each library is opened with the first call that needs it (the
// companions open SDL itself as their dependency). zlib, which writes the screenshots,
// goes the same way.

namespace engine::media {
namespace {

// The values index both kSoname and g_handle, and the forwarding macros paste these names after
// engine::media::, so a new library needs an enumerator before kLibCount and a name at the same
// position below. A name left out would be a null pointer, which dlopen takes to mean the program
// itself.
enum Lib { kSdl, kImage, kTtf, kMixer, kZlib, kLibCount };

// Versioned names, because the plain .so links usually come only with development packages. The
// version also ties each library to the binary interface that the included headers describe.
constexpr const char* kSoname[kLibCount] = {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0",
                                            "libSDL2_ttf-2.0.so.0", "libSDL2_mixer-2.0.so.0",
                                            "libz.so.1"};

// Null means not opened yet. Each entry goes from null to a handle once and is not reset, so a
// reader that sees a handle may keep it.
std::atomic<void*> g_handle[kLibCount];
// One lock for all the libraries: while one is being opened, a first call that needs another one
// waits too.
std::mutex g_openLock;

// Can run on the background thread and with g_openLock held, so it must neither return nor open
// anything itself.
[[noreturn]] void Fail(const char* what) {
    // Nothing the game can show or play works without these libraries.
    std::fprintf(stderr, "bubble-rescue: %s\n", what);
    // _Exit need not flush the standard streams, so the message is pushed out first.
    std::fflush(stderr);
    // Ends without running static destructors. With a normal exit, ~Opener would try to join the
    // background thread, which may be the very thread that is failing here.
    std::_Exit(1);
}

// Returns the open handle, opening the library on first use. The check is made twice: once without
// the lock, for the common case, and again under it. If the main thread needs SDL while the
// background thread is inside dlopen, it reads null here, waits at the lock, then finds the stored
// handle and opens nothing.
void* Handle(Lib lib) {
    // Acquire pairs with the release store below, so a thread that sees the handle also sees what
    // opening the library wrote.
    if (void* h = g_handle[lib].load(std::memory_order_acquire)) return h;
    // SDL itself first, so that it counts as open whichever library opened it.
    if (lib != kSdl && lib != kZlib) Handle(kSdl);
    // Taken only after the recursive call for SDL has returned: std::mutex is not recursive, and
    // locking it twice on one thread would hang.
    std::lock_guard<std::mutex> hold(g_openLock);
    // Relaxed is enough here, since stores happen under the same lock.
    void* h = g_handle[lib].load(std::memory_order_relaxed);
    if (!h) {
        // RTLD_NOW resolves the library's functions at once, so an incomplete installation fails
        // here and not in the middle of a game. RTLD_LOCAL keeps its symbols out of the lookup for
        // libraries opened later.
        h = dlopen(kSoname[lib], RTLD_NOW | RTLD_LOCAL);
        if (!h) Fail(dlerror());
        // Published last, when the library is ready to use, because readers on the fast path take
        // no lock.
        g_handle[lib].store(h, std::memory_order_release);
    }
    return h;
}

// Looking up through the library's own handle searches that library and its dependencies, so it
// finds the real function and not the forwarder of the same name in this program.
void* Symbol(Lib lib, const char* name) {
    void* f = dlsym(Handle(lib), name);
    // A null address is treated as a missing function; returning it would make the forwarder call
    // through null.
    if (!f) Fail(dlerror());
    return f;
}

// Only reads the handle. It stays false while another thread is still inside dlopen, and turns
// true once the handle is stored.
bool Loaded(Lib lib) {
    return g_handle[lib].load(std::memory_order_acquire) != nullptr;
}

// The thread of OpenInBackground, joined when the process ends.
struct Opener {
    std::thread thread;
    // A std::thread destroyed while joinable calls std::terminate, so the join is needed even when
    // the thread finished long ago. The check covers runs in which it was never started.
    ~Opener() {
        if (thread.joinable()) thread.join();
    }
};
// Defined after g_handle and g_openLock, so it is destroyed before them and the thread is done
// with both by then.
Opener g_opener;

}  // namespace

bool SdlLoaded() {
    return Loaded(kSdl);
}

// Returns at once. A caller that needs a library before the thread has opened it waits in Handle.
void OpenInBackground(bool sound) {
    // The thread stays joinable until exit, so only the first call has an effect: a later one with
    // sound set leaves the mixer to be opened by its first use. Nothing guards this check, so
    // calls must come from one thread.
    if (g_opener.thread.joinable()) return;
    // The flag is captured by value because this function returns while the thread is still
    // running.
    g_opener.thread = std::thread([sound] {
        // zlib is left out and opens with the first call to one of its functions.
        for (Lib lib : {kSdl, kImage, kTtf}) Handle(lib);
        if (sound) Handle(kMixer);
    });
}

}  // namespace engine::media

// FORWARD(lib, result, name, (parameters), (arguments))
#define FORWARD(lib, result, name, params, args)                                                 \
    extern "C" result name params {                                                              \
        static const auto real =                                                                 \
            reinterpret_cast<decltype(&name)>(engine::media::Symbol(engine::media::lib, #name)); \
        return real args;                                                                        \
    }
// The same for a function that ends something: without the library open there is
// nothing to end.
#define FORWARD_END(lib, name, params, args)                                                     \
    extern "C" void name params {                                                                \
        if (!engine::media::Loaded(engine::media::lib)) return;                                  \
        static const auto real =                                                                 \
            reinterpret_cast<decltype(&name)>(engine::media::Symbol(engine::media::lib, #name)); \
        real args;                                                                               \
    }

// SDL
FORWARD(kSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
FORWARD_END(kSdl, SDL_QuitSubSystem, (Uint32 flags), (flags))
FORWARD_END(kSdl, SDL_Quit, (void), ())
FORWARD(kSdl, const char*, SDL_GetError, (void), ())
FORWARD(kSdl, Uint64, SDL_GetPerformanceCounter, (void), ())
FORWARD(kSdl, Uint64, SDL_GetPerformanceFrequency, (void), ())
FORWARD(kSdl, void, SDL_Delay, (Uint32 ms), (ms))
FORWARD(kSdl, int, SDL_PollEvent, (SDL_Event * event), (event))
FORWARD(kSdl, SDL_Window*, SDL_CreateWindow,
        (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
FORWARD(kSdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
FORWARD(kSdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
FORWARD(kSdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
        (Uint32 flags, int width, int height, int depth, Uint32 format),
        (flags, width, height, depth, format))
FORWARD(kSdl, SDL_Surface*, SDL_ConvertSurfaceFormat,
        (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
FORWARD(kSdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
FORWARD(kSdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
        (window, index, flags))
FORWARD(kSdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface))
FORWARD(kSdl, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
FORWARD(kSdl, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
        (renderer, w, h))
FORWARD(kSdl, int, SDL_SetRenderDrawColor,
        (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
FORWARD(kSdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode mode),
        (renderer, mode))
FORWARD(kSdl, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
FORWARD(kSdl, int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect),
        (renderer, rect))
FORWARD(kSdl, int, SDL_RenderCopyF,
        (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
         const SDL_FRect* dstrect),
        (renderer, texture, srcrect, dstrect))
FORWARD(kSdl, int, SDL_RenderCopyExF,
        (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
         const SDL_FRect* dstrect, const double angle, const SDL_FPoint* center,
         const SDL_RendererFlip flip),
        (renderer, texture, srcrect, dstrect, angle, center, flip))
FORWARD(kSdl, int, SDL_RenderGeometry,
        (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
         int num_vertices, const int* indices, int num_indices),
        (renderer, texture, vertices, num_vertices, indices, num_indices))
FORWARD(kSdl, int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer))
FORWARD(kSdl, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
FORWARD(kSdl, SDL_Texture*, SDL_CreateTexture,
        (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
        (renderer, format, access, w, h))
FORWARD(kSdl, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
FORWARD(kSdl, int, SDL_UpdateTexture,
        (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
        (texture, rect, pixels, pitch))
FORWARD(kSdl, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
        (texture, r, g, b))
FORWARD(kSdl, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
FORWARD(kSdl, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode mode),
        (texture, mode))
FORWARD(kSdl, int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode mode),
        (texture, mode))

// SDL_image
FORWARD(kImage, SDL_Surface*, IMG_Load, (const char* file), (file))

// SDL_ttf
FORWARD(kTtf, int, TTF_Init, (void), ())
FORWARD_END(kTtf, TTF_Quit, (void), ())
FORWARD(kTtf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
FORWARD(kTtf, void, TTF_CloseFont, (TTF_Font * font), (font))
FORWARD(kTtf, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
FORWARD(kTtf, void, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
FORWARD(kTtf, void, TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline))
FORWARD(kTtf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
FORWARD(kTtf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
        (font, text, w, h))
FORWARD(kTtf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
        (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
        (font, text, fg, wrapLength))

// SDL_mixer
FORWARD(kMixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
        (frequency, format, channels, chunksize))
FORWARD_END(kMixer, Mix_CloseAudio, (void), ())
FORWARD(kMixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
        (frequency, format, channels))
FORWARD(kMixer, void, Mix_HookMusic,
        (void(SDLCALL * mix_func)(void* udata, Uint8* stream, int len), void* arg), (mix_func, arg))

// zlib
FORWARD(kZlib, int, deflateInit_, (z_streamp strm, int level, const char* version, int size),
        (strm, level, version, size))
FORWARD(kZlib, int, deflate, (z_streamp strm, int flush), (strm, flush))
FORWARD(kZlib, int, deflateEnd, (z_streamp strm), (strm))
FORWARD(kZlib, uLong, deflateBound, (z_streamp strm, uLong sourceLen), (strm, sourceLen))
FORWARD(kZlib, uLong, crc32, (uLong crc, const Bytef* buf, uInt len), (crc, buf, len))
