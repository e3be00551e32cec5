// StandIn: what the local stand-ins of outside services share: work handed to the
// main thread after a delay of the host's real clock (as a service's answer arrives
// some time after the request), and random identifiers and tokens drawn from the
// operating system's source, apart from the game's seeded random numbers so that a
// seed still gives the same game.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sdk {

/// Runs `work` on the main thread at the first tick at least `seconds` of real
/// time from now (0: the next tick).
void RunAfter(double seconds, std::function<void()> work);
/// Drops every answer still on its way (a new run of the stand-ins starts clean).
void CancelPendingAnswers();

/// `length` characters drawn uniformly from `alphabet`.
std::string RandomText(std::string_view alphabet, int length);

inline constexpr std::string_view kAlphanumeric =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace sdk
