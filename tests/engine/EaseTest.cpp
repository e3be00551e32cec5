// Eases: exact ends and the standard closed formulas at interior points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

namespace {
using engine::Ease;
using engine::Evaluate;

// Checks Evaluate from three sides: the clamped ends of the listed eases, values between the ends,
// and the symmetry between an In curve and its Out partner. The constants below feed the expected
// values, which are worked out here in double, so the float results are compared with arithmetic
// that does not come from the engine.
constexpr double kPi = 3.14159265358979323846;
constexpr double kC1 = 1.70158;
// One more than kC1, so that the back curve kC3 * t^3 - kC1 * t^2 ends on 1: at t = 1 it is
// 2.70158 - 1.70158.
constexpr double kC3 = kC1 + 1.0;

// Written out by hand: an ease missing from this list gets no check of its ends.
const std::vector<Ease> kAll = {Ease::Linear,   Ease::InSine,   Ease::OutSine,   Ease::InOutSine,
                                Ease::InQuad,   Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                                Ease::OutCubic, Ease::OutQuart, Ease::InBack,    Ease::OutBack};

TEST(EaseTest, EveryEaseIsExactAtBothEnds) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // Exact equality, so an end such as 0.9999999 fails. Times outside 0 to 1 must clamp to
        // the nearer end, also for the back curves, which leave that range in between.
        EXPECT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.f), 1.f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
    }
}

TEST(EaseTest, InteriorPointsFollowTheStandardFormulas) {
    struct Case {
        Ease ease;
        double t;
        double expected;
    };
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3, 0.3},
        {Ease::InSine, 0.25, 1.0 - std::cos(0.25 * kPi / 2.0)},
        {Ease::InSine, 0.5, 1.0 - std::cos(0.5 * kPi / 2.0)},
        {Ease::OutSine, 0.25, std::sin(0.25 * kPi / 2.0)},
        {Ease::InOutSine, 0.25, -(std::cos(kPi * 0.25) - 1.0) / 2.0},
        {Ease::InOutSine, 0.5, 0.5},
        {Ease::InQuad, 0.3, 0.09},
        {Ease::OutQuad, 0.3, 1.0 - 0.7 * 0.7},
        {Ease::InOutQuad, 0.25, 2.0 * 0.25 * 0.25},
        {Ease::InOutQuad, 0.75, 1.0 - std::pow(-2.0 * 0.75 + 2.0, 2.0) / 2.0},
        {Ease::InCubic, 0.4, 0.064},
        {Ease::OutCubic, 0.4, 1.0 - 0.6 * 0.6 * 0.6},
        {Ease::OutQuart, 0.4, 1.0 - std::pow(0.6, 4.0)},
        {Ease::InBack, 0.3, kC3 * 0.027 - kC1 * 0.09},  // dips below zero
        {Ease::InBack, 0.5, kC3 * 0.125 - kC1 * 0.25},
        {Ease::OutBack, 0.5, 1.0 + kC3 * std::pow(-0.5, 3.0) + kC1 * std::pow(-0.5, 2.0)},
        {Ease::OutBack, 0.8, 1.0 + kC3 * std::pow(-0.2, 3.0) + kC1 * std::pow(-0.2, 2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(c.ease)) + " at " +
                     std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, static_cast<float>(c.t)), c.expected, 1e-6);
    }
    // The overshoot must survive, so results may not be clamped to 0..1: InBack at 0.3 is about
    // 0.0729 - 0.1531 = -0.080, and OutBack at 0.8 is about 1.046.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.f);
}

TEST(EaseTest, OutCurvesMirrorTheirInCurves) {
    const std::vector<std::pair<Ease, Ease>> pairs = {{Ease::InSine, Ease::OutSine},
                                                      {Ease::InQuad, Ease::OutQuad},
                                                      {Ease::InCubic, Ease::OutCubic},
                                                      {Ease::InBack, Ease::OutBack}};
    // An Out curve is its In curve turned by half a circle: out(t) = 1 - in(1 - t). For the
    // quadratic pair at t = 0.3, in(0.7) is 0.49 and out is 0.51. The tolerance is wider here
    // because both sides are float results.
    for (auto [in, out] : pairs)
        for (float t = 0.05f; t < 1.f; t += 0.1f) {
            SCOPED_TRACE(static_cast<int>(in));
            EXPECT_NEAR(Evaluate(out, t), 1.f - Evaluate(in, 1.f - t), 1e-5);
        }
}

}  // namespace
