/*
 * Assembles a small figure in memory, without a JSON file. Bones come first because slots, skin
 * and clips refer to earlier additions by index or name. Each clip's Finish runs before the next
 * clip is added, so its reference is no longer needed by then.
 */
#include "engine/skeleton/DemoSkeleton.h"

namespace engine {

std::shared_ptr<SkeletonData> DemoSkeleton::Build() {
    auto d = std::make_shared<SkeletonData>("demo");
    const int root = d->AddBone("root", -1);
    const int body = d->AddBone("body", root, {0, 1});
    const int head = d->AddBone("head", body, {0, 1});
    const int arm = d->AddBone("arm", body, {0.5f, 0.5f});
    const int hand = d->AddBone("hand", arm, {1, 0});
    const int ball = d->AddBone("ball", hand, {0.25f, 0});

    d->AddSlot("body", body, {"demo_body", {0, 0.1f}, 0, {1, 1.4f}, {0.3f, 0.5f, 0.9f, 1}});
    d->AddSlot("head", head, {"demo_head", {0, 0.3f}, 0, {0.8f, 0.8f}, {1, 0.85f, 0.7f, 1}});
    d->AddSlot("arm", arm, {"demo_arm", {0.5f, 0}, 0, {1, 0.25f}, {0.3f, 0.5f, 0.9f, 1}});
    d->AddSlot("ball", ball, {"bubble", {0, 0}, 0, {0.5f, 0.5f}, Color::White()});

    // SetSkin swaps the whole attachment, so the red body repeats the offset and size and differs
    // in colour alone.
    Skin red{"red", {{"body", {"demo_body", {0, 0.1f}, 0, {1, 1.4f}, {0.9f, 0.2f, 0.2f, 1}}}}};
    d->skins.push_back(red);

    SkeletonClip& idle = d->AddClip("Idle", 1.f);
    idle.Rotate(body, 0.f, 0.f).Rotate(body, 0.5f, 5.f).Rotate(body, 1.f, 0.f);
    idle.Scale(head, 0.f, {1, 1}).Scale(head, 0.5f, {1.05f, 0.95f}).Scale(head, 1.f, {1, 1});
    idle.Finish();

    SkeletonClip& wave = d->AddClip("Wave", 0.6f);
    wave.Rotate(arm, 0.f, 0.f).Rotate(arm, 0.3f, 90.f).Rotate(arm, 0.6f, 0.f);
    wave.Event(0.3f, "wave");
    wave.Finish();

    SkeletonClip& jump = d->AddClip("Jump", 0.8f);
    jump.Translate(root, 0.f, {0, 0}).Translate(root, 0.4f, {0, 2}).Translate(root, 0.8f, {0, 0});
    // A key's curve rules the span after it: the head turns linearly to -30 (-15 at 0.2 s), holds
    // there, and snaps to 0 at 0.8 s.
    jump.Rotate(head, 0.f, 0.f)
        .Rotate(head, 0.4f, -30.f, KeyCurve::Stepped)
        .Rotate(head, 0.8f, 0.f);
    jump.Finish();
    return d;
}

}  // namespace engine
