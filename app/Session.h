// The scripted session mode, for outside checks and the tests: the game binary plays a
// script of timed pointer events, waits and key presses from a fresh or a given data
// folder, headless and deterministic for a seed, and prints a JSON transcript of what
// happened: scene changes, popups shown and closed, buttons pressed, levels started and
// ended, advertisements asked for, the lives and stored progress after each. The
// format is described in the README ("The scripted session mode").
#pragma once

#include <cstdio>
#include <string>

namespace app {

struct Options;

/// Runs the script `options.sessionScript`; the transcript goes to `out`, messages to
/// `err`. Exit code 0 when every step was played, 1 when a step failed (the transcript
/// says which and why), 2 for a script that cannot be read (naming the file and field).
int RunSession(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace app
