/*
 * Builds two characters and an ammo box entirely in code: painters draw the textures, and
 * skeletons hang them on bones and move them with keyed clips. Register enters the painters in the
 * main texture cache under the names the skeleton slots use, such as char_body_main, so a name
 * must change in both places. The main character and the swapper share one figure but have their
 * own fur, ball height and clips. Each skeleton is built on its first request and then handed out
 * as shared constant data.
 */
#include "shooter/CharacterArt.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Texture.h"

namespace shooter {

namespace {

using engine::Color;
using engine::SkeletonClip;
using engine::SkeletonData;
using engine::Texture;
using engine::Vector2;
namespace paint = engine::paint;

constexpr Color kFur{0.98f, 0.62f, 0.22f, 1.f};
constexpr Color kFurSwapper{0.45f, 0.78f, 0.42f, 1.f};
constexpr Color kBelly{1.f, 0.9f, 0.72f, 1.f};
constexpr Color kInk{0.16f, 0.1f, 0.12f, 1.f};
constexpr Color kWood{0.62f, 0.4f, 0.22f, 1.f};

// A round glossy body part filling the picture.
void Blob(Texture& t, Color base) {
    const float w = float(t.width()), h = float(t.height());
    const Vector2 c{w * 0.5f, h * 0.5f};
    // Two pixels stay free on every side so the soft edge is not cut off. The 128 x 104 body gets
    // radii of 62 and 50, and the shorter one sets the gloss depth, 40.
    const Vector2 radii{w * 0.5f - 2.f, h * 0.5f - 2.f};
    paint::Glossy(
        t, paint::PixelBox::Of(t), [&](Vector2 p) { return paint::sdf::Ellipse(p, c, radii); },
        base, std::min(radii.x, radii.y) * 0.8f, 0.5f);
}

// The belly's coordinates are fixed pixels of the 128 x 104 picture, with y growing downwards, so
// y 76 lies below the middle at 52. A new picture size needs new numbers here.
void PaintBody(Texture& t, Color fur) {
    Blob(t, fur);
    paint::FillEllipse(t, {64.f, 76.f}, {34.f, 30.f}, paint::WithAlpha(kBelly, 0.9f));
}

// Works in fixed pixels of a 128 x 128 picture, mirrored about x 64: the ears stand at 30 and 98,
// the cheeks at 40 and 88. Later shapes cover earlier ones, so the order of the calls is part of
// the drawing.
void PaintHead(Texture& t, Color fur) {
    // Ears first, the face over them.
    paint::FillCircle(t, {30.f, 30.f}, 20.f, {paint::Lighter(fur, 0.1f), paint::Darker(fur, 0.2f)});
    paint::FillCircle(t, {98.f, 30.f}, 20.f, {paint::Lighter(fur, 0.1f), paint::Darker(fur, 0.2f)});
    paint::FillCircle(t, {30.f, 30.f}, 9.f, {kBelly, kBelly});
    paint::FillCircle(t, {98.f, 30.f}, 9.f, {kBelly, kBelly});
    paint::Glossy(
        t, paint::PixelBox::Of(t),
        [](Vector2 p) {
            return paint::sdf::Ellipse(p, {64.f, 72.f}, {54.f, 50.f});
        },
        fur, 40.f, 0.4f);
    paint::FillEllipse(t, {64.f, 92.f}, {26.f, 18.f}, kBelly);
    paint::FillEllipse(t, {64.f, 86.f}, {7.f, 5.f}, kInk);
    paint::FillEllipse(t, {40.f, 90.f}, {8.f, 5.f}, Color{1.f, 0.45f, 0.45f, 0.5f});
    paint::FillEllipse(t, {88.f, 90.f}, {8.f, 5.f}, Color{1.f, 0.45f, 0.45f, 0.5f});
}

void PaintEye(Texture& t) {
    // White, pupil and glint go on in this order, as each lies on top of the one before.
    paint::FillEllipse(t, {16.f, 16.f}, {14.f, 15.f}, Color::White());
    paint::FillEllipse(t, {17.f, 18.f}, {8.f, 9.f}, kInk);
    paint::FillCircle(t, {14.f, 13.f}, 3.f, {Color::White(), Color::White()});
}

void PaintLimb(Texture& t, Color fur) {
    // The corner radius is half the inner height, which makes both ends round: a 64 x 24 picture
    // gives a 60 x 20 bar with radius 10.
    paint::RoundedRect(t, {2.f, 2.f, float(t.width()) - 4.f, float(t.height()) - 4.f},
                       (float(t.height()) - 4.f) * 0.5f, {paint::Lighter(fur, 0.15f), fur}, 3.f,
                       paint::Darker(fur, 0.35f));
}

void PaintBox(Texture& t) {
    paint::RoundedRect(t, {4.f, 4.f, 152.f, 112.f}, 14.f, {paint::Lighter(kWood, 0.2f), kWood}, 6.f,
                       paint::Darker(kWood, 0.5f));
    // The plank lines stand 36 pixels apart around the centre at 80; the star comes afterwards and
    // covers the middle one.
    for (float x : {44.f, 80.f, 116.f})
        paint::Line(t, {x, 14.f}, {x, 106.f}, 4.f,
                    paint::WithAlpha(paint::Darker(kWood, 0.4f), 0.6f));
    paint::Star(t, {80.f, 60.f}, 5, 12.f, 26.f,
                {Color{1.f, 0.92f, 0.4f, 1.f}, Color{0.95f, 0.6f, 0.1f, 1.f}});
}

void PaintLid(Texture& t) {
    paint::RoundedRect(t, {2.f, 2.f, 172.f, 36.f}, 12.f,
                       {paint::Lighter(kWood, 0.35f), paint::Lighter(kWood, 0.05f)}, 5.f,
                       paint::Darker(kWood, 0.5f));
}

void RegisterPainted(const std::string& name, int w, int h, void (*paintFn)(Texture&, Color),
                     Color c) {
    // The painter and the colour are captured by value, because the cache may call the lambda
    // after this function has returned.
    engine::TextureCache::Main().Register(name,
                                          {w, h, [paintFn, c](Texture& t) { paintFn(t, c); }});
}

engine::Attachment Pic(const char* texture, Vector2 offset, Vector2 size) {
    return {texture, offset, 0.f, size, Color::White()};
}

// Bone indices as returned by AddBone. They are valid only for the skeleton the figure was built
// in.
struct Figure {
    int root, body, head, eyeL, eyeR, armL, armR, ball, footL, footR;
};

// The figure shared by the main character and the swapper: feet at the root, the held
// bubble's point ("ball") straight above at `ballHeight`, hands up beside it.
Figure BuildFigure(SkeletonData& d, const std::string& skin, float ballHeight) {
    Figure f{};
    // A parent is added before its children, since they need its index. Arms and head hang from
    // the body and follow its bobbing and leaning; the feet and the ball hang from the root and
    // stay put unless the root moves or they have keys of their own.
    f.root = d.AddBone("root", -1);
    f.footL = d.AddBone("footL", f.root, {-0.2f, 0.06f});
    f.footR = d.AddBone("footR", f.root, {0.2f, 0.06f});
    f.body = d.AddBone("body3", f.root, {0.f, 0.1f});
    // The rest angles 115 and 65 mirror each other about the vertical at 90. The limb picture is
    // shifted 0.22 along the bone, so the arm turns about its shoulder end and not about its
    // middle.
    f.armL = d.AddBone("armL", f.body, {-0.3f, 0.3f}, 115.f);
    f.armR = d.AddBone("armR", f.body, {0.3f, 0.3f}, 65.f);
    f.head = d.AddBone("head", f.body, {0.f, 0.45f});
    f.eyeL = d.AddBone("eyeL", f.head, {-0.12f, 0.07f});
    f.eyeR = d.AddBone("eyeR", f.head, {0.12f, 0.07f});
    f.ball = d.AddBone("ball", f.root, {0.f, ballHeight});
    // The slots are listed from back to front: feet and arms, then body, head and eyes.
    d.AddSlot("footL", f.footL, Pic(("char_limb_" + skin).c_str(), {0.f, 0.f}, {0.3f, 0.16f}));
    d.AddSlot("footR", f.footR, Pic(("char_limb_" + skin).c_str(), {0.f, 0.f}, {0.3f, 0.16f}));
    d.AddSlot("armL", f.armL, Pic(("char_limb_" + skin).c_str(), {0.22f, 0.f}, {0.5f, 0.17f}));
    d.AddSlot("armR", f.armR, Pic(("char_limb_" + skin).c_str(), {0.22f, 0.f}, {0.5f, 0.17f}));
    d.AddSlot("body", f.body, Pic(("char_body_" + skin).c_str(), {0.f, 0.2f}, {0.8f, 0.62f}));
    d.AddSlot("head", f.head, Pic(("char_head_" + skin).c_str(), {0.f, 0.05f}, {0.74f, 0.74f}));
    d.AddSlot("eyeL", f.eyeL, Pic("char_eye", {0.f, 0.f}, {0.15f, 0.15f}));
    d.AddSlot("eyeR", f.eyeR, Pic("char_eye", {0.f, 0.f}, {0.15f, 0.15f}));
    return f;
}

// The eyes shut to a tenth of their height in 0.06 s and are open again at 0.12 s. The start must
// leave that much room in the clip: 1.2 ends at 1.32, inside the 1.6 s of Idle_before.
void Blink(SkeletonClip& c, const Figure& f, float at) {
    for (int eye : {f.eyeL, f.eyeR})
        c.Scale(eye, at, {1.f, 1.f})
            .Scale(eye, at + 0.06f, {1.f, 0.1f})
            .Scale(eye, at + 0.12f, {1.f, 1.f});
}

void Bob(SkeletonClip& c, const Figure& f, float length, float amount) {
    c.Translate(f.body, 0.f, {})
        .Translate(f.body, length * 0.5f, {0.f, -amount})
        .Translate(f.body, length, {});
    c.Scale(f.body, 0.f, {1.f, 1.f})
        .Scale(f.body, length * 0.5f, {1.04f, 0.96f})
        .Scale(f.body, length, {1.f, 1.f});
}

// Moves the root, so the whole figure including the held ball leaves the ground. The hop may be
// shorter than its clip: in Idle_mid it lands at 0.5 s of 0.8 s.
void Hop(SkeletonClip& c, const Figure& f, float start, float length, float height) {
    c.Translate(f.root, start, {})
        .Translate(f.root, start + length * 0.5f, {0.f, height})
        .Translate(f.root, start + length, {});
}

// A bone swaying by `degrees` one way and then the other over `length`.
void Sway(SkeletonClip& c, int bone, float length, float degrees) {
    // With a length of 1 s and 12 degrees the bone reaches 12 at 0.25 s and -12 at 0.75 s, and it
    // is back at 0 at both ends.
    c.Rotate(bone, 0.f, 0.f)
        .Rotate(bone, length * 0.25f, degrees)
        .Rotate(bone, length * 0.75f, -degrees)
        .Rotate(bone, length, 0.f);
}

// Both arms raised by `spread` degrees (lowered when negative) at each key's time.
void Arms(SkeletonClip& c, const Figure& f, std::initializer_list<std::pair<float, float>> keys) {
    // Opposite signs keep the arms mirrored: a spread of 30 takes the rest angles 115 and 65 to
    // 145 and 35.
    for (auto [t, spread] : keys) c.Rotate(f.armL, t, spread).Rotate(f.armR, t, -spread);
}

// Within a clip the helpers key different bones or different channels, so they combine without
// overwriting each other. Finish follows the last key of every clip.
void AddMainClips(SkeletonData& d, const Figure& f) {
    SkeletonClip& before = d.AddClip("Idle_before", 1.6f);
    Bob(before, f, 1.6f, 0.02f);
    Blink(before, f, 1.2f);
    before.Finish();

    SkeletonClip& mid = d.AddClip("Idle_mid", 0.8f);
    Hop(mid, f, 0.f, 0.5f, 0.22f);
    Arms(mid, f, {{0.f, 0.f}, {0.25f, 30.f}, {0.8f, 0.f}});
    mid.Finish();

    SkeletonClip& after = d.AddClip("Idle_after", 1.2f);
    Bob(after, f, 1.2f, 0.015f);
    Blink(after, f, 0.9f);
    after.Finish();

    // The aiming pose: far left at a quarter, upright in the middle, far right at three
    // quarters; the held bubble goes with the lean.
    const float L = CharacterArt::kRotateLength;
    // Equal keys at each end hold the full lean over the outer quarters, so only the middle half
    // of the clip changes the pose. At 0.375 L the factor k is 0.5, half the lean to the left.
    SkeletonClip& rotate = d.AddClip("Rotate", L);
    const float lb = CharacterArt::kLeanBody, lh = CharacterArt::kLeanHead;
    for (auto [t, k] :
         {std::pair{0.f, 1.f}, {0.25f * L, 1.f}, {0.5f * L, 0.f}, {0.75f * L, -1.f}, {L, -1.f}}) {
        rotate.Rotate(f.body, t, lb * k).Rotate(f.head, t, lh * k);
        // The ball hangs from the root, so the body's lean does not carry it and it needs its own
        // keys. It shifts 0.3 sideways and, through the absolute value, dips 0.04 on either side.
        rotate.Translate(f.ball, t, {-0.3f * k, -0.04f * std::abs(k)});
    }
    rotate.Finish();

    SkeletonClip& toss = d.AddClip("Throw", 0.7f);
    Arms(toss, f, {{0.f, 0.f}, {0.15f, -25.f}, {0.35f, 45.f}, {0.7f, 0.f}});
    toss.Scale(f.body, 0.f, {1.f, 1.f})
        .Scale(f.body, 0.15f, {1.1f, 0.88f})
        .Scale(f.body, 0.35f, {0.95f, 1.08f})
        .Scale(f.body, 0.7f, {1.f, 1.f});
    toss.Translate(f.ball, 0.f, {})
        .Translate(f.ball, 0.15f, {0.f, -0.08f})
        .Translate(f.ball, 0.44f, {});
    // Fires together with the ball's last key, when it is back at its rest point after the dip.
    // Whoever changes one time must change the other, or the throw starts from a displaced ball.
    toss.Event(0.44f, "throw");
    toss.Finish();

    SkeletonClip& c1 = d.AddClip("Celebrate1", 0.7f);
    Hop(c1, f, 0.f, 0.7f, 0.3f);
    Arms(c1, f, {{0.f, 40.f}, {0.35f, 60.f}, {0.7f, 40.f}});
    c1.Finish();

    SkeletonClip& c2 = d.AddClip("Celebrate2", 1.f);
    Sway(c2, f.body, 1.f, 12.f);
    Sway(c2, f.head, 1.f, -8.f);
    Arms(c2, f, {{0.f, 50.f}, {0.5f, 20.f}, {1.f, 50.f}});
    c2.Finish();

    SkeletonClip& c3 = d.AddClip("Celebrate3", 1.f);
    Hop(c3, f, 0.f, 0.6f, 0.55f);
    // The full turn ends with the landing at 0.6 s. The second key at 360 holds it to the end,
    // where it looks the same as 0.
    c3.Rotate(f.root, 0.f, 0.f).Rotate(f.root, 0.6f, 360.f).Rotate(f.root, 1.f, 360.f);
    Arms(c3, f, {{0.f, 0.f}, {0.3f, 70.f}, {1.f, 40.f}});
    c3.Finish();

    SkeletonClip& c32 = d.AddClip("Celebrate3_2", 0.5f);
    Hop(c32, f, 0.f, 0.5f, 0.12f);
    Arms(c32, f, {{0.f, 40.f}, {0.25f, 55.f}, {0.5f, 40.f}});
    c32.Finish();

    SkeletonClip& c4 = d.AddClip("Celebrate4", 1.2f);
    // Two small side steps: the root rises to 0.1 at each side and touches down in the middle at
    // 0, 0.6 and 1.2 s.
    c4.Translate(f.root, 0.f, {})
        .Translate(f.root, 0.3f, {-0.12f, 0.1f})
        .Translate(f.root, 0.6f, {})
        .Translate(f.root, 0.9f, {0.12f, 0.1f})
        .Translate(f.root, 1.2f, {});
    Sway(c4, f.head, 1.2f, 10.f);
    Arms(c4, f, {{0.f, 20.f}, {0.6f, 65.f}, {1.2f, 20.f}});
    c4.Finish();

    SkeletonClip& fail = d.AddClip("Fail", 1.6f);
    fail.Rotate(f.head, 0.f, 6.f).Rotate(f.head, 0.8f, -6.f).Rotate(f.head, 1.6f, 6.f);
    // Two equal keys hold a value for the whole clip: the head stays 0.08 lower, and below the
    // eyes stay at a quarter of their height and the arms at -60. Only the head's slow shake
    // moves.
    fail.Translate(f.head, 0.f, {0.f, -0.08f}).Translate(f.head, 1.6f, {0.f, -0.08f});
    for (int eye : {f.eyeL, f.eyeR})
        fail.Scale(eye, 0.f, {1.f, 0.25f}).Scale(eye, 1.6f, {1.f, 0.25f});
    Arms(fail, f, {{0.f, -60.f}, {1.6f, -60.f}});
    fail.Finish();
}

// The swapper's Throw has no event and no ball keys, unlike the main character's clip of the same
// name, so nothing can be timed by an event here.
void AddSwapperClips(SkeletonData& d, const Figure& f) {
    SkeletonClip& idle = d.AddClip("Idle", 1.4f);
    Bob(idle, f, 1.4f, 0.02f);
    Blink(idle, f, 1.f);
    idle.Finish();
    SkeletonClip& toss = d.AddClip("Throw", 0.5f);
    Arms(toss, f, {{0.f, 0.f}, {0.2f, -30.f}, {0.35f, 50.f}, {0.5f, 0.f}});
    toss.Finish();
    SkeletonClip& cheer = d.AddClip("Cheer", 0.6f);
    Hop(cheer, f, 0.f, 0.6f, 0.25f);
    Arms(cheer, f, {{0.f, 50.f}, {0.6f, 50.f}});
    cheer.Finish();
    SkeletonClip& cheer2 = d.AddClip("Cheer2", 1.f);
    Sway(cheer2, f.body, 1.f, 10.f);
    Arms(cheer2, f, {{0.f, 60.f}, {1.f, 60.f}});
    cheer2.Finish();
}

}  // namespace

// The pick depends only on the frame count and on `count`: calls within one frame with the same
// count return the same index. A count of 1 or less gives 0, so a caller with no clips must check
// that itself.
int CharacterArt::PickClip(int count) {
    if (count <= 1) return 0;
    // splitmix64 of the tick: neighbouring ticks give unrelated picks.
    std::uint64_t z = static_cast<std::uint64_t>(engine::Time::frameCount()) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The remainder is taken on the unsigned value, so the index lies between 0 and count - 1 and
    // cannot be negative.
    return static_cast<int>(z % static_cast<std::uint64_t>(count));
}

// The picture sizes given here belong to the fixed coordinates in the painters, so the two must be
// changed together.
void CharacterArt::Register() {
    engine::TextureCache& cache = engine::TextureCache::Main();
    for (auto [skin, fur] : {std::pair{"main", kFur}, {"swapper", kFurSwapper}}) {
        const std::string s = skin;
        RegisterPainted("char_body_" + s, 128, 104, PaintBody, fur);
        RegisterPainted("char_head_" + s, 128, 128, PaintHead, fur);
        // Limbs are a little darker than the fur, which sets them off against the body.
        RegisterPainted("char_limb_" + s, 64, 24, PaintLimb, paint::Darker(fur, 0.08f));
    }
    cache.Register("char_eye", {32, 32, PaintEye});
    cache.Register("box_body", {160, 120, PaintBox});
    cache.Register("box_lid", {176, 40, PaintLid});
}

std::shared_ptr<const SkeletonData> CharacterArt::MainCharacter() {
    // A local static is initialised once, on the first call, and the language makes that safe
    // across threads. Later calls return the same skeleton.
    static const std::shared_ptr<const SkeletonData> data = [] {
        auto d = std::make_shared<SkeletonData>("MainChar");
        // The argument is evaluated before the call, so the bones exist by the time the clips key
        // them.
        AddMainClips(*d, BuildFigure(*d, "main", kBallHeight));
        return d;
    }();
    return data;
}

std::shared_ptr<const SkeletonData> CharacterArt::Swapper() {
    static const std::shared_ptr<const SkeletonData> data = [] {
        auto d = std::make_shared<SkeletonData>("Swapper");
        AddSwapperClips(*d, BuildFigure(*d, "swapper", 0.95f));
        return d;
    }();
    return data;
}

std::shared_ptr<const SkeletonData> CharacterArt::AmmoBox() {
    static const std::shared_ptr<const SkeletonData> data = [] {
        auto d = std::make_shared<SkeletonData>("AmmoBox");
        const int root = d->AddBone("root", -1);
        const int box = d->AddBone("box", root, {0.f, 0.f});
        // The lid's bone is its hinge at the box's upper left. The picture is offset by 0.66, half
        // its width of 1.32, so its left edge sits on the bone and a rotation lifts the right
        // side.
        const int lid = d->AddBone("lid", box, {-0.62f, 0.46f});
        d->AddSlot("box", box, Pic("box_body", {0.f, 0.23f}, {1.2f, 0.9f}));
        d->AddSlot("lid", lid, Pic("box_lid", {0.66f, 0.08f}, {1.32f, 0.3f}));
        SkeletonClip& idle = d->AddClip("idle", 1.5f);
        idle.Rotate(lid, 0.f, 0.f).Rotate(lid, 0.75f, 4.f).Rotate(lid, 1.5f, 0.f);
        idle.Finish();
        SkeletonClip& shoot = d->AddClip("shoot", 0.4f);
        // The lid snaps open to 35 degrees in 0.1 s and takes 0.3 s to close. It is a child of the
        // box, so it also follows the squash keyed below.
        shoot.Rotate(lid, 0.f, 0.f).Rotate(lid, 0.1f, 35.f).Rotate(lid, 0.4f, 0.f);
        shoot.Scale(box, 0.f, {1.f, 1.f})
            .Scale(box, 0.1f, {1.08f, 0.9f})
            .Scale(box, 0.25f, {0.96f, 1.05f})
            .Scale(box, 0.4f, {1.f, 1.f});
        shoot.Finish();
        return d;
    }();
    return data;
}

}  // namespace shooter
