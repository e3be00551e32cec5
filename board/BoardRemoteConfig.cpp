/*
 * Asks the installed source for a key and uses the local default only when there is no answer; a
 * remote zero counts as an answer.
 */
#include "board/BoardRemoteConfig.h"

namespace board {

std::int32_t BoardRemoteConfig::Read(std::string_view key, std::int32_t fallback) {
    if (!intSource) return fallback;
    return intSource(key).value_or(fallback);
}

std::int32_t BoardRemoteConfig::CountBubbleExclamation1() {
    return Read(kCountBubbleExclamation1, kDefaultCountBubbleExclamation1);
}

std::int32_t BoardRemoteConfig::CountBubbleExclamation2() {
    return Read(kCountBubbleExclamation2, kDefaultCountBubbleExclamation2);
}

}  // namespace board
