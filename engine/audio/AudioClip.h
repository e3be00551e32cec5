// AudioClip: a sound in memory as interleaved PCM float samples in -1..1. Clips
// are immutable once made and shared between the voices that play them.
#pragma once

#include <cstdint>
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
    const std::vector<float>& data() const { return data_; }
    /// Largest absolute sample.
    float peak() const;

private:
    std::string name_;
    std::vector<float> data_;
    int channels_;
    int sampleRate_;
    int frames_;
    float length_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
