// Pictures made on first use: a registered picture has its size at once and its pixels
// from the first read, painting all together gives the pixels of painting one by one,
// pointers stay valid, the renderer paints what it is about to draw and nothing else,
// and pictures painted ahead (a hidden popup's) are painted once, on a thread of their
// own, only by a renderer that draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RenderTestFixture.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/procedural/Painter.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/ui/Canvas.h"

namespace {
using namespace engine;
using namespace rendertest;
namespace paint = engine::paint;

/// A recipe filling its texture with one colour, counting how often it runs.
TextureRecipe Counted(int w, int h, Color32 fill, std::atomic<int>& runs) {
    // The recipe keeps a reference to `runs`, so the counter has to be alive whenever the picture
    // is painted. It is atomic because painting may happen on another thread. Building or
    // registering the recipe counts nothing; only running it does.
    return {w, h, [fill, &runs](Texture& t) {
                ++runs;
                for (Color32& p : t.mutablePixels()) p = fill;
            }};
}

/// Every log line while alive.
struct LogLines {
    LogLines() {
        Log::SetEcho(false);
        // The sink holds `this`, so the object must stay where it was built and must not be
        // copied.
        Log::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() {
        // The sink has to go here, since it would otherwise write into `lines` after they are
        // destroyed. A test that leaves early through a failed ASSERT still gets here.
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }
    std::vector<std::string> lines;
};

TEST(TextureCacheTest, ARegisteredPictureHasItsSizeAtOnceAndItsPixelsOnFirstRead) {
    TextureCache cache;
    std::atomic<int> runs{0};
    Texture* t = cache.Register("plate", Counted(48, 24, {10, 20, 30, 255}, runs));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache.Find("plate"), t);
    EXPECT_EQ(t->name, "plate");
    EXPECT_FALSE(t->painted());
    EXPECT_EQ(cache.paintedCount(), 0u);
    EXPECT_EQ(cache.pixelCount(), 0u) << "no pixel memory before painting";
    // What sprites and layout need comes from the size alone.
    EXPECT_EQ(t->width(), 48);
    EXPECT_EQ(t->height(), 24);
    EXPECT_FALSE(t->empty());
    // With 24 pixels to a unit, 48 by 24 pixels measure 2 by 1 world units.
    Sprite s(t, 24.f, {0.25f, 1.f});
    EXPECT_TRUE(s.valid());
    EXPECT_EQ(s.worldSize(), (Vector2{2, 1}));
    EXPECT_EQ(s.pixelRect().width, 48);
    EXPECT_EQ(runs, 0) << "measuring paints nothing";

    // The first read runs the recipe. It asks for the last pixel of the 48 by 24 picture, so a
    // fill that stopped short would show.
    EXPECT_EQ(t->GetPixel(47, 23), (Color32{10, 20, 30, 255}));
    EXPECT_TRUE(t->painted());
    EXPECT_EQ(t->pixels().size(), 48u * 24u);
    (void)t->pixels();
    // An explicit Paint on a painted picture must do nothing, just like the repeated read before
    // it.
    t->Paint();
    EXPECT_EQ(runs, 1) << "painted once";
    EXPECT_EQ(cache.paintedCount(), 1u);
    EXPECT_EQ(cache.pixelCount(), 48u * 24u);
}

TEST(TextureCacheTest, ANameKeepsItsPictureAndEveryPointerStaysValid) {
    LogLines log;
    TextureCache cache;
    // `second` counts both later recipes for the same name, so its zero at the end shows that
    // neither replaced the first one.
    std::atomic<int> first{0}, second{0}, other{0};
    Texture* t = cache.Register("badge", Counted(16, 16, {255, 0, 0, 255}, first));
    // Registering again (a scene built a second time) keeps the picture and its painting.
    EXPECT_EQ(cache.Register("badge", Counted(16, 16, {0, 255, 0, 255}, second)), t);
    EXPECT_TRUE(log.lines.empty());
    // Another size under a known name is a mistake worth a line; the picture stays.
    EXPECT_EQ(cache.Register("badge", Counted(8, 8, {0, 0, 255, 255}, second)), t);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("badge"), std::string::npos) << log.lines[0];
    EXPECT_EQ(t->width(), 16);
    // Enough entries to make a growing container reallocate, which would move pictures held
    // directly in it.
    for (int i = 0; i < 500; ++i)
        cache.Register("more_" + std::to_string(i), Counted(4, 4, {}, other));
    EXPECT_EQ(cache.Find("badge"), t) << "growing the cache moves no picture";
    // Only this read paints the badge, and it does so with the recipe registered first.
    EXPECT_EQ(t->GetPixel(3, 3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(other, 0);

    // A finished picture stored under a known name replaces the pixels in place.
    const std::uint64_t oldId = t->id();
    // Add takes finished pixels and runs no recipe. Callers that hold `t` see the new picture
    // through the same pointer, so the pointer alone cannot tell them that the pixels changed.
    EXPECT_EQ(cache.Add("badge", Texture(16, 16, {0, 0, 255, 255})), t);
    EXPECT_EQ(t->GetPixel(3, 3), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(t->name, "badge");
    EXPECT_NE(t->id(), oldId) << "a new id makes the backends upload the new pixels";
}

TEST(TextureCacheTest, PaintingAllTogetherGivesThePixelsOfPaintingOneByOne) {
    using Make = TextureRecipe (*)();
    // Each entry is a function and not a recipe, so that each use below builds a fresh recipe and
    // the two caches are not handed the same one.
    const std::vector<std::pair<std::string, Make>> pictures = {
        {"glow",
         [] {
             return paint::GlowPicture(96, {1, 0.8f, 0.3f, 0.9f});
         }},
        {"panel",
         [] {
             return paint::PanelPicture(120, 80, 18, {{1, 1, 1, 1}, {0.4f, 0.2f, 0.6f, 1}}, 4,
                                        {0.9f, 0.7f, 0.1f, 1});
         }},
        {"star",
         [] {
             return paint::StarPicture(64, {1, 0.8f, 0.2f, 1});
         }},
        {"heart",
         [] {
             return paint::IconPicture(paint::Icon::Heart, 48, {1, 0.2f, 0.3f, 1});
         }},
        {"lock",
         [] {
             return paint::IconPicture(paint::Icon::Lock, 48, {0.7f, 0.7f, 0.8f, 1});
         }},
        {"arrow",
         [] {
             return paint::IconPicture(paint::Icon::Arrow, 40, {0.2f, 0.9f, 0.3f, 1});
         }},
        {"check",
         [] {
             return paint::IconPicture(paint::Icon::Check, 40, {1, 1, 1, 1});
         }},
        {"cross",
         [] {
             return paint::IconPicture(paint::Icon::Cross, 40, {1, 0, 0, 1});
         }},
    };
    TextureCache together, oneByOne;
    for (const auto& [name, make] : pictures) {
        together.Register(name, make());
        oneByOne.Register(name, make());
    }
    together.PaintAll();
    EXPECT_EQ(together.paintedCount(), pictures.size());
    // Walking backwards makes the second cache paint in the reverse of the registration order. A
    // recipe that depended on what was painted before it would then give other pixels.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        SCOPED_TRACE(it->first);
        const Texture* a = together.Find(it->first);
        const Texture* b = oneByOne.Find(it->first);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->painted());
        EXPECT_FALSE(b->painted());
        // This comparison is what paints `b`, which is why its painted() is checked first.
        EXPECT_EQ(b->pixels(), a->pixels());
        // The third way goes round the cache: a plain texture of the recipe's size, painted by
        // calling the recipe directly.
        Texture eager(it->second().width, it->second().height);
        it->second().paint(eager);
        EXPECT_EQ(a->pixels(), eager.pixels()) << "as painting into a texture of one's own";
    }
}

TEST(TextureCacheTest, ThreadsReadingAPictureTogetherSeeItPaintedOnce) {
    std::atomic<int> runs{0};
    // A texture can also be built straight from a recipe, without a cache.
    Texture t(TextureRecipe{256, 256, [&runs](Texture& canvas) {
                                ++runs;
                                auto& px = canvas.mutablePixels();
                                // Red takes the low 8 bits of the pixel's index. Pixel (7, 1) of a
                                // 256 wide picture has index 263, and 263 - 256 = 7, the value the
                                // readers must see.
                                for (std::size_t i = 0; i < px.size(); ++i)
                                    px[i] = {static_cast<std::uint8_t>(i), 0, 0, 255};
                            }});
    std::vector<std::thread> readers;
    // Sized before the threads start: each one writes only its own element, so no lock is needed
    // and nothing is reallocated under them.
    std::vector<Color32> seen(8);
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&, i] { seen[static_cast<std::size_t>(i)] = t.GetPixel(7, 1); });
    // `seen` may be read only after its writers have been joined.
    for (auto& r : readers) r.join();
    EXPECT_EQ(runs, 1);
    for (const Color32& c : seen) EXPECT_EQ(c, (Color32{7, 0, 0, 255}));
}

TEST(TextureCacheTest, ARecipeThatPaintsAnotherSizeIsReportedAndKeepsItsSize) {
    LogLines log;
    TextureCache cache;
    Texture* t = cache.Register("wrong", {32, 32, [](Texture& canvas) {
                                              canvas.Resize(8, 8, {255, 255, 255, 255});
                                          }});
    EXPECT_EQ(t->width(), 32);
    // This read runs the recipe, which resizes the canvas to 8 by 8. The texture must still offer
    // the registered 1024 pixels, because sprites may already have been measured from that size.
    EXPECT_EQ(t->pixels().size(), 32u * 32u);
    EXPECT_EQ(t->GetPixel(2, 2).a, 0) << "nothing of the wrong size shows";
    // pixels() and GetPixel have both been called by now, yet there is one line: the recipe is not
    // tried again after it went wrong.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("'wrong'"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("32x32"), std::string::npos) << log.lines[0];
}

// The renderer paints the pictures of what it draws before drawing them, and only those.
TEST_F(OffscreenTest, TheRendererPaintsWhatItDrawsAndNothingElse) {
    TextureCache cache;
    std::atomic<int> shownRuns{0}, hiddenRuns{0}, imageRuns{0}, fadedRuns{0};
    Texture* shown = cache.Register("shown", Counted(16, 16, {255, 0, 0, 255}, shownRuns));
    Texture* hidden = cache.Register("hidden", Counted(16, 16, {0, 255, 0, 255}, hiddenRuns));
    Texture* image = cache.Register("image", Counted(16, 16, {0, 0, 255, 255}, imageRuns));
    Texture* faded = cache.Register("faded", Counted(16, 16, {0, 255, 0, 255}, fadedRuns));

    auto sprite = [&](const char* name, const Texture* t, Vector2 at) {
        auto* sr = AddSprite(name, Color::White(), at, {1, 1});
        sr->sprite = Sprite(t);
        return sr;
    };
    sprite("shown", shown, {0, 2});
    // `hidden` serves both an inactive sprite here and an inactive image below, so one unpainted
    // texture covers both cases.
    sprite("hidden", hidden, {0, -2})->gameObject().SetActive(false);
    // This object stays active; only its zero alpha keeps it from being drawn.
    sprite("faded", faded, {0, -2})->color.a = 0.f;
    auto* canvasObject = scene().CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* picture =
        scene().CreateObject("Picture", &canvasObject->transform)->AddComponent<Image>();
    picture->sprite = Sprite(image);
    picture->rectTransform().Place({0.5f, 0.f}, {0, 100}, {200, 200});
    auto* offCanvas = scene().CreateObject("Off", &canvasObject->transform);
    offCanvas->AddComponent<Image>()->sprite = Sprite(hidden);
    offCanvas->SetActive(false);
    // One step has to paint and draw in the same frame, since the colours are read back right
    // after it.
    host.Step();

    EXPECT_TRUE(shown->painted());
    EXPECT_TRUE(image->painted());
    EXPECT_FALSE(hidden->painted()) << "an inactive sprite and image are not drawn";
    EXPECT_FALSE(faded->painted()) << "nor a sprite faded out";
    EXPECT_TRUE(Near(PixelAt({0, 2}), kRed)) << Show(PixelAt({0, 2}));
    EXPECT_TRUE(Near(host.ReadPixel(kWidth / 2, 5), kBlue)) << Show(host.ReadPixel(kWidth / 2, 5));
    // More frames with the same pictures must not run the recipes again.
    host.Step(3);
    EXPECT_EQ(shownRuns, 1);
    EXPECT_EQ(imageRuns, 1);
    EXPECT_EQ(hiddenRuns, 0);
    EXPECT_EQ(fadedRuns, 0);
}

/// A drawing target that notes what it is asked to draw and what was painted when the
/// frame began.
class NotingTarget : public RenderTarget {
public:
    // `watched` is filled by the test and not owned. `paintedAtBegin` describes the latest frame
    // only, while `drawn` gathers the textures of all frames.
    std::vector<const Texture*> watched, paintedAtBegin, drawn;
    int width() const override { return kWidth; }
    int height() const override { return kHeight; }
    void Begin(Color) override {
        paintedAtBegin.clear();
        // Asking painted() does not paint, so looking here changes nothing that is being measured.
        for (const Texture* t : watched)
            if (t->painted()) paintedAtBegin.push_back(t);
    }
    // The draw calls only note the pointer and read no pixels. Nothing is painted through this
    // target, so a painted picture was painted by the renderer.
    void DrawRect(const Texture* t, Rect, Rect, Color, bool, bool) override { drawn.push_back(t); }
    void DrawRectRotated(const Texture* t, Rect, Rect, float, Color, bool, bool) override {
        drawn.push_back(t);
    }
    void DrawTriangles(const Texture* t, const RenderVertex*, int, const int*, int) override {
        drawn.push_back(t);
    }
    void End() override {}
};

TEST(TextureCacheRendererTest, AFramePaintsItsNewPicturesBeforeItDrawsAny) {
    TextureCache cache;
    std::atomic<int> runs{0};
    std::vector<Texture*> shown;
    // The first three go to world sprites and the last three to canvas images, so both kinds are
    // covered.
    for (int i = 0; i < 6; ++i)
        shown.push_back(cache.Register("shown" + std::to_string(i), Counted(8, 8, {}, runs)));
    Texture* offstage = cache.Register("offstage", Counted(8, 8, {}, runs));
    NotingTarget target;
    target.watched.assign(shown.begin(), shown.end());
    target.watched.push_back(offstage);
    // The screen size is global: it is set to match the target's and given back at the end of the
    // test.
    Screen::SetSize(kWidth, kHeight);
    Runtime runtime;
    // The renderer receives a plain pointer, so the target is declared before the runtime and
    // outlives it.
    runtime.AddModule<Renderer>(&target);
    HeadlessHost host(runtime);
    runtime.sceneManager().Register("Level", [&](Scene& scene) {
        scene.CreateObject("Main Camera")->AddComponent<Camera>();
        for (int i = 0; i < 3; ++i) {
            auto* sr = scene.CreateObject("Sprite")->AddComponent<SpriteRenderer>();
            // 8 pixels at 8 to a unit make each sprite one unit wide, and the centres at x = -1, 0
            // and 1 set them side by side.
            sr->sprite = Sprite(shown[static_cast<std::size_t>(i)], 8.f);
            sr->transform().SetPosition({float(i) - 1.f, 0.f});
        }
        auto* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 3; i < 6; ++i) {
            auto* image = scene.CreateObject("Image", &canvas->transform)->AddComponent<Image>();
            image->sprite = Sprite(shown[static_cast<std::size_t>(i)]);
            // The positions come to x = -120, -60 and 0; at 50 wide the images leave gaps of 10
            // and none covers another.
            image->rectTransform().Place({0.5f, 0.5f}, {float(i) * 60.f - 300.f, 0}, {50, 50});
        }
        auto* off = scene.CreateObject("Offstage")->AddComponent<SpriteRenderer>();
        off->sprite = Sprite(offstage);
        off->gameObject().SetActive(false);
    });
    runtime.sceneManager().LoadScene("Level");
    host.Step(2);
    // `paintedAtBegin` keeps the order of `watched`, which starts with these six, so the lists can
    // be compared directly. `offstage` is last in `watched` and would show up as a seventh entry.
    std::vector<const Texture*> expected(shown.begin(), shown.end());
    EXPECT_EQ(target.paintedAtBegin, expected) << "every picture of the frame, before drawing";
    for (const Texture* t : shown)
        EXPECT_NE(std::find(target.drawn.begin(), target.drawn.end(), t), target.drawn.end());
    EXPECT_FALSE(offstage->painted());
    EXPECT_EQ(runs, 6);
    Screen::Reset();
}

TEST(TextureCacheHeadlessTest, ARunThatDrawsNothingPaintsNothingAhead) {
    std::atomic<int> runs{0};
    // The main cache outlives this test. A name already registered would return the older picture
    // and leave `runs` untouched, so the name must be unique to this test.
    const Texture* t =
        TextureCache::Main().Register("not_painted_ahead", Counted(8, 8, {}, runs));
    Runtime runtime;
    HeadlessHost host(runtime);
    runtime.sceneManager().Register("Level", [t](Scene& scene) {
        auto* popup = scene.CreateObject("Popup");
        scene.CreateObject("Sprite", &popup->transform)->AddComponent<SpriteRenderer>()->sprite =
            Sprite(t);
        popup->SetActive(false);
    });
    runtime.sceneManager().LoadScene("Level");
    host.Step();
    // This runtime was given no Renderer, so the call must queue nothing.
    Renderer::PaintAhead(*runtime.sceneManager().GetActiveScene()->Find("Popup"));
    // Pending is checked before the steps to show that nothing was queued; the count of runs
    // afterwards shows that nothing was painted either.
    EXPECT_EQ(TextureCache::Main().aheadPending(), 0u);
    host.Step(5);
    EXPECT_EQ(runs, 0);
}

TEST(TextureCacheHeadlessTest, AHostWithoutPixelsPaintsNothing) {
    TextureCache cache;
    std::atomic<int> runs{0};
    Texture* t = cache.Register("bubble", Counted(64, 64, {255, 255, 255, 255}, runs));
    Runtime runtime;
    HeadlessHost host(runtime);
    runtime.sceneManager().Register("Level", [t](Scene& scene) {
        // The camera and an active sprite are in place, which leaves the absence of a Renderer as
        // the reason that nothing is painted.
        scene.CreateObject("Main Camera")->AddComponent<Camera>();
        auto* sr = scene.CreateObject("Bubble")->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite(t, 64.f);
    });
    runtime.sceneManager().LoadScene("Level");
    host.Step(30);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(t->painted());
    EXPECT_EQ(cache.paintedCount(), 0u);
}

/// Waits (without limit on a healthy machine, ten seconds at most) for the pictures
/// painted ahead.
void WaitForAhead(const TextureCache& cache) {
    for (int i = 0; i < 10000 && cache.aheadPending() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed ASSERT returns only from this helper. The failure is recorded, but the calling test
    // continues.
    ASSERT_EQ(cache.aheadPending(), 0u);
}

TEST(TextureCacheAheadTest, PicturesPaintedAheadArePaintedOnceOffTheCallersThread) {
    TextureCache cache;
    std::atomic<int> runs{0};
    // One slot for each picture, created up front, so recipes on another thread write to separate
    // elements. The slots are read only after the wait.
    std::vector<std::thread::id> painters(4);
    std::vector<const Texture*> pictures;
    for (int i = 0; i < 4; ++i) {
        // The reds are 0, 40, 80 and 120, so a mix-up between pictures would be seen.
        const Color32 fill{static_cast<std::uint8_t>(40 * i), 0, 0, 255};
        pictures.push_back(cache.Register(
            "ahead" + std::to_string(i),
            {32, 32, [&runs, &painters, i, fill](Texture& t) {
                 ++runs;
                 painters[static_cast<std::size_t>(i)] = std::this_thread::get_id();
                 for (Color32& p : t.mutablePixels()) p = fill;
             }}));
    }
    pictures[3]->pixels();  // painted already: skipped
    std::vector<const Texture*> asked = pictures;
    asked.push_back(pictures[0]);  // asked twice: painted once
    asked.push_back(nullptr);
    cache.PaintAhead(asked);
    WaitForAhead(cache);
    // Six entries were asked for: three unpainted, one painted above, one repeat and one null. The
    // three plus the earlier read make four runs.
    EXPECT_EQ(runs, 4);
    // The fourth picture is left out because the read above painted it on this thread.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pictures[static_cast<std::size_t>(i)]->painted());
        EXPECT_NE(painters[static_cast<std::size_t>(i)], std::this_thread::get_id()) << i;
        EXPECT_EQ(pictures[static_cast<std::size_t>(i)]->pixels()[0].r, 40 * i);
    }
    EXPECT_EQ(runs, 4) << "reading a picture painted ahead paints nothing";
}

TEST(TextureCacheAheadTest, APictureReplacedWhileItIsPaintedAheadKeepsTheNewPixels) {
    TextureCache cache;
    std::atomic<bool> started{false};
    const Texture* slow = cache.Register("slow", {64, 64, [&started](Texture& t) {
                                                      started = true;
                                                      // The pause keeps the recipe busy, so that the
                                                      // replacement arrives before the red pixels are
                                                      // written.
                                                      std::this_thread::sleep_for(
                                                          std::chrono::milliseconds(30));
                                                      for (Color32& p : t.mutablePixels())
                                                          p = {255, 0, 0, 255};
                                                  }});
    std::atomic<int> laterRuns{0};
    const Texture* later = cache.Register("later", Counted(8, 8, {}, laterRuns));
    const Texture* both[] = {slow, later};
    cache.PaintAhead(both);
    while (!started) std::this_thread::yield();
    // Waiting for `started` puts this Add in the middle of the recipe. Whatever red the recipe
    // goes on to write must not survive in the picture.
    Texture* replaced = cache.Add("slow", Texture(64, 64, {0, 0, 255, 255}));
    EXPECT_EQ(replaced, slow) << "the name keeps its picture";
    WaitForAhead(cache);
    EXPECT_EQ(slow->pixels()[0].b, 255) << "the new pixels, not the recipe's";
    EXPECT_EQ(slow->pixels()[0].r, 0);
    // A picture replaced in mid-painting must not hold up the next one asked for.
    EXPECT_TRUE(later->painted());
}

TEST_F(OffscreenTest, PaintingAheadCoversTheHiddenSpritesImagesAndSkeletonParts) {
    TextureCache& cache = TextureCache::Main();
    std::atomic<int> runs{0};
    auto picture = [&](const char* name) {
        // The prefix keeps these names apart from others in the shared main cache. The skeleton
        // refers to its pictures by name, so the attachments below have to spell the same full
        // names.
        return cache.Register(std::string("painted_ahead_") + name, Counted(8, 8, {}, runs));
    };
    const Texture* sprite = picture("sprite");
    const Texture* image = picture("image");
    const Texture* part = picture("part");
    const Texture* skinPart = picture("skin_part");
    const Texture* elsewhere = picture("elsewhere");

    auto* popup = scene().CreateObject("Popup");
    auto* sr = scene().CreateObject("Sprite", &popup->transform)->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite(sprite);
    auto* canvas = scene().CreateObject("Canvas", &popup->transform);
    canvas->AddComponent<Canvas>();
    scene().CreateObject("Image", &canvas->transform)->AddComponent<Image>()->sprite = Sprite(image);
    auto data = std::make_shared<SkeletonData>("figure");
    data->AddBone("root", -1);
    data->AddSlot("body", 0, Attachment{"painted_ahead_part"});
    // No skin is chosen for the figure, yet the picture of the `gold` skin must be collected too,
    // so that a later change of skin finds it painted.
    data->skins.push_back({"gold", {{"body", Attachment{"painted_ahead_skin_part"}}}});
    auto* figure = scene().CreateObject("Figure", &popup->transform);
    figure->AddComponent<SkeletonAnimation>(data);
    figure->AddComponent<SkeletonRenderer>();
    scene().CreateObject("Elsewhere")->AddComponent<SpriteRenderer>()->sprite = Sprite(elsewhere);
    // No step runs in this test body, so no frame can paint these pictures and only PaintAhead is
    // measured.
    popup->SetActive(false);

    std::vector<const Texture*> collected;
    // Collecting only fills the list; the check on `part` below shows that it paints nothing.
    Renderer::CollectPictures(*popup, collected);
    for (const Texture* t : {sprite, image, part, skinPart})
        EXPECT_NE(std::find(collected.begin(), collected.end(), t), collected.end()) << t->name;
    EXPECT_EQ(std::find(collected.begin(), collected.end(), elsewhere), collected.end());

    EXPECT_FALSE(part->painted());
    Renderer::PaintAhead(*popup);
    WaitForAhead(cache);
    for (const Texture* t : {sprite, image, part, skinPart}) EXPECT_TRUE(t->painted()) << t->name;
    // Four pictures, four runs: `elsewhere` lies outside the popup and stays unpainted.
    EXPECT_EQ(runs, 4);
}

}  // namespace
