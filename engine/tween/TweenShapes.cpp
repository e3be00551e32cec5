/*
 * Works out the positions behind jumps, paths and shakes, mostly in two stages: a setup function
 * fills tables that the caller owns, and a sampler reads them for every applied value. PreparePath
 * has to run before PathPoint, with the same vectors and resolution, and MakeShake before
 * ShakeOffset. Both samplers binary-search a cumulative table for the interval that holds the
 * requested fraction, then place the point inside it. Jumps need no table.
 */
#include "engine/tween/TweenShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {
namespace {

// Exact at both ends, unlike a + (b - a) * t.
Vector2 Mix(Vector2 a, Vector2 b, float t) {
    return a * (1.f - t) + b * t;
}

// Passes through p1 at u = 0 and p2 at u = 1, where the other terms cancel; p0 and p3 only bend
// the curve in between.
Vector2 CatmullRom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return ((p1 * 2.f) + (p2 - p0) * u + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * u2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * u3) *
           0.5f;
}

// Derivative of CatmullRom with respect to u.
Vector2 CatmullRomVelocity(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float u) {
    return ((p2 - p0) + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * (2.f * u) +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * (3.f * u * u)) *
           0.5f;
}

}  // namespace

Vector2 JumpPoint(Vector2 from, Vector2 to, float power, int jumps, float e) {
    // With 2 jumps, e = 0.25 gives hops = 0.5 and f = 0.5, where 4f(1 - f) is 1 and the arc stands
    // at its full `power`. At e = 1 `hops` is whole, so f is 0 and the landing gets no extra
    // height.
    const float hops = e * static_cast<float>(std::max(jumps, 1));
    const float f = hops - std::floor(hops);
    Vector2 p = Mix(from, to, e);
    p.y += 4.f * power * f * (1.f - f);
    return p;
}

void PreparePath(std::vector<Vector2>& points, Vector2 start, int resolution,
                 std::vector<float>& lengths) {
    // Needs at least one waypoint, that is four points for one segment; the subtraction is
    // unsigned and would wrap on fewer than three.
    const std::size_t segments = points.size() - 3;
    points[1] = start;
    // Mirrored phantom ends make the path leave the start and reach the last
    // waypoint heading straight along the first and last segments.
    points[0] = points[1] * 2.f - points[2];
    points[segments + 2] = points[segments + 1] * 2.f - points[segments];
    const auto res = static_cast<std::size_t>(resolution);
    // Neighbouring segments share their boundary sample: 2 segments at resolution 10 take 21
    // entries, and entry 10 is the first waypoint.
    lengths.resize(segments * res + 1);
    lengths[0] = 0.f;
    Vector2 prev = points[1];
    for (std::size_t k = 0; k < segments; ++k)
        for (std::size_t j = 1; j <= res; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(res);
            const Vector2 q = CatmullRom(points[k], points[k + 1], points[k + 2], points[k + 3], u);
            const std::size_t i = k * res + j;
            lengths[i] = lengths[i - 1] + Vector2::Distance(prev, q);
            prev = q;
        }
}

Vector2 PathPoint(std::span<const Vector2> points, std::span<const float> lengths, int resolution,
                  float e) {
    const std::size_t segments = points.size() - 3;
    const float total = lengths.back();
    // Returning the control points themselves keeps both ends free of rounding. Fractions outside
    // 0..1 are held at the ends, and a path of no length never reaches the division by its
    // lengths.
    if (e >= 1.f) return points[segments + 1];
    if (e <= 0.f || total <= 0.f) return points[1];
    const float d = e * total;
    // The first entry beyond d gives i >= 1, because lengths[0] is 0 and d is positive. At
    // resolution 10, i = 13 means segment k = 1, starting from u0 = 0.2.
    const auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
    if (it == lengths.end()) return points[segments + 1];
    const auto i = static_cast<std::size_t>(it - lengths.begin());
    const float a = lengths[i - 1], b = lengths[i];
    const auto res = static_cast<std::size_t>(resolution);
    const std::size_t k = (i - 1) / res;
    const Vector2 p0 = points[k], p1 = points[k + 1], p2 = points[k + 2], p3 = points[k + 3];
    const float h = 1.f / static_cast<float>(res);
    const float u0 = static_cast<float>((i - 1) % res) * h;
    // Within one sample step the speed is taken to change linearly between its
    // ends, scaled to the measured length: far steadier than a linear guess of u.
    const float s0 = CatmullRomVelocity(p0, p1, p2, p3, u0).magnitude() * h;
    const float s1 = CatmullRomVelocity(p0, p1, p2, p3, u0 + h).magnitude() * h;
    const float gap = d - a, mean = 0.5f * (s0 + s1);
    float t = b > a ? gap / (b - a) : 0.f;
    if (mean > 1e-12f) {
        // Solves lin * t + quad * t * t = gap, scaled so that t = 1 covers exactly b - a. This
        // form of the root never divides by `quad`, which is 0 at constant speed. With s0 = 1, s1
        // = 3, b - a = 2 and gap = 0.75, lin and quad are 1, root is 2 and t = 0.5.
        const float scale = (b - a) / mean;
        const float lin = scale * s0, quad = 0.5f * scale * (s1 - s0);
        const float root = std::sqrt(std::max(lin * lin + 4.f * quad * gap, 0.f));
        if (lin + root > 1e-12f) t = std::clamp(2.f * gap / (lin + root), 0.f, 1.f);
    }
    return CatmullRom(p0, p1, p2, p3, u0 + t * h);
}

void MakeShake(float duration, float strength, int vibrato, float randomness, bool fadeOut,
               std::vector<Vector2>& offsets, std::vector<float>& ends) {
    const float hopsWanted = static_cast<float>(vibrato) * duration;
    // At least two hops, since the last one only returns to zero and a single hop would show no
    // movement.
    const int hops = hopsWanted >= 2.f ? static_cast<int>(std::min(hopsWanted, 1000.f)) : 2;
    const auto n = static_cast<std::size_t>(hops);
    offsets.resize(n);
    ends.resize(n);
    float sum = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        // With fadeOut and 4 hops the weights are 0.25, 0.5, 0.75 and 1, so the ends become 0.1,
        // 0.3, 0.6 and 1: later hops take longer.
        ends[i] = fadeOut ? static_cast<float>(i + 1) / static_cast<float>(n) : 1.f;
        sum += ends[i];
    }
    float acc = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        acc += ends[i] / sum;
        ends[i] = acc;
    }
    // The running sum may round to just under 1; the last hop has to end at exactly 1.
    ends[n - 1] = 1.f;

    float magnitude = strength;
    const float decay = strength / static_cast<float>(n);
    // A shake is only seen: its draws come from the second sequence, so that shaking
    // the view leaves the game's own numbers (the queue's colours) as they were.
    float angle = Random::RangeApart(0.f, 360.f);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (i > 0) angle = angle - 180.f + Random::RangeApart(-randomness, randomness);
        offsets[i] = Vector2{magnitude, 0.f}.Rotated(angle);
        if (fadeOut) magnitude -= decay;
    }
    offsets[n - 1] = {};
}

Vector2 ShakeOffset(std::span<const Vector2> offsets, std::span<const float> ends, Ease ease,
                    float p) {
    if (p >= 1.f) return offsets.back();
    if (p <= 0.f) return {};
    // With ends 0.1, 0.3, 0.6 and 1, p = 0.2 falls in hop 1, halfway from offsets[0] to offsets[1]
    // before easing. Hop 0 starts from zero.
    const auto it = std::upper_bound(ends.begin(), ends.end(), p);
    if (it == ends.end()) return offsets.back();
    const auto i = static_cast<std::size_t>(it - ends.begin());
    const float begin = i ? ends[i - 1] : 0.f;
    const Vector2 prev = i ? offsets[i - 1] : Vector2{};
    const float local = ends[i] > begin ? (p - begin) / (ends[i] - begin) : 1.f;
    return Mix(prev, offsets[i], Evaluate(ease, local));
}

}  // namespace engine
