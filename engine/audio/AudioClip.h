// AudioClip: a sound as interleaved PCM float samples in -1..1. Clips are immutable
// once made and shared between the voices that play them. A clip may be given as a
// recipe: its length is known at once and its samples are made on first use (the
// audio system has a worker do it, see Prepare), so that a run that plays nothing makes
// none.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    /// `samples` are interleaved frames of `channels` samples each.
    AudioClip(std::string name, std::vector<float> samples, int channels = 1,
              int sampleRate = kDefaultSampleRate);
    /// A clip of `frames` sample frames whose samples `make` produces when first needed
    /// (padded or cut to that length). `make` may run on any thread.
    AudioClip(std::string name, int frames, std::function<std::vector<float>()> make,
              int channels = 1, int sampleRate = kDefaultSampleRate);
    /// Converts 16-bit samples to floats.
    static std::shared_ptr<const AudioClip> FromInt16(std::string name,
                                                      std::span<const std::int16_t> samples,
                                                      int channels = 1,
                                                      int sampleRate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Sample frames per second.
    int frequency() const { return sampleRate_; }
    /// Sample frames (one sample per channel each).
    int samples() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return length_; }
    /// The samples, made now if they are not made yet.
    const std::vector<float>& data() const;
    /// Makes the samples if they are not made yet; safe from any thread.
    void Prepare() const { data(); }
    /// True once the samples exist (never blocks).
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    /// Largest absolute sample.
    float peak() const;

private:
    std::string name_;
    mutable std::vector<float> data_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
    int channels_;
    int sampleRate_;
    int frames_;
    float length_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
