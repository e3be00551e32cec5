/*
 * Records tick and draw costs in two rings that share one write position, and turns them into a
 * text summary and a bar chart. Record may run while the overlay is hidden, so the history is
 * already there when it is shown. Draw works from the top down: background, text, columns, then
 * the frame line, each placed from the size of the rendered text.
 */
#include "engine/platform/FrameTimeOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/RenderTarget.h"

namespace engine {

void FrameTimes::Add(float tickMs, float drawMs) {
    ticks_[next_] = tickMs;
    draws_[next_] = drawMs;
    // Once the ring is full, the next write replaces the oldest frame, and count_ stays at
    // kFrames.
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
}

// Nearest-rank percentile, taken on a copy because nth_element reorders its input. With 180
// frames, 0.99 gives ceil(178.2) = 179, so index 178, the second largest value. The lower clamp
// makes fraction 0 pick the smallest instead of wrapping below index 0.
float FrameTimes::Percentile(const Ring& ring, float fraction) const {
    if (count_ == 0) return 0.f;
    Ring sorted;
    for (std::size_t i = 0; i < count_; ++i) sorted[i] = Ago(ring, i);
    const auto rank = static_cast<std::size_t>(
        std::ceil(std::clamp(fraction, 0.f, 1.f) * static_cast<float>(count_)));
    const std::size_t k = std::clamp<std::size_t>(rank, 1, count_) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k),
                     sorted.begin() + static_cast<std::ptrdiff_t>(count_));
    return sorted[k];
}

void FrameTimeOverlay::Record(float tickMs, float drawMs) {
    times_.Add(tickMs, drawMs);
}

std::string FrameTimeOverlay::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line,
                  "tick %5.2f ms  p50 %5.2f  p99 %5.2f\ndraw %5.2f ms  p50 %5.2f  p99 %5.2f",
                  times_.lastTick(), times_.TickPercentile(0.5f), times_.TickPercentile(0.99f),
                  times_.lastDraw(), times_.DrawPercentile(0.5f), times_.DrawPercentile(0.99f));
    return line;
}

void FrameTimeOverlay::Draw(RenderTarget& target) {
    if (!shown_) return;
    // The text is rendered again four times a second, not every frame.
    if (sinceText_-- <= 0) {
        text_.Update(Summary(), FontStyle::Normal, 14, 0, 0, TextAnchor::UpperLeft);
        // Counts drawn frames, not time: after a refresh, 15 draws reuse the text and the 16th
        // renders it again.
        sinceText_ = 15;
    }
    const Vector2 size = text_.pixelSize();
    const float barsHeight = 40.f;
    const float width = std::max(size.x, static_cast<float>(FrameTimes::kFrames)) + 12.f;
    target.DrawRect(nullptr, {}, {4.f, 4.f, width, size.y + barsHeight + 16.f},
                    {0.f, 0.f, 0.f, 0.65f}, false, false);
    target.DrawRect(&text_.fill(), {0.f, 0.f, size.x, size.y}, {10.f, 8.f, size.x, size.y},
                    Color::White(), false, false);
    // One column per frame, newest on the right: tick cost in orange, draw cost above it
    // in blue, 1 pixel per 0.5 ms; the line marks a whole 60 Hz frame (16.7 ms).
    const float base = 12.f + size.y + barsHeight;
    const float scale = 2.f;
    for (std::size_t i = 0; i < times_.count(); ++i) {
        const float x = 10.f + static_cast<float>(FrameTimes::kFrames - 1 - i);
        const float tick = std::min(times_.TickAgo(i) * scale, barsHeight);
        // The draw bar gets only the height the tick bar leaves, so a column stays within 40
        // pixels: 12 ms of tick takes 24, and 10 ms of draw is cut from 20 to 16.
        const float draw = std::min(times_.DrawAgo(i) * scale, barsHeight - tick);
        target.DrawRect(nullptr, {}, {x, base - tick, 1.f, tick}, {1.f, 0.6f, 0.1f, 1.f}, false,
                        false);
        target.DrawRect(nullptr, {}, {x, base - tick - draw, 1.f, draw}, {0.3f, 0.6f, 1.f, 1.f},
                        false, false);
    }
    target.DrawRect(nullptr, {}, {10.f, base - std::min(16.7f * scale, barsHeight), 180.f, 1.f},
                    {1.f, 1.f, 1.f, 0.5f}, false, false);
}

}  // namespace engine
