#include "processor/PhaseShifters.h"
#include "support/ReferenceFilters.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
// 16X of 44.1 kHz.
constexpr double rate = 705600.0;
constexpr int chunk = 512;
constexpr int crossfadeSamples = 7056;

struct Design
{
    float frequency;
    int shift;
};

// The analog phase as the textbook gives it: a first-order all-pass for 90°, one second-order all-pass (Q 0.7071)
// for 180°, two for 360°, all at the frequency; an independent implementation to compare against.
class ReferencePhase
{
public:
    explicit ReferencePhase (Design design)
        : shift (design.shift),
          firstOrder (std::tan (pi * design.frequency / rate)),
          sections { ReferenceSvf (design.frequency, 1.41421356 / 2.0, rate), ReferenceSvf (design.frequency, 1.41421356 / 2.0, rate) }
    {
        firstOrder = (firstOrder - 1.0) / (firstOrder + 1.0);
    }

    double process (double x)
    {
        if (shift == 0)
        {
            const double y = firstOrder * x + previousInput - firstOrder * previousOutput;
            previousInput = x;
            previousOutput = y;
            return y;
        }

        const double y = x - 2.0 * sections[0].process (x).band;
        return shift == 2 ? y - 2.0 * sections[1].process (y).band : y;
    }

private:
    int shift;
    double firstOrder, previousInput = 0.0, previousOutput = 0.0;
    std::array<ReferenceSvf, 2> sections;
};

std::vector<double> makeNoise (int length)
{
    juce::Random random (17);
    std::vector<double> samples ((size_t) length);
    for (auto& sample : samples)
        sample = 0.5 * (2.0 * random.nextDouble() - 1.0);
    return samples;
}

// Channel 0 of `shifters` over `input`, with the design of each chunk from `designAt` (start sample to design).
template <typename DesignAt>
std::vector<double> run (PhaseShifters& shifters, const std::vector<double>& input, DesignAt designAt)
{
    std::vector<double> output (input.size());

    for (size_t start = 0; start < input.size(); start += chunk)
    {
        const Design design = designAt ((int) start);
        shifters.prepareChunk (design.frequency, design.shift, rate);

        for (size_t i = start; i < std::min (input.size(), start + chunk); ++i)
        {
            output[i] = shifters.processSample (0, input[i]);
            shifters.processSample (1, input[i]);
            shifters.endSample();
        }
    }

    return output;
}

std::vector<double> runReference (Design design, const std::vector<double>& input)
{
    ReferencePhase reference (design);
    std::vector<double> output;
    for (const double x : input)
        output.push_back (reference.process (x));
    return output;
}

int settleSamples (float frequency)
{
    return (int) std::ceil (2.0 / frequency * rate);
}

struct JumpCase
{
    Design from, to;
};

std::string nameOf (const JumpCase& jump)
{
    const char* shifts[] = { "90", "180", "360" };
    return std::string ("From") + shifts[jump.from.shift] + "At" + std::to_string ((int) jump.from.frequency) + "To"
           + shifts[jump.to.shift] + "At" + std::to_string ((int) jump.to.frequency);
}

void PrintTo (const JumpCase& jump, std::ostream* stream)
{
    *stream << nameOf (jump);
}

class PhaseShifterJump : public ::testing::TestWithParam<JumpCase>
{
};
} // namespace

// The old sections play on unchanged while the new ones settle from rest for two periods of their frequency; the
// crossfade then never leaves the span between the two designs' outputs, and the new design is all that is left.
TEST_P (PhaseShifterJump, PlaysTheOldDesignWhileTheNewSettlesThenCrossesOverWithinBoth)
{
    const auto [from, to] = GetParam();
    const int jump = 64 * chunk;
    const int settleEnd = jump + settleSamples (to.frequency);
    const int crossfadeEnd = settleEnd + crossfadeSamples;
    const auto input = makeNoise (crossfadeEnd + settleSamples (to.frequency) * 5);

    PhaseShifters shifters;
    shifters.clear();
    const auto output = run (shifters, input, [&] (int start) { return start < jump ? from : to; });
    const auto old = runReference (from, input);
    const auto settled = runReference (to, input);

    for (int i = 0; i < settleEnd; ++i)
        ASSERT_NEAR (output[(size_t) i], old[(size_t) i], 1.0e-9) << "sample " << i;

    // Sections from rest come within 1 % of sections that always ran after two periods.
    for (int i = settleEnd; i < crossfadeEnd; ++i)
    {
        const auto [lowest, highest] = std::minmax (old[(size_t) i], settled[(size_t) i]);
        ASSERT_GE (output[(size_t) i], lowest - 0.005) << "sample " << i;
        ASSERT_LE (output[(size_t) i], highest + 0.005) << "sample " << i;
    }

    for (size_t i = input.size() - chunk; i < input.size(); ++i)
        ASSERT_NEAR (output[i], settled[i], 1.0e-6) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (PhaseShifters, PhaseShifterJump,
                          ::testing::Values (JumpCase { { 80.0f, 0 }, { 80.0f, 1 } }, JumpCase { { 80.0f, 1 }, { 80.0f, 2 } },
                                             JumpCase { { 1000.0f, 2 }, { 1000.0f, 0 } }, JumpCase { { 1000.0f, 1 }, { 20.0f, 1 } },
                                             JumpCase { { 20.0f, 2 }, { 1000.0f, 2 } }, JumpCase { { 80.0f, 0 }, { 400.0f, 0 } }),
                          [] (const ::testing::TestParamInfo<JumpCase>& info) { return nameOf (info.param); });

// Up to a twelfth of an octave the running sections take the new coefficients with their states, as a sweep
// wants; a wider move is a jump, and the old design plays on.
TEST (PhaseShifters, MovesUpToATwelfthOfAnOctaveGlideWiderOnesCrossFade)
{
    for (const double octaves : { 1.0 / 13.0, -1.0 / 13.0, 1.0 / 11.0, -1.0 / 11.0 })
    {
        SCOPED_TRACE (octaves);
        const float to = (float) (200.0 * std::exp2 (octaves));
        const int jump = 64 * chunk;
        const auto input = makeNoise (jump + chunk);

        PhaseShifters shifters;
        shifters.clear();
        run (shifters, std::vector<double> (input.begin(), input.begin() + jump), [] (int) { return Design { 200.0f, 1 }; });
        const auto statesBefore = shifters.channels[0][0];

        shifters.prepareChunk (to, 1, rate);
        const bool glides = std::abs (octaves) < 1.0 / 12.0;
        EXPECT_EQ (shifters.channels[0][0].z1 == statesBefore.z1, glides);
        EXPECT_EQ (shifters.channels[0][0].z2 == statesBefore.z2, glides);

        const auto old = runReference ({ 200.0f, 1 }, input);
        const double first = shifters.processSample (0, input[(size_t) jump]);
        EXPECT_EQ (std::abs (first - old[(size_t) jump]) < 1.0e-9, ! glides);
    }
}

// A change that arrives while a crossfade runs waits for its end; the design in use then moves on to it.
TEST (PhaseShifters, AChangeDuringACrossfadeWaitsForItsEnd)
{
    const Design first { 1000.0f, 1 }, second { 100.0f, 1 }, third { 100.0f, 2 };
    const int jump = 16 * chunk;
    const int secondJump = jump + 4 * chunk;
    const auto input = makeNoise (secondJump + 256 * chunk);
    const auto designAt = [&] (int start) { return start < jump ? first : start < secondJump ? second : third; };

    PhaseShifters shifters, withoutThird;
    shifters.clear();
    withoutThird.clear();
    const auto output = run (shifters, input, designAt);
    const auto untilSecond = run (withoutThird, input, [&] (int start) { return start < jump ? first : second; });

    const int firstCrossfadeEnd = jump + settleSamples (second.frequency) + crossfadeSamples;
    const int firstChunkAfter = (firstCrossfadeEnd / chunk + 1) * chunk;
    for (int i = 0; i < firstChunkAfter; ++i)
        ASSERT_EQ (output[(size_t) i], untilSecond[(size_t) i]) << "sample " << i;

    const auto settled = runReference (third, input);
    for (size_t i = input.size() - chunk; i < input.size(); ++i)
        ASSERT_NEAR (output[i], settled[i], 1.0e-6) << "sample " << i;
}

// After a clear nothing old is heard to fade from: the new design starts from rest at once.
TEST (PhaseShifters, AfterAClearANewDesignStartsFromRestAtOnce)
{
    const auto input = makeNoise (8 * chunk);
    const Design design { 300.0f, 2 };
    const auto expected = runReference (design, std::vector<double> (input.begin() + 4 * chunk, input.end()));

    PhaseShifters shifters;
    shifters.clear();
    run (shifters, std::vector<double> (input.begin(), input.begin() + 4 * chunk), [] (int) { return Design { 40.0f, 0 }; });
    shifters.clear();

    const auto output = run (shifters, std::vector<double> (input.begin() + 4 * chunk, input.end()), [&] (int) { return design; });

    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR (output[i], expected[i], 1.0e-9) << "sample " << i;
}
