// BoardRemoteConfig: the remote-configuration values the board reads, with the local
// defaults that hold until remote configuration answers (or when it never does).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace board {

struct BoardRemoteConfig {
    static constexpr const char* kCountBubbleExclamation1 = "count_bubble_exclamation_1";
    static constexpr const char* kCountBubbleExclamation2 = "count_bubble_exclamation_2";
    static constexpr std::int32_t kDefaultCountBubbleExclamation1 = 6;
    static constexpr std::int32_t kDefaultCountBubbleExclamation2 = 12;

    /// Answers a remote integer by key, or nothing when it has none; remote configuration
    /// installs it. Unset, every value is its local default.
    static inline std::function<std::optional<std::int32_t>(std::string_view key)> intSource;

    /// Bubbles one shot must clear to start the cheer.
    static std::int32_t CountBubbleExclamation1();
    /// From this many the cheer also shows its banner and plays the louder sound.
    static std::int32_t CountBubbleExclamation2();

private:
    static std::int32_t Read(std::string_view key, std::int32_t fallback);
};

}  // namespace board
