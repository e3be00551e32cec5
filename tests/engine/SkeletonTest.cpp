// Skeletal clips played through the real runtime: track time and time scales,
// looping and one-shot clips with their notices, queued clips, bone positions in
// the world, skins and draw items, and skeletons read from JSON.
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/skeleton/DemoSkeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {
using namespace engine;

// Plays the clips of the demo skeleton on an object in a running scene and reads back track times,
// bones and draw items. A tick is 1/60 s, so each number of ticks stands for a clip time: 18 ticks
// are 0.3 s. Handlers set on a track entry collect its notices in local variables of the test. The
// fixture gives each test a new runtime, actor and skeleton, so time scales, skins and tracks do
// not carry over. The data tests at the end need no scene: they parse JSON, build skeleton data
// from it and check the result or the error text.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.sceneManager().Register("Cast", [](Scene&) {});
        runtime.sceneManager().LoadScene("Cast");
        host.Step();
        actor = runtime.sceneManager().GetActiveScene()->CreateObject("actor");
        anim = actor->AddComponent<SkeletonAnimation>(DemoSkeleton::Build());
    }
    // Compares each coordinate by itself, so a failure tells which axis is off. The tolerance
    // allows for rounding in sums of many ticks.
    static void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
    }

    Runtime runtime;
    HeadlessHost host{runtime};
    GameObject* actor = nullptr;
    SkeletonAnimation* anim = nullptr;
};

TEST_F(SkeletonTest, TrackTimeAdvancesWithEveryTimeScale) {
    struct Case {
        float entry, behaviour, state;
        int ticks;
        float trackTime;
    };
    // The expected time is ticks / 60 times the three scales. For 15 ticks with 0.5, 2 and 2 that
    // is 0.25 x 2 = 0.5 s; a scale of 0 stops the track.
    const Case cases[] = {
        {1.f, 1.f, 1.f, 30, 0.5f},  {2.f, 1.f, 1.f, 30, 1.f},   {1.f, 0.5f, 1.f, 30, 0.25f},
        {1.f, 1.f, 1.5f, 20, 0.5f}, {0.5f, 2.f, 2.f, 15, 0.5f}, {0.f, 1.f, 1.f, 30, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " x " + std::to_string(c.behaviour) + " x " +
                     std::to_string(c.state));
        // Each case sets the clip anew, so its track time counts from 0 although the same track
        // was already playing.
        TrackEntry* e = anim->SetAnimation(0, "Idle", true);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->animationEnd, 1.f);
        // This scale belongs to the new entry. The two below belong to longer-lived objects and
        // would keep the values of the previous case if they were not set again.
        e->timeScale = c.entry;
        anim->timeScale = c.behaviour;
        anim->state().timeScale = c.state;
        host.Step(c.ticks);
        EXPECT_NEAR(e->trackTime, c.trackTime, 1e-4f);
    }
}

TEST_F(SkeletonTest, LoopingWrapsAndCompletesEveryLoop) {
    int completes = 0;
    TrackEntry* e = anim->SetAnimation(0, "Idle", true);
    e->complete = [&](TrackEntry&) { ++completes; };
    // 1.5 s of a 1 s clip: the track time runs on to 1.5, the animation time wraps to 0.5, and one
    // end has been passed.
    host.Step(90);
    EXPECT_NEAR(e->trackTime, 1.5f, 1e-4f);
    EXPECT_NEAR(e->AnimationTime(), 0.5f, 1e-4f);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(anim->skeleton().FindBone("body")->rotation, 5.f, 1e-2f) << "mid-loop peak";
    // Now at 2.5 s, past the second end at 2.0 s. The entry on the track is still the same one.
    host.Step(60);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(anim->state().GetCurrent(0), e);
}

TEST_F(SkeletonTest, OnceHoldsTheLastFrameAndCompletesOnce) {
    int completes = 0, ends = 0;
    std::vector<std::string> events;
    TrackEntry* e = anim->SetAnimation(0, "Wave", false);
    e->complete = [&](TrackEntry&) { ++completes; };
    e->event = [&](TrackEntry&, const ClipEvent& ev) { events.push_back(ev.name); };
    e->end = [&](TrackEntry&) { ++ends; };
    // 0.3 s, half of the 0.6 s clip, where the arm is raised furthest from its rest angle in this
    // test.
    host.Step(18);
    EXPECT_NEAR(anim->skeleton().FindBone("arm")->rotation, 90.f, 0.1f);
    EXPECT_EQ(completes, 0);
    // 1 s in all. The animation time stops at the clip's length of 0.6 s instead of wrapping.
    host.Step(42);
    EXPECT_TRUE(e->IsComplete());
    EXPECT_FLOAT_EQ(e->AnimationTime(), 0.6f);
    EXPECT_EQ(completes, 1);
    // Two more seconds on a finished clip must bring neither a second complete nor a second event.
    host.Step(120);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(events, std::vector<std::string>{"wave"});
    EXPECT_NEAR(anim->skeleton().FindBone("arm")->rotation, 0.f, 1e-3f);
    EXPECT_EQ(ends, 0) << "a finished clip stays on its track";
    // The end notice is delivered inside this call, without a step. The entry is off its track
    // afterwards, so e is not used again.
    anim->state().ClearTrack(0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(anim->state().GetCurrent(0), nullptr);
}

TEST_F(SkeletonTest, BoneWorldPositionFollowsTheClipAndTheObject) {
    EXPECT_EQ(anim->GetBoneWorldPosition("ball"), (Vector2{1.75f, 1.5f})) << "rest pose";
    anim->SetAnimation(0, "Wave", false);
    host.Step(18);  // 0.3 s: the arm points straight up
    // The ball lies 1.25 to the right of the arm's pivot at (0.5, 1.5). Turned by 90 degrees it
    // lies 1.25 above it, at (0.5, 2.75).
    ExpectNear(anim->GetBoneWorldPosition("ball"), {0.5f, 2.75f});

    actor->transform.SetPosition({5, 0});
    actor->transform.SetRotation(90.f);
    actor->transform.SetLocalScale(2.f);
    // The object's transform comes on top of the pose: (0.5, 2.75) is scaled to (1, 5.5), turned
    // to (-5.5, 1) and moved by (5, 0) to (-0.5, 1).
    ExpectNear(anim->GetBoneWorldPosition("ball"), {-0.5f, 1.f});
    // An unknown bone gives the position of the object itself.
    EXPECT_EQ(anim->GetBoneWorldPosition("no-such-bone"), (Vector2{5, 0}));

    // Translation keys move the root; stepped keys hold until the next key.
    anim->SetAnimation(0, "Jump", false);
    host.Step(12);  // 0.2 s: halfway up
    // A bone's own position is relative to the skeleton, so the actor's move, turn and scale above
    // do not show here.
    ExpectNear(anim->skeleton().FindBone("root")->position, {0, 1});
    EXPECT_NEAR(anim->skeleton().FindBone("head")->rotation, -15.f, 1e-3f) << "linear towards -30";
    host.Step(24);  // 0.6 s: the stepped key at 0.4 s holds -30 until 0.8 s
    EXPECT_NEAR(anim->skeleton().FindBone("head")->rotation, -30.f, 1e-3f);
    // The root is back at the height it had at 0.2 s while the head keeps its angle: each timeline
    // is sampled by its own keys.
    ExpectNear(anim->skeleton().FindBone("root")->position, {0, 1});
}

TEST_F(SkeletonTest, QueuedClipTakesOverWhenThePreviousEnds) {
    std::vector<std::string> order;
    TrackEntry* wave = anim->SetAnimation(0, "Wave", false);
    wave->end = [&](TrackEntry& e) { order.push_back("end " + std::string(e.name())); };
    TrackEntry* idle = anim->AddAnimation(0, "Idle", true, 0.f);
    // A delay of 0 was passed in. It is replaced by the length of the clip ahead, 0.6 s, so that
    // Idle begins where Wave stops.
    EXPECT_FLOAT_EQ(idle->delay, 0.6f);
    host.Step(30);
    EXPECT_EQ(anim->state().GetCurrent(0), wave);
    host.Step(12);  // 0.7 s
    ASSERT_EQ(anim->state().GetCurrent(0), idle);
    // The change was due at 0.6 s and the track is at 0.7 s; the time beyond the change is
    // credited to the new clip, not lost.
    EXPECT_NEAR(idle->trackTime, 0.1f, 1e-3f);
    EXPECT_EQ(order, std::vector<std::string>{"end Wave"});

    // A handler may start another clip while notices are delivered.
    idle->complete = [&](TrackEntry&) { anim->SetAnimation(0, "Jump", false); };
    // Takes Idle from 0.1 s to 1.1 s, over its end at 1 s, where the handler replaces it with
    // Jump. From here on the test asks the track for its entry and leaves idle alone.
    host.Step(60);
    ASSERT_NE(anim->state().GetCurrent(0), nullptr);
    EXPECT_EQ(anim->state().GetCurrent(0)->name(), "Jump");

    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(anim->SetAnimation(0, "Dance", true), nullptr);
    // The sink refers to the local list, so it must be removed before that list goes out of scope.
    Log::SetSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Dance'"), std::string::npos);
    EXPECT_EQ(anim->state().GetCurrent(0)->name(), "Jump") << "an unknown clip changes nothing";
}

TEST_F(SkeletonTest, DrawItemsCarrySkinAlphaOrderAndPlacement) {
    std::vector<SkeletonDrawItem> items;
    anim->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 4u);
    // The order numbers run from 0 without gaps, in the sequence in which the items are collected.
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].order, static_cast<int>(i));
    EXPECT_EQ(*items[3].texture, "bubble");
    // The ball's square is centred on the ball bone and half a unit wide.
    ExpectNear(items[3].transform.Apply({0, 0}), {1.75f, 1.5f});
    // The square's own coordinates run to 0.5 at its edge. With a width of half a unit that edge
    // lies 0.25 from the centre: 1.75 + 0.25 = 2.
    ExpectNear(items[3].transform.Apply({0.5f, 0}), {2.f, 1.5f});

    // A copy, because the list is emptied and filled again below.
    const Color blue = items[0].color;
    EXPECT_TRUE(anim->skeleton().SetSkin("red"));
    // An unknown skin is refused and the one already worn stays on, as the next line checks.
    EXPECT_FALSE(anim->skeleton().SetSkin("green"));
    EXPECT_EQ(anim->skeleton().skinName(), "red");
    anim->SetAlpha(0.5f);
    // Emptied before each new collection, so that index 0 is the first item of the latest one.
    items.clear();
    anim->CollectDrawItems(items);
    EXPECT_FLOAT_EQ(items[0].color.r, 0.9f);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
    anim->skeleton().SetSkin("");
    items.clear();
    anim->CollectDrawItems(items);
    EXPECT_FLOAT_EQ(items[0].color.r, blue.r);
}

TEST(SkeletonDataTest, ReadsSkeletonsFromJson) {
    const char* text = R"({
      "bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "rotation": 10} ],
      "slots": [ {"name": "arm", "bone": "arm", "texture": "stick", "width": 2, "color": "#ff000080"} ],
      "skins": { "gold": { "arm": { "color": "#ffd700" } } },
      "animations": {
        "Swing": { "bones": { "arm": {
            "rotate": [ {"time": 0, "angle": 0}, {"time": 0.5, "angle": 40, "curve": "stepped"},
                        {"time": 1, "angle": 0} ],
            "translate": [ {"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 2} ] } },
          "events": [ {"time": 0.25, "name": "tick", "int": 3} ] } }
    })";
    std::string error;
    // The result of the parse is dereferenced without a check, so the text above has to be
    // well-formed JSON.
    auto data = SkeletonData::FromJson(*ParseJson(text, "Skeletons/stick", nullptr),
                                       "Skeletons/stick", &error);
    ASSERT_NE(data, nullptr) << error;
    ASSERT_EQ(data->bones.size(), 2u);
    // Parents are stored as indexes into the bone list: "root" is bone 0.
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_FLOAT_EQ(data->slots[0].attachment.size.x, 2.f);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(data->slots[0].attachment.color.a, 128.f / 255.f, 1e-6f);
    ASSERT_EQ(data->skins.size(), 1u);
    // The skin gives only a colour for this slot, so the texture is taken over from the slot's own
    // attachment.
    EXPECT_EQ(data->skins[0].entries[0].attachment.texture, "stick")
        << "a skin keeps unnamed fields";
    const SkeletonClip* swing = data->FindClip("Swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_FLOAT_EQ(swing->duration, 1.f) << "the last key sets the length";
    ASSERT_EQ(swing->events.size(), 1u);
    EXPECT_EQ(swing->events[0].intValue, 3);
    // The arm is the only bone the clip moves, so its timeline is the first.
    const BoneTimeline& tl = swing->timelines[0];
    // Halfway between 0 at 0 s and 40 at 0.5 s, which makes 20.
    EXPECT_FLOAT_EQ(SkeletonClip::Sample(tl.rotation, 0.25f, 0.f), 20.f);
    // The key at 0.5 s is stepped, so 40 holds until the key at 1 s. A linear curve would give 20
    // here.
    EXPECT_FLOAT_EQ(SkeletonClip::Sample(tl.rotation, 0.75f, 0.f), 40.f);
    // The y value goes from 0 to 2 in one second, so it is 1 in the middle.
    EXPECT_FLOAT_EQ(SkeletonClip::Sample(tl.position, 0.5f, {}).y, 1.f);

    Skeleton sk(data);
    // Before a clip has been applied, a new skeleton shows the angle given for the bone in the
    // data.
    EXPECT_FLOAT_EQ(sk.FindBone("arm")->rotation, 10.f);
}

TEST(SkeletonDataTest, BadJsonNamesTheResourceAndTheField) {
    struct Case {
        const char* json;
        // The text after the resource name: first the path of the field at fault, then what is
        // wrong with it.
        const char* message;
    };
    // The texts are well-formed JSON with a fault in their content. Lookups by name depend on
    // order for parents: a parent must be listed before its child, while a slot or a clip may name
    // any bone.
    const Case cases[] = {
        {R"({"slots": []})", "bones: a skeleton needs at least one bone"},
        {R"({"bones": [ {"x": 1} ]})", "bones[0].name: missing"},
        {R"({"bones": [ {"name": "a"}, {"name": "b", "parent": "c"} ]})",
         "bones[1].parent: no bone named 'c' before it"},
        {R"({"bones": [ {"name": "a", "x": "left"} ]})", "bones[0].x: expected a number"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a", "color": "red"} ]})",
         "slots[0].color: expected \"#rrggbb\" or \"#rrggbbaa\""},
        {R"({"bones": [ {"name": "a"} ], "animations": {"Go": {"bones": {"a": {"rotate": [ {"time": 0, "curve": "smooth"} ]}}}}})",
         "animations.Go.bones.a.rotate[0].curve: \"smooth\" is not a curve (use linear, stepped)"},
        {R"({"bones": [ {"name": "a"} ], "animations": {"Go": {"bones": {"z": {}}}}})",
         "animations.Go.bones.z: no bone named 'z'"},
        {R"([])", "expected an object"},
        {R"({"bones": {"name": "a"}})", "bones: expected an array"},
        {R"({"bones": [ "a" ]})", "bones[0]: expected an object"},
        {R"({"bones": [ {"name": "a"}, {"name": "a"} ]})",
         "bones[1].name: bone 'a' is named twice"},
        {R"({"bones": [ {"name": "a", "scaleY": [1]} ]})", "bones[0].scaleY: expected a number"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s"} ]})", "slots[0].bone: missing"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "b"} ]})",
         "slots[0].bone: no bone named 'b'"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a", "color": "#ff00zz"} ]})",
         "slots[0].color: bad hex digit"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a"} ], "skins": {"red": {"t": {}}}})",
         "skins.red.t: no slot named 't'"},
        {R"({"bones": [ {"name": "a"} ], "slots": [ {"name": "s", "bone": "a"} ], "skins": {"red": {"s": {"texture": 3}}}})",
         "skins.red.s.texture: expected a text"},
        {R"({"bones": [ {"name": "a"} ], "animations": {"Go": {"bones": {"a": {"translate": [ {"time": -1} ]}}}}})",
         "animations.Go.bones.a.translate[0].time: must not be negative"},
        {R"({"bones": [ {"name": "a"} ], "animations": {"Go": {"events": [ {"time": 0.5} ]}}})",
         "animations.Go.events[0].name: missing"},
        {R"({"bones": [ {"name": "a"} ], "animations": {"Go": {"events": [ {"name": "e", "int": 1e10} ]}}})",
         "animations.Go.events[0].int: must be between -2147483648 and 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        auto json = ParseJson(c.json, "Skeletons/bad", nullptr);
        // The parse must succeed, so that the error checked below comes from building the skeleton
        // and not from reading the JSON.
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ(SkeletonData::FromJson(*json, "Skeletons/bad", &error), nullptr);
        EXPECT_EQ(error, std::string("Skeletons/bad: ") + c.message);
    }

    std::string error;
    // The failure below is expected, so the log's echo is off while it happens. EXPECT does not
    // leave the test, so the echo is switched on again either way.
    Log::SetEcho(false);
    EXPECT_EQ(SkeletonData::Load("Skeletons/does_not_exist", &error), nullptr);
    Log::SetEcho(true);
    EXPECT_NE(error.find("Skeletons/does_not_exist"), std::string::npos);
}

TEST(SkeletonDataTest, ALoadedSkeletonKeepsItsNameAndItsMessagesNameTheFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path root =
        fs::temp_directory_path() / ("skeleton-test-" + std::to_string(::getpid()));
    fs::create_directories(root / "Skeletons");
    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before it is loaded.
    std::ofstream(root / "Skeletons/good.json") << R"({"bones": [ {"name": "root"} ]})";
    std::ofstream(root / "Skeletons/bad.json") << R"({"bones": [ {"name": "root", "x": "0"} ]})";
    std::ofstream(root / "Skeletons/broken.json") << R"({"bones": [)";
    // The content root is shared by the whole process and has to be put back for the tests that
    // follow.
    const std::string previous = Resources::ContentRoot();
    Resources::SetContentRoot(root.string());
    Log::SetEcho(false);
    auto good = SkeletonData::Load("Skeletons/good");
    std::string bad, broken;
    EXPECT_EQ(SkeletonData::Load("Skeletons/bad", &bad), nullptr);
    EXPECT_EQ(SkeletonData::Load("Skeletons/broken", &broken), nullptr);
    Log::SetEcho(true);
    Resources::SetContentRoot(previous);
    // Cleaned up before the ASSERT below, which leaves the test when it fails and would skip this.
    fs::remove_all(root);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->name, "Skeletons/good");
    // The message names the file with its extension, while the name kept by a loaded skeleton has
    // none.
    EXPECT_EQ(bad, "Skeletons/bad.json: bones[0].x: expected a number");
    // Only the beginning is compared; the text after the line number is left open.
    EXPECT_EQ(broken.rfind("Skeletons/broken.json: malformed JSON at line 1", 0), 0u) << broken;
}

}  // namespace
