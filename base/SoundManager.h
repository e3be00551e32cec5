// SoundManager: the one persistent player of the game's music and sound effects.
// Each TypeAudio entry has its own voice; rapid repeats of an effect overlap on ten
// spare voices at a slightly raised pitch. Music (looping entries) and sound effects
// can each be muted; the choice is stored in the player data.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "base/AudioTableData.h"
#include "base/TypeAudio.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class AudioSource;
}

namespace base {

class SoundManager : public engine::Behaviour {
public:
    enum class State { On = 0, Off = 1 };
    static constexpr int kSpareVoices = 10;
    static constexpr float kSparePitchMin = 0.1f;
    static constexpr float kSparePitchMax = 0.3f;

    /// `audioData` must outlive the manager; null means the game's table
    /// (AudioTableData::Game(), synthesised on first use).
    explicit SoundManager(const AudioTableData* audioData = nullptr);
    ~SoundManager() override;

    /// The one instance; a later copy destroys itself.
    static SoundManager* Instance;
    /// A run that plays no sound at all (the simulation mode): the manager reads no sound
    /// table and makes no voice, and every call is silent.
    static inline bool soundless = false;

    /// Starts a track from the start, or plays an effect (on a spare voice if its own
    /// voice is busy; dropped when all spares are busy too).
    void PlaySound(TypeAudio type);
    void StopSound(TypeAudio type);
    bool IsPlaying(TypeAudio type) const;
    static bool IsBGMusic(TypeAudio type) { return static_cast<std::int32_t>(type) < 4; }
    void PlayBgMusic();
    void StopBgMusic();
    /// One of the three throw sounds, drawn uniformly.
    void PlayThrowSound();
    /// Fades the win track in (0.5 to 1.0 over 1 s) unless music is off.
    void PlayBGWin();

    void SetSoundOn();
    void SetSoundOff();
    void SetMusicOn();
    void SetMusicOff();

    State music = State::On;
    State sound = State::On;

    /// The entry's own voice (null for a type without a record).
    engine::AudioSource* Voice(TypeAudio type) const;
    int FreeSpareCount() const { return static_cast<int>(listFxSourcesFree.size()); }
    int BusySpareCount() const { return static_cast<int>(listFxSourcesBusy.size()); }
    /// The spare voices, in creation order.
    const std::vector<engine::AudioSource*>& spareVoices() const { return additionSoundFxSources; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    const AudioTableData* audioData = nullptr;
    std::vector<InputAudio> listInputAudio;
    std::vector<engine::AudioSource*> additionSoundFxSources;
    std::vector<engine::AudioSource*> listFxSourcesFree;
    std::vector<engine::AudioSource*> listFxSourcesBusy;
    std::map<TypeAudio, engine::AudioSource*> audioDict;

private:
    struct BusySpare {
        engine::AudioSource* source;
        double freeAt;
    };
    engine::Routine FadeInWin();
    void SetGroupVolume(bool looping, bool on);
    const InputAudio* Record(TypeAudio type) const;
    float Draw();

    std::array<const InputAudio*, kTypeAudioCount> records_{};
    std::vector<BusySpare> busyUntil_;
    engine::RoutineHandle winFade_;
    bool duplicate_ = false;
    std::uint32_t draw_ = 0x9E3779B9u;
};

/// Plays `type` through the one sound manager; nothing when there is none (a bare board).
void PlaySound(TypeAudio type);

}  // namespace base
