/*
 * Plays sounds by looking up a type's record and its own voice, both set up in Awake from a copy
 * of the audio table. An effect whose voice is busy borrows a spare, which moves from the free
 * list to the busy list and comes back in Update once its clip's length has passed. Muting sets
 * volumes to zero rather than stopping voices. The switches are also written to the player data,
 * which Awake reads back.
 */
#include "base/SoundManager.h"
#include "base/SingleInstance.h"

#include <algorithm>

#include "base/PlayerData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace base {

SoundManager* SoundManager::Instance = nullptr;

void PlaySound(TypeAudio type) {
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(type);
}

SoundManager::SoundManager(const AudioTableData* audioData_) : audioData(audioData_) {}

SoundManager::~SoundManager() {
    // The comparison keeps a destroyed duplicate from clearing the pointer to the live instance.
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Awake() {
    if (!ClaimInstance(Instance, this, true)) {
        duplicate_ = true;
        return;
    }
    // The instance is already claimed here, so calls still reach this object; with no voices or
    // records made, Voice and Record return null and PlaySound ends early.
    if (soundless) return;
    if (!audioData) audioData = &AudioTableData::Game();
    listInputAudio = audioData->listInputAudio;
    for (const InputAudio& rec : listInputAudio) {
        auto index = static_cast<std::size_t>(rec.type);
        // The first record of a type keeps the voice, and a type outside the range is skipped, a
        // negative one too because the cast makes it huge. The stored pointers lead into
        // listInputAudio, so that vector must not be resized or reassigned afterwards.
        if (index >= records_.size() || records_[index]) continue;
        records_[index] = &rec;
        auto* voice = gameObject().AddComponent<engine::AudioSource>();
        voice->SetClip(rec.audioClip);
        voice->SetVolume(rec.volume);
        voice->SetLoop(rec.loop);
        audioDict[rec.type] = voice;
    }
    additionSoundFxSources.reserve(kSpareVoices);
    listFxSourcesFree.reserve(kSpareVoices);
    listFxSourcesBusy.reserve(kSpareVoices);
    busyUntil_.reserve(kSpareVoices);
    for (int i = 0; i < kSpareVoices; ++i) {
        auto* voice = gameObject().AddComponent<engine::AudioSource>();
        additionSoundFxSources.push_back(voice);
        listFxSourcesFree.push_back(voice);
    }
    // Any stored value other than 1 counts as off and is written back as 0.
    if (PlayerData::GetSound() == 1)
        SetSoundOn();
    else
        SetSoundOff();
    if (PlayerData::GetMusic() == 1)
        SetMusicOn();
    else
        SetMusicOff();
}

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

const InputAudio* SoundManager::Record(TypeAudio type) const {
    auto index = static_cast<std::size_t>(type);
    return index < records_.size() ? records_[index] : nullptr;
}

engine::AudioSource* SoundManager::Voice(TypeAudio type) const {
    auto it = audioDict.find(type);
    return it == audioDict.end() ? nullptr : it->second;
}

float SoundManager::Draw() {
    // Our own generator: which voice pitch or throw sound plays must not move the
    // game's random sequence.
    draw_ = draw_ * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 - 1 give a value from 0 to 1, with both ends possible.
    return float(draw_ >> 8) / float((1u << 24) - 1u);
}

void SoundManager::PlaySound(TypeAudio type) {
    engine::AudioSource* voice = Voice(type);
    const InputAudio* rec = Record(type);
    if (!voice || !rec) return;
    if (IsBGMusic(type)) {
        voice->Play();
        return;
    }
    if (!voice->isPlaying()) {
        voice->Play();
        return;
    }
    if (listFxSourcesFree.empty()) return;
    engine::AudioSource* spare = listFxSourcesFree.front();
    listFxSourcesFree.erase(listFxSourcesFree.begin());
    spare->SetClip(rec->audioClip);
    spare->SetLoop(false);
    // Copying the own voice's current volume, not the record's, keeps a repeat silent while
    // effects are muted.
    spare->SetVolume(voice->volume());
    spare->SetPitch(1.f + kSparePitchMin + (kSparePitchMax - kSparePitchMin) * Draw());
    spare->Play();
    listFxSourcesBusy.push_back(spare);
    // The spare is held for the clip's plain length, with no allowance for the raised pitch;
    // without a clip it is freed at the next Update.
    float length = rec->audioClip ? rec->audioClip->length() : 0.f;
    busyUntil_.push_back({spare, engine::Time::unscaledTime() + length});
}

void SoundManager::Update() {
    // This is the same unscaled clock as in PlaySound; the small margin keeps rounding from
    // holding a spare for one more tick.
    double now = engine::Time::unscaledTime() + 1e-9;
    for (std::size_t i = 0; i < busyUntil_.size();) {
        if (busyUntil_[i].freeAt <= now) {
            engine::AudioSource* spare = busyUntil_[i].source;
            busyUntil_.erase(busyUntil_.begin() + static_cast<std::ptrdiff_t>(i));
            spare->SetPitch(1.f);
            std::erase(listFxSourcesBusy, spare);
            listFxSourcesFree.push_back(spare);
        } else {
            ++i;
        }
    }
}

void SoundManager::StopSound(TypeAudio type) {
    // Only the type's own voice stops; repeats running on spares play out.
    if (engine::AudioSource* voice = Voice(type); voice && voice->isPlaying()) voice->Stop();
}

bool SoundManager::IsPlaying(TypeAudio type) const {
    engine::AudioSource* voice = Voice(type);
    return voice && voice->isPlaying();
}

void SoundManager::PlayBgMusic() {
    StopSound(TypeAudio::BG_Music);
    PlaySound(TypeAudio::BG_Music);
}

void SoundManager::StopBgMusic() {
    StopSound(TypeAudio::BG_Music);
}

void SoundManager::PlayThrowSound() {
    static constexpr TypeAudio kThrows[] = {TypeAudio::Eff_Throw_1, TypeAudio::Eff_Throw_2,
                                            TypeAudio::Eff_Throw_3};
    // A draw of 0.5 picks index 1; a draw of exactly 1 would give 3, so the result is capped at 2.
    int pick = std::min(2, static_cast<int>(Draw() * 3.f));
    PlaySound(kThrows[pick]);
}

void SoundManager::PlayBGWin() {
    if (PlayerData::GetMusic() <= 0) return;
    engine::AudioSource* voice = Voice(TypeAudio::BG_Win);
    if (!voice) return;
    // Two fades at once would both set the volume, so an earlier one is ended first.
    if (winFade_) StopCoroutine(winFade_);
    voice->SetVolume(0.5f);
    voice->Play();
    winFade_ = StartCoroutine(FadeInWin());
}

engine::Routine SoundManager::FadeInWin() {
    for (int i = 0; i < 5; ++i) {
        co_await engine::WaitForSecondsRealtime{0.2f};
        engine::AudioSource* voice = Voice(TypeAudio::BG_Win);
        if (!voice) co_return;
        // Music switched off during the fade stays silent.
        if (music == State::Off) {
            voice->SetVolume(0.f);
            continue;
        }
        // The steps, 0.2 s apart, give 0.6, 0.7 and so on up to 1.0 at the fifth, whatever volume
        // the record holds.
        voice->SetVolume(std::min(1.f, 0.5f + 0.1f * float(i + 1)));
    }
    winFade_ = {};
}

void SoundManager::SetGroupVolume(bool looping, bool on) {
    for (const InputAudio& rec : listInputAudio) {
        // The group follows the record's loop flag, not IsBGMusic.
        if (rec.loop != looping) continue;
        if (engine::AudioSource* voice = Voice(rec.type)) voice->SetVolume(on ? rec.volume : 0.f);
    }
}

void SoundManager::SetSoundOn() {
    SetGroupVolume(false, true);
    sound = State::On;
    PlayerData::SetSound(1);
}

void SoundManager::SetSoundOff() {
    SetGroupVolume(false, false);
    // Overlapping repeats still sounding go quiet with their group.
    for (engine::AudioSource* spare : listFxSourcesBusy) spare->SetVolume(0.f);
    sound = State::Off;
    PlayerData::SetSound(0);
}

void SoundManager::SetMusicOn() {
    SetGroupVolume(true, true);
    music = State::On;
    PlayerData::SetMusic(1);
}

void SoundManager::SetMusicOff() {
    SetGroupVolume(true, false);
    music = State::Off;
    PlayerData::SetMusic(0);
}

}  // namespace base
