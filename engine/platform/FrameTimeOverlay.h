// FrameTimeOverlay: what each window frame cost, shown over the game. The host records
// the time its ticks took and the time the frame took to draw; the overlay keeps the
// last few seconds of frames and, while shown (F3 toggles it), draws in the top left
// corner the last, median (p50) and 99th-percentile (p99) tick and draw cost, with a
// bar of each of the recent frames. Recording allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/render/TextRaster.h"

namespace engine {

class RenderTarget;

/// Costs of the recent frames, in milliseconds.
class FrameTimes {
public:
    static constexpr std::size_t kFrames = 180;  ///< 3 s at 60 frames per second

    void Add(float tickMs, float drawMs);
    std::size_t count() const { return count_; }
    float lastTick() const { return Last(ticks_); }
    float lastDraw() const { return Last(draws_); }
    /// The value that `fraction` of the recorded frames do not exceed (0.5: the
    /// median, 0.99: p99); 0 with no frames.
    float TickPercentile(float fraction) const { return Percentile(ticks_, fraction); }
    float DrawPercentile(float fraction) const { return Percentile(draws_, fraction); }
    /// Frame `i` back from the newest (0 = newest).
    float TickAgo(std::size_t i) const { return Ago(ticks_, i); }
    float DrawAgo(std::size_t i) const { return Ago(draws_, i); }

private:
    using Ring = std::array<float, kFrames>;
    float Last(const Ring& ring) const { return count_ ? Ago(ring, 0) : 0.f; }
    float Ago(const Ring& ring, std::size_t i) const {
        return i < count_ ? ring[(next_ + kFrames - 1 - i) % kFrames] : 0.f;
    }
    float Percentile(const Ring& ring, float fraction) const;

    Ring ticks_{};
    Ring draws_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

class FrameTimeOverlay {
public:
    void Record(float tickMs, float drawMs);
    void Toggle() { shown_ = !shown_; }
    bool shown() const { return shown_; }
    const FrameTimes& times() const { return times_; }
    /// The lines the overlay shows now.
    std::string Summary() const;
    /// Draws the overlay onto the frame (nothing while hidden).
    void Draw(RenderTarget& target);

private:
    FrameTimes times_;
    bool shown_ = false;
    int sinceText_ = 0;
    TextRaster text_;
};

}  // namespace engine
