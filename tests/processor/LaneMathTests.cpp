#include "processor/LaneMath.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
std::vector<float> spanLinearly (float from, float to, int count)
{
    std::vector<float> values ((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = from + (to - from) * (float) i / (float) (count - 1);
    return values;
}

std::vector<float> spanLogarithmically (double from, double to, int count)
{
    std::vector<float> values ((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = (float) (from * std::pow (to / from, (double) i / (count - 1)));
    return values;
}

struct MathCase
{
    const char* name;
    std::vector<float> inputs;
    std::function<void (const float*, float*, int)> vector;
    std::function<float (float)> library;
    std::int64_t maxUlps;
    float absoluteFloor; // below this size of the result, an absolute error of a few ulps of the floor counts
};

// The largest error of one helper against the C library, on the current target.
std::int64_t worstUlps (const MathCase& c)
{
    std::vector<float> results (c.inputs.size());
    c.vector (c.inputs.data(), results.data(), (int) c.inputs.size());
    std::int64_t worst = 0;

    for (size_t i = 0; i < c.inputs.size(); ++i)
    {
        const float expected = c.library (c.inputs[i]);
        const float floor = std::max (std::abs (expected), c.absoluteFloor);
        const float ulp = std::nextafter (floor, INFINITY) - floor;
        worst = std::max (worst, (std::int64_t) std::ceil (std::abs (results[i] - expected) / ulp));
    }

    return worst;
}

// Every target this build carries and this machine runs, the baseline included.
class EveryTarget : public ::testing::Test
{
protected:
    void TearDown() override { hwy::SetSupportedTargetsForTest (0); }

    template <typename Check>
    void forEachTarget (Check check)
    {
        for (const auto target : hwy::SupportedAndGeneratedTargets())
        {
            hwy::SetSupportedTargetsForTest (target);
            SCOPED_TRACE (getSimdTargetName());
            check();
        }
    }
};
} // namespace

// The inputs span what the chain feeds each helper: powers of silent to very loud bands, gains
// from -200 dB to +60 dB and levels from -120 dB (as exponents of ten), saturator and LOUD drives.
TEST_F (EveryTarget, VectorHelpersStayWithinAFewUlpsOfTheCLibrary)
{
    auto powers = spanLogarithmically (1.0e-15, 1.0e6, 20001);
    powers.push_back (0.0f);

    const MathCase cases[] = {
        { "decibels", powers, computeDecibelsOfPowers, [] (float p) { return 10.0f * std::log10 (p + 1.0e-12f); }, 3, 1.0f },
        { "exp10", spanLinearly (-12.0f, 6.0f, 20001), computeExp10, [] (float x) { return std::pow (10.0f, x); }, 2, 0.0f },
        { "tanh", spanLinearly (-20.0f, 20.0f, 20001), computeTanh, [] (float x) { return std::tanh (x); }, 4, 0.0f },
    };

    forEachTarget ([&]
    {
        for (const auto& c : cases)
            EXPECT_LE (worstUlps (c), c.maxUlps) << c.name;
    });
}

TEST_F (EveryTarget, RoundingSendsHalvesAwayFromZeroLikeTheCLibrary)
{
    auto values = spanLinearly (-40000.0f, 40000.0f, 160001);
    for (const float v : { 0.49999997f, -0.49999997f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 8388607.5f, 16777216.0f, -0.0f })
        values.push_back (v);

    forEachTarget ([&]
    {
        std::vector<float> rounded (values.size());
        computeRoundHalfAwayFromZero (values.data(), rounded.data(), (int) values.size());

        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ (rounded[i], std::round (values[i])) << values[i];
    });
}
