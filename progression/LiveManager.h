// LiveManager: the player's five lives and the refill timer. A life comes back every
// five minutes of device-clock time, measured from the stored start of the interval,
// so that the refill goes on while the app is closed. The manager survives scene
// loads; the first one is the one instance and a later copy destroys itself. The
// timer's values are class-wide so that the lives display reads them.
#pragma once

#include <cstdint>

#include "board/LevelParts.h"
#include "engine/runtime/Behaviour.h"

namespace progression {

class LiveManager : public engine::Behaviour {
public:
    static constexpr std::int64_t TICKS_IN_SECONDS = 10'000'000;
    static constexpr std::int64_t TICK_IN_MINUTES = 600'000'000;
    /// The refill runs on every (FRAME_TO_UPDATE + 1)th frame.
    static constexpr int FRAME_TO_UPDATE = 6;
    /// Minutes per life.
    static inline int minutes_to_bonus_live_value = 5;

    static LiveManager* Instance;
    // The timer as last computed, in ticks of 100 ns.
    static inline std::int64_t timeStamp = 0;          ///< start of the current interval
    static inline std::int64_t currentTime = 0;        ///< now
    static inline std::int64_t liveBonus = 0;          ///< whole intervals since timeStamp
    static inline std::int64_t timeLeftBonus = 0;      ///< until the next life
    static inline std::int64_t timeLeftLimitLive = 0;  ///< since timeStamp
    static inline std::int64_t timeUnLimitLive = 0;    ///< unlimited time remaining
    /// The refill runs.
    static inline bool active = true;

    /// Frames counted towards the next check.
    int count = 0;

    /// Ticks per life.
    static std::int64_t RefillInterval();
    /// Takes one life (none while lives are unlimited); losing the first of a full stock
    /// starts the interval.
    static void MinusLive();
    static void SetTimeStamp(std::int64_t timeStamp);
    /// The stored start of the interval; stores the current time first when there is none.
    static std::int64_t GetTimeStamp();
    /// One check of the timer: what every 7th frame runs.
    static void CheckRefill();
    /// Class-wide values back to the start of a run.
    static void ResetState();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool duplicate_ = false;
};

/// The level's lives part: the board takes the life of a quit through it.
class LevelLives : public engine::Behaviour, public board::ILives {
public:
    void MinusLive() override { LiveManager::MinusLive(); }
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace progression
