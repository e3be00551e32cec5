// CharacterArt: the skeletons of the launcher's characters, built by code, with their
// pictures painted by the procedural painter the first time they are shown. The main
// character holds and throws the bubble ("Idle_before", "Idle_mid", "Idle_after",
// "Rotate", "Throw", "Celebrate1".."Celebrate4", "Celebrate3_2", "Fail"); the ammunition
// box shoots the next bubble up ("idle", "shoot"); the optional swapper holds the next
// bubble ("Idle", "Throw", "Cheer", "Cheer2").
#pragma once

#include <memory>

#include "engine/skeleton/SkeletonData.h"

namespace shooter {

struct CharacterArt {
    /// Height of the held bubble's centre above the main character's feet.
    static constexpr float kBallHeight = 1.25f;
    /// Length of "Rotate": the aiming pose is a frame of its middle half.
    static constexpr float kRotateLength = 1.f;
    /// Largest lean of the aiming pose, body and head (degrees).
    static constexpr float kLeanBody = 15.f;
    static constexpr float kLeanHead = 10.f;

    /// Registers the pictures with the main texture cache.
    static void Register();
    /// One of `count` celebrations, evenly. It is taken from the tick count rather than
    /// the game's random numbers, so that a character's choice never changes what the
    /// bubbles do (their kicks are drawn from those numbers); a run still repeats it.
    static int PickClip(int count);
    static std::shared_ptr<const engine::SkeletonData> MainCharacter();
    static std::shared_ptr<const engine::SkeletonData> AmmoBox();
    static std::shared_ptr<const engine::SkeletonData> Swapper();
};

}  // namespace shooter
