/*
 * Holds samples that are either given up front or produced by a recipe on first access. Both
 * constructors fix the frame count and length at once; data() then runs the recipe under a
 * once-flag, and ready() turns true only after the samples are stored. The stored sample count is
 * made to equal frames times channels, so readers can index by frame.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      data_(std::move(samples)),
      channels_(std::max(channels, 1)),
      sampleRate_(std::max(sampleRate, 1)) {
    frames_ = static_cast<int>(data_.size() / static_cast<std::size_t>(channels_));
    // Drops a trailing partial frame: 7 stereo samples make 3 frames and keep 6 samples.
    data_.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
    length_ = static_cast<float>(static_cast<double>(frames_) / sampleRate_);
    // Spends the once-flag, so data() returns these samples without entering its lambda.
    std::call_once(made_, [] {});
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int frames, std::function<std::vector<float>()> make,
                     int channels, int sampleRate)
    : name_(std::move(name)),
      make_(std::move(make)),
      channels_(std::max(channels, 1)),
      sampleRate_(std::max(sampleRate, 1)),
      frames_(std::max(frames, 0)) {
    length_ = static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

const std::vector<float>& AudioClip::data() const {
    // Concurrent callers block here until the one running the recipe has finished.
    std::call_once(made_, [this] {
        if (make_) data_ = make_();
        // Releases whatever the recipe captured, since it is not needed again.
        make_ = nullptr;
        data_.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
        // Pairs with the acquire load in ready(): a thread that sees true also sees the finished
        // samples.
        ready_.store(true, std::memory_order_release);
    });
    return data_;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name,
                                                      std::span<const std::int16_t> samples,
                                                      int channels, int sampleRate) {
    std::vector<float> f(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just below 1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        f[i] = static_cast<float>(samples[i]) / 32768.f;
    return std::make_shared<AudioClip>(std::move(name), std::move(f), channels, sampleRate);
}

float AudioClip::peak() const {
    float p = 0.f;
    for (float s : data()) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace engine
