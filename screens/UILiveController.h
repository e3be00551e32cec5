// UILiveController: the lives counter of the map: the number of lives, and beside it
// "Full" or the time to the next life (hours, minutes and seconds while lives are
// unlimited), and the plus button that opens the more-lives popup. It refreshes itself
// on every 7th frame from the lives timer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/Behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace screens {

class UISelectLevelController;

class UILiveController : public engine::Behaviour {
public:
    static constexpr const char* kFullAtStart = "Full";
    static constexpr const char* kFull = "FULL";

    UISelectLevelController* levelSelectCtr = nullptr;
    engine::Text* liveText = nullptr;
    engine::Text* timeLeftText = nullptr;
    engine::Button* addLiveBtn = nullptr;
    int lives = -1;
    int lastLives = 0;
    int count = 0;
    std::int64_t timeLeft = 0;
    std::int64_t lastTime = 0;
    std::int64_t deltaTime = 0;
    bool isUnLimitSet = false;

    /// "mm:ss" of a tick count (minutes may run past 59).
    static std::string MinutesSeconds(std::int64_t ticks);
    /// "hh:mm:ss" of a tick count.
    static std::string HoursMinutesSeconds(std::int64_t ticks);

    void Start() override;
    void Update() override;

private:
    void Refresh();
};

}  // namespace screens
