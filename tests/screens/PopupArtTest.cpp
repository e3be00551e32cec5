// The popups' pictures and figures: every picture is registered unpainted and draws
// something once painted, every clip of the win banner and hero exists with its
// length, starts and ends where the next clip takes over without a jump, and the
// figures have their sizes; a firework bursts each time it is shown and hides again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "../engine/BlankTarget.h"
#include "HudFixture.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "screens/PopupArt.h"

namespace hudtest {
namespace {

using engine::Vector2;
using screens::PopupArt;

/// A figure posed by one clip at `time` (held at the end of a clip played once).
struct Pose {
    // The pose is built in a fixed order: the clip is set to play once on track 0, the state
    // advances by `time`, Apply writes the result into the skeleton, and UpdateWorldTransform
    // derives the world placements from it. Bounds and Distance read those placements, so leaving
    // out the last step would make them measure an outdated pose.
    Pose(std::shared_ptr<const engine::SkeletonData> data, const std::string& clip, float time)
        : skeleton(data) {
        state.SetData(data);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor. A clip missing from the data is reported here with its
        // figure's name.
        EXPECT_NE(state.SetAnimation(0, clip, false), nullptr) << data->name << " " << clip;
        state.Update(time);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
    }
    /// The box around everything drawn, in the figure's own units.
    engine::Rect Bounds() const {
        std::vector<engine::SkeletonDrawItem> items;
        skeleton.CollectDrawItems(engine::Affine2{}, items);
        // The box starts inside out, so the first corner replaces both its low and its high ends.
        // This works as long as coordinates stay within a billion units of the origin.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& item : items)
            for (Vector2 corner :
                 {Vector2{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}}) {
                // Each item is a unit square around its own origin, and its transform gives it
                // size, turn and place. All four corners are needed because a turned item may
                // reach furthest with any of them.
                const Vector2 p = item.transform.Apply(corner);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        // With nothing drawn, the starting values would give a width of minus two billion, so an
        // empty figure answers with a default box instead.
        return items.empty() ? engine::Rect{} : engine::Rect{x0, y0, x1 - x0, y1 - y0};
    }
    /// The largest difference of any bone's placement from `other`'s.
    float Distance(const Pose& other) const {
        // Compares the bones index by index, so both poses must come from the same figure's data.
        // The result mixes the four turn and scale terms with the two offsets, so one limit covers
        // them all.
        float worst = 0.f;
        const auto& a = skeleton.bones();
        const auto& b = other.skeleton.bones();
        for (std::size_t i = 0; i < a.size(); ++i) {
            const engine::Affine2 &p = a[i].world, &q = b[i].world;
            for (float d : {p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d, p.tx - q.tx, p.ty - q.ty})
                worst = std::max(worst, std::fabs(d));
        }
        return worst;
    }

    engine::Skeleton skeleton;
    engine::AnimationState state;
};

// One row of the table below. `data` is a function pointer, so a figure is asked for when the test
// runs and not while the table is initialized. Both length limits are inclusive.
struct ClipCase {
    const char* figure;
    std::shared_ptr<const engine::SkeletonData> (*data)();
    const char* clip;
    float shortest, longest;
};

const ClipCase kClips[] = {
    {"banner", &PopupArt::WinBanner, "Appear", 0.8f, 1.0f},
    {"banner", &PopupArt::WinBanner, "Idle", 1.0f, 4.0f},
    {"banner", &PopupArt::WinBanner, "Shake", 0.3f, 0.4f},
    {"hero", &PopupArt::WinHero, "Appear", 0.65f, 0.85f},
    {"hero", &PopupArt::WinHero, "Idle", 1.0f, 4.0f},
    {"hero", &PopupArt::WinHero, "Shake", 0.35f, 0.45f},
};

// The popup switches clips without blending: "Appear" must end in the rest pose that
// "Idle" and "Shake" start from, and "Idle" must loop without a jump.
TEST(PopupArtTest, EveryClipHasItsLengthAndJoinsTheRestPoseWithoutAJump) {
    for (const ClipCase& c : kClips) {
        // Rows share the same assertions, so the trace adds the figure and clip to each failure
        // message inside the loop.
        SCOPED_TRACE(std::string(c.figure) + " " + c.clip);
        const auto data = c.data();
        const engine::SkeletonClip* clip = data->FindClip(c.clip);
        // Fatal because the next lines read through the pointer. A missing clip therefore also
        // ends the test for the rows after it.
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->duration, c.shortest);
        EXPECT_LE(clip->duration, c.longest);

        const Pose end(data, c.clip, clip->duration);
        // Pose can only be built from a clip, so the rest pose starts out as one and is then put
        // back to the setup pose. The world transforms must be updated again afterwards, or the
        // comparison would still see the clip's first frame.
        Pose restPose(data, c.clip, 0.f);
        restPose.skeleton.SetToSetupPose();
        restPose.skeleton.UpdateWorldTransform();
        EXPECT_LT(end.Distance(restPose), 1e-3f) << "ends away from the rest pose";
        // "Appear" is exempt because it begins collapsed or below the feet. For the other clips,
        // start and end each lie within 0.001 of the rest pose, so wrapping from the last frame to
        // the first moves no value by more than 0.002.
        if (std::string(c.clip) != "Appear") {
            const Pose start(data, c.clip, 0.f);
            EXPECT_LT(start.Distance(restPose), 1e-3f) << "starts away from the rest pose";
        }
    }
}

TEST(PopupArtTest, FiguresHaveTheirSizesAndAppearFromNothingOrFromBelow) {
    const auto banner = PopupArt::WinBanner();
    // The start of "Idle" stands in for the figure at rest, which the clip test above ties to the
    // setup pose.
    const engine::Rect shown = Pose(banner, "Idle", 0.f).Bounds();
    EXPECT_NEAR(shown.width, 7.f, 0.5f);
    EXPECT_NEAR(shown.height, 2.5f, 0.4f);
    EXPECT_NEAR(shown.center().x, 0.f, 0.05f);
    EXPECT_NEAR(shown.center().y, 0.f, 0.3f);
    const engine::Rect first = Pose(banner, "Appear", 0.f).Bounds();
    // The area is tested, not each side: a box of 0.05 by 0.1 gives 0.005 and passes.
    EXPECT_LT(first.width * first.height, 0.01f) << "the banner grows from nothing";

    const auto hero = PopupArt::WinHero();
    const engine::Rect standing = Pose(hero, "Idle", 0.f).Bounds();
    EXPECT_NEAR(standing.height, 2.6f, 0.2f);
    EXPECT_NEAR(standing.y, 0.f, 0.1f) << "stands on its root";
    EXPECT_NEAR(standing.center().x, 0.f, 0.1f);
    const engine::Rect below = Pose(hero, "Appear", 0.f).Bounds();
    // y is the lower edge, so y plus height is the top of the figure. With the top under zero, the
    // whole hero starts below the root it later stands on.
    EXPECT_LT(below.y + below.height, 0.f) << "jumps up from below its feet";
}

TEST(PopupArtTest, PicturesAreRegisteredUnpaintedAndEachDrawsOncePainted) {
    // A cache of its own keeps the count of painted pictures independent of whatever other tests
    // painted in the main cache.
    engine::TextureCache cache;
    PopupArt::Register(cache);
    // Must be checked before the loop, which reads pixels and so needs the pictures painted.
    EXPECT_EQ(cache.paintedCount(), 0u);
    for (const char* name : {PopupArt::kLightRays, PopupArt::kFirework, PopupArt::kHeartBroken,
                             PopupArt::kVideoBadge, PopupArt::kButtonGreen, PopupArt::kButtonRed}) {
        const engine::Texture* t = cache.Find(name);
        ASSERT_NE(t, nullptr) << name;
        const auto& px = t->pixels();
        const auto seen = std::count_if(px.begin(), px.end(), [](auto p) { return p.a > 32; });
        // Faint pixels, with an alpha of 32 or less, do not count as drawn. A picture of 100 by
        // 100 needs more than 800 pixels above that. A picture without any pixels fails too, since
        // zero divided by zero compares as false.
        EXPECT_GT(double(seen) / double(px.size()), 0.08) << name << " draws next to nothing";
    }
    // What the figures wear is in the game's cache once registered there.
    PopupArt::Register();
    for (const auto& data : {PopupArt::WinBanner(), PopupArt::WinHero()})
        for (const engine::SlotData& slot : data->slots)
            EXPECT_NE(engine::TextureCache::Main().Find(slot.attachment.texture), nullptr)
                << data->name << " " << slot.name << ": " << slot.attachment.texture;
}

class FireworkTest : public HudTest {
protected:
    struct Frame {
        bool shown;
        float scale, alpha;
        // Compares the floats exactly, so two recordings are equal only if every tick matches to
        // the last bit.
        bool operator==(const Frame&) const = default;
    };
    /// Shows the firework and records it tick by tick for `seconds`.
    std::vector<Frame> Burst(engine::GameObject& firework, float seconds) {
        firework.SetActive(true);
        // Visibility is read from the firework itself, while scale and colour are read from its
        // "Burst" child.
        const auto* burst = firework.transform.Find("Burst");
        EXPECT_NE(burst, nullptr);
        std::vector<Frame> frames;
        // Recording goes on for the full time even after the firework hides, so callers can check
        // that it stays hidden. Frame i holds the state after i + 1 steps.
        for (int i = 0; i < Ticks(seconds); ++i) {
            Step();
            const auto* sprite = burst->gameObject().GetComponent<engine::SpriteRenderer>();
            frames.push_back({firework.activeSelf(), burst->localScale().x, sprite->color.a});
        }
        return frames;
    }
    /// The first frame at which the firework is hidden; -1 if it never is.
    static int HiddenAt(const std::vector<Frame>& frames) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (!frames[i].shown) return int(i);
        return -1;
    }
};

TEST_F(FireworkTest, BurstsEachTimeItIsShownAndHidesItselfAgain) {
    Open(Level("type_1", 3));
    engine::GameObject* firework =
        PopupArt::BuildFirework(popups()->gameObject().transform, {1.f, 0.6f, 0.2f, 1.f}, 1.5f);
    ASSERT_NE(firework, nullptr);
    EXPECT_FALSE(firework->activeSelf()) << "built hidden";
    // Lets time pass before the first show, to prove that time alone does not start the burst.
    Seconds(1.f);
    EXPECT_FALSE(firework->activeSelf()) << "stays hidden until shown";

    const std::vector<Frame> first = Burst(*firework, 2.f);
    const int hidden = HiddenAt(first);
    // This fatal check also rejects the -1 of a firework that never hides, which keeps the index
    // `hidden - 1` further down valid.
    ASSERT_GT(hidden, Ticks(0.6f)) << "hides itself after its burst";
    EXPECT_NEAR(hidden, Ticks(PopupArt::kFireworkSeconds), 2);
    for (int i = hidden; i < int(first.size()); ++i) EXPECT_FALSE(first[std::size_t(i)].shown);
    EXPECT_LT(first.front().scale, 0.4f) << "pops from small";
    EXPECT_GT(first[std::size_t(Ticks(0.5f))].scale, 0.95f) << "to full size";
    EXPECT_GT(first[std::size_t(Ticks(0.3f))].alpha, 0.9f);
    EXPECT_LT(first[std::size_t(hidden - 1)].alpha, 0.1f) << "faded out before it hides";

    // The firework has switched itself off by now, so the SetActive in Burst is a fresh activation
    // and has to restart scale and alpha from the beginning.
    const std::vector<Frame> second = Burst(*firework, 2.f);
    EXPECT_EQ(second, first) << "a second show bursts the same way again";
}

TEST_F(FireworkTest, BurstFollowsGameTime) {
    Open(Level("type_1", 3));
    engine::GameObject* firework =
        PopupArt::BuildFirework(popups()->gameObject().transform, {0.4f, 0.8f, 1.f, 1.f}, 1.f);
    // The time scale is global, so the value found here is put back once the recording is done.
    const float scale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.5f);
    const int hidden = HiddenAt(Burst(*firework, 3.f));
    engine::Time::SetTimeScale(scale);
    // At half speed the burst needs twice as many ticks, hence the factor of two and the longer
    // recording of three seconds.
    EXPECT_NEAR(hidden, Ticks(2.f * PopupArt::kFireworkSeconds), 2);
}

// The popups are built hidden; a run that draws has their pictures painted ahead from a
// second after the level opens, before any of them shows.
TEST_F(HudTest, ThePopupsPicturesArePaintedAheadBeforeAnyOfThemShows) {
    rendertest::BlankTarget target;
    auto* renderer = scene.runtime().GetModule<engine::Renderer>();
    // Whether the runtime already has a renderer or gets one here, it has a target before the
    // level opens.
    if (renderer)
        renderer->SetTarget(&target);
    else
        scene.runtime().AddModule<engine::Renderer>(&target);
    Open(Level("type_4", 3));
    ASSERT_NE(popups(), nullptr);
    ASSERT_NE(popups()->popupLayer, nullptr);
    std::vector<const engine::Texture*> pictures;
    // Collects the pictures under the layer while its popups are still hidden. The banner loop
    // below makes sure the list holds the expected textures, as the final check would pass on an
    // empty list.
    engine::Renderer::CollectPictures(*popups()->popupLayer, pictures);
    const auto banner = PopupArt::WinBanner();
    for (const engine::SlotData& slot : banner->slots) {
        if (slot.attachment.texture.empty()) continue;
        const engine::Texture* t = engine::TextureCache::Main().Find(slot.attachment.texture);
        ASSERT_NE(t, nullptr) << slot.name;
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), t), pictures.end()) << slot.name;
    }
    Seconds(screens::UIPopupController::kPaintAheadAfter + 0.25f);
    // Waits without stepping the game, so the remaining painting has to finish without further
    // ticks. The limit of 10,000 sleeps allows at least ten seconds; if it runs out, the check of
    // each picture reports what is missing.
    for (int i = 0; i < 10000 && engine::TextureCache::Main().aheadPending() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(popups()->ShownPopup(), screens::PopupType::None) << "no popup was shown";
    for (const engine::Texture* t : pictures) EXPECT_TRUE(t->painted()) << t->name;
    if (renderer) renderer->SetTarget(nullptr);
}

}  // namespace
}  // namespace hudtest
