// PlayerPrefEnum: named stored integers of the service layer; the key is
// "extra_" + the name.
#pragma once

#include <string>
#include <string_view>

namespace services {

enum class PlayerPrefEnum {
    test_device_id = 0,
    cache_consent_admob = 1,
    level_difficulty = 2,
    played = 3
};

constexpr std::string_view NameOf(PlayerPrefEnum value) {
    switch (value) {
        case PlayerPrefEnum::test_device_id:
            return "test_device_id";
        case PlayerPrefEnum::cache_consent_admob:
            return "cache_consent_admob";
        case PlayerPrefEnum::level_difficulty:
            return "level_difficulty";
        case PlayerPrefEnum::played:
            return "played";
    }
    return "";
}

inline std::string KeyOf(PlayerPrefEnum value) {
    return "extra_" + std::string(NameOf(value));
}

}  // namespace services
