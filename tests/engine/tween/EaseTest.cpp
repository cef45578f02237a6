/*
 * Pins down the numeric codes and curve shapes of the easing functions. Evaluate maps progress to
 * an eased value, with two optional shape parameters that the back, elastic and flash curves are
 * tested with. Simple curves are compared with values worked out by hand, while overshooting ones
 * are sampled along their length and judged by their extremes or crossings.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::tween::Ease;
using engine::tween::Evaluate;

// Data stores eases as these numbers, so reordering or inserting enum entries would silently
// select other curves.
TEST(Ease, CodesMatchWhatDataFilesAndPresetsUse) {
    EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
    EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
    EXPECT_EQ(static_cast<int>(Ease::InElastic), 23);
    EXPECT_EQ(static_cast<int>(Ease::InOutElastic), 25);
    EXPECT_EQ(static_cast<int>(Ease::InBack), 26);
    EXPECT_EQ(static_cast<int>(Ease::InOutBack), 28);
    EXPECT_EQ(static_cast<int>(Ease::InBounce), 29);
    EXPECT_EQ(static_cast<int>(Ease::Flash), 32);
    EXPECT_EQ(static_cast<int>(Ease::InOutFlash), 35);
}

TEST(Ease, EveryCurveButFlashStartsAtZeroAndEndsAtOne) {
    // Stops at 31 because the flash codes start at 32, and where those end depends on their count.
    for (int code = 0; code <= 31; ++code) {
        Ease e = static_cast<Ease>(code);
        EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f) << code;
        EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f) << code;
        EXPECT_FLOAT_EQ(Evaluate(e, 2.0f), 1.0f) << code << " clamps above";
        EXPECT_FLOAT_EQ(Evaluate(e, -1.0f), 0.0f) << code << " clamps below";
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The expected values follow from the formulas. InOutQuint at 0.75 is halfway through its
    // second half: 1 - 0.5 * 0.5^5. InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. The sine rows use
    // pi / 4, and OutBounce touches 1 at both listed contact points.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutQuint, 0.75f, 1.0f - 0.5f * 0.03125f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(0.78539816f)},
        {Ease::OutSine, 0.5f, std::sin(0.78539816f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << static_cast<int>(c.ease) << " at " << c.t;
}

namespace {
// Samples 1001 evenly spaced points, both ends included, so the result is close to the true
// minimum but can miss a narrow dip between samples.
float MinOver(Ease e, float k = -1.0f, float p = 0.0f) {
    float m = 1e9f;
    for (int i = 0; i <= 1000; ++i)
        m = std::min(m, Evaluate(e, i / 1000.0f, k, p));
    return m;
}
float MaxOver(Ease e, float k = -1.0f, float p = 0.0f) {
    float m = -1e9f;
    for (int i = 0; i <= 1000; ++i)
        m = std::max(m, Evaluate(e, i / 1000.0f, k, p));
    return m;
}
}  // namespace

TEST(Ease, BackOvershootsByItsParameter) {
    EXPECT_LT(MinOver(Ease::InBack), -0.05f);
    EXPECT_GT(MaxOver(Ease::OutBack), 1.05f);
    EXPECT_GT(MaxOver(Ease::OutBack, 4.0f), MaxOver(Ease::OutBack, 1.0f));
    // The default overshoot (1.70158) dips about 10 % below the start.
    EXPECT_NEAR(MinOver(Ease::InBack), -0.1f, 0.01f);
}

TEST(Ease, ElasticOscillatesWithAmplitudeAndPeriod) {
    EXPECT_GT(MaxOver(Ease::OutElastic), 1.2f);
    EXPECT_GT(MaxOver(Ease::OutElastic, 2.0f), MaxOver(Ease::OutElastic, 1.0f));
    EXPECT_LT(MinOver(Ease::InElastic), -0.1f);
    // A longer period means fewer crossings of the end value.
    auto crossings = [](float period) {
        int n = 0;
        float prev = Evaluate(Ease::OutElastic, 0.0f, 1.0f, period) - 1.0f;
        for (int i = 1; i < 1000; ++i) {
            float v = Evaluate(Ease::OutElastic, i / 1000.0f, 1.0f, period) - 1.0f;
            // Adds one whenever the curve changes side of the end value; a sample exactly on it
            // counts as below.
            n += (v > 0) != (prev > 0);
            prev = v;
        }
        return n;
    };
    EXPECT_GT(crossings(0.1f), crossings(0.5f));
}

TEST(Ease, FlashAlternatesAndItsCountDecidesWhereItEnds) {
    // The third argument counts the swings between 0 and 1. Three swings go up, down, up and end
    // at 1; two end back at 0 with the peak at 0.5.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 1.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 1.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.5f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.0f, 2.0f), 0.0f);
    // Damping pulls the last flash toward the plain progress.
    EXPECT_GT(Evaluate(Ease::Flash, 1.0f, 2.0f, 0.5f), 0.4f);
    for (Ease e : {Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 1.0f, 5.0f), 1.0f) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 0.0f, 5.0f), 0.0f) << static_cast<int>(e);
    }
}
