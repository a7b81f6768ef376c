/*
 * Tests the per-sample lo-fi function against double-precision references. It covers the
 * normalised saturator, the TAPE path that only saturates, and the SAMPLER path with its
 * envelope-driven gain. It also covers the crush, which quantises and holds values on a phase
 * step, and the hiss drawn from juce::Random. makeLofiSettings builds settings from mode, amount
 * and rate. processLofiSample carries envelope, hold phase and held value in a LofiChannelState
 * between calls, so each test feeds its samples in order.
 */
#include "processor/LofiStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr float rate = 88200.0f;

// The SAMPLER function without crushing and hiss, in double.
struct SamplerReference
{
    double drive, bias, levelDrive, attack, release;
    double envelope = 0.0;

    // The envelope follows with attack when the input's magnitude exceeds it and with release
    // otherwise. The gain starts at 0.1*levelDrive+1 when the envelope is zero and falls as the
    // envelope grows. Subtracting tanh(bias) keeps zero at zero, and dividing by sqrt(drive)
    // normalises the output.
    double process (double a)
    {
        const double coefficient = std::abs (a) > envelope ? attack : release;
        envelope = (1.0 - coefficient) * std::abs (a) + coefficient * envelope;
        const double gain = (0.1 * levelDrive + 1.0) / (levelDrive * envelope + 1.0);
        return (std::tanh (gain * a * drive + bias) - std::tanh (bias)) / std::sqrt (drive);
    }
};

// Amount 50 gives a = 0.5: drive 10^0.25 ≈ 1.778, bias 0.025 and levelDrive 1.5. Attack and
// release are one-pole coefficients for 2 ms and 80 ms at 88.2 kHz.
SamplerReference makeSamplerReference (double amount)
{
    const double a = amount / 100.0;
    return { std::pow (10.0, 10.0 * a * 0.05), 0.05 * a, 3.0 * a,
             std::exp (-1.0 / (0.002 * rate)), std::exp (-1.0 / (0.08 * rate)) };
}

// The framework's generator as documented: a 48-bit linear congruence, the top 32 bits scaled to [0, 1).
float nextReferenceFloat (std::uint64_t& seed)
{
    seed = (seed * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
    const float r = static_cast<float> (static_cast<std::uint32_t> (seed >> 16)) / 4294967296.0f;
    // Float division can round up to 1.0, so that case is replaced by a value just below one,
    // keeping the range [0, 1).
    return r < 1.0f ? r : 0.99999988f;
}
} // namespace

TEST (LofiSample, SaturatorMapsZeroToZeroAndNormalisesByTheDrive)
{
    // Zero stays zero for any drive and bias because tanh(bias) is subtracted.
    for (const float drive : { 1.0f, 2.5f, 7.9432823f })
        for (const float bias : { 0.0f, 0.05f, 0.15f, -0.3f })
            EXPECT_EQ (saturateNormalised (0.0f, drive, bias), 0.0f);

    EXPECT_NEAR (saturateNormalised (0.5f, 4.0f, 0.1f), (std::tanh (2.1) - std::tanh (0.1)) / 2.0, 1.0e-6);
    EXPECT_NEAR (saturateNormalised (-0.02f, 1.0f, 0.0f), std::tanh (-0.02), 1.0e-8);
}

TEST (LofiSample, TapeSaturatesAndLeavesEnvelopeHoldAndRandomAlone)
{
    // TAPE at amount 100 saturates with drive 7.9432823 and bias 0.15. It must leave the hold
    // phase, held value, envelope and the generator's seed untouched.
    const auto settings = makeLofiSettings (2, 100.0f, rate);
    LofiChannelState state { 0.3f, -0.2f, 0.7f };
    juce::Random random (1234);

    for (const float a : { 0.0f, 0.4f, -0.9f, 1.7f })
    {
        const double expected = (std::tanh (a * 7.9432823 + 0.15) - std::tanh (0.15)) / std::sqrt (7.9432823);
        EXPECT_NEAR (processLofiSample (state, settings, random, a), expected, 2.0e-6) << a;
    }

    EXPECT_EQ (state.holdPhase, 0.3f);
    EXPECT_EQ (state.heldValue, -0.2f);
    EXPECT_EQ (state.envelope, 0.7f);
    EXPECT_EQ (random.getSeed(), 1234);
}

TEST (LofiSample, SamplerFollowsItsEnvelopeDrivenSaturator)
{
    auto settings = makeLofiSettings (1, 50.0f, rate);
    auto reference = makeSamplerReference (50.0);
    LofiChannelState state;
    juce::Random random (1);

    // A loud burst then silence: the envelope rises with 2 ms and falls with 80 ms.
    for (int i = 0; i < 4000; ++i)
    {
        // A burst at 0.8 for 1000 samples, then 0.01, exercises both attack and release.
        const float a = i < 1000 ? 0.8f * std::sin (0.05f * (float) i) : 0.01f;
        const double expected = reference.process (a);
        ASSERT_NEAR (processLofiSample (state, settings, random, a), expected, 1.0e-5) << i;
        ASSERT_NEAR (state.envelope, reference.envelope, 1.0e-5) << i;
    }

    // SAMPLER at amount 50 neither advances the hold phase nor draws from the generator.
    EXPECT_EQ (state.holdPhase, 0.0f);
    EXPECT_EQ (random.getSeed(), 1);
}

TEST (LofiSample, SamplerCrushQuantisesToTheStepGridAndHolds)
{
    auto settings = makeLofiSettings (1, 100.0f, rate);
    // Hiss is off so the output is the quantised, held value alone.
    settings.hiss = 0.0f;
    auto reference = makeSamplerReference (100.0);
    LofiChannelState state;
    juce::Random random (1);

    // holdStep 0.275: a new value is taken at samples 3, 7, 10, 14, ... and held in between.
    double held = 0.0;
    double phase = 0.0;

    for (int i = 0; i < 35; ++i)
    {
        const float a = 0.3f + 0.01f * (float) i;
        const double quantised = std::round (2048.0 * reference.process (a)) / 2048.0;
        // The phase runs 0.275, 0.55, 0.825, then 1.1 at index 3, which takes a new value and
        // leaves 0.1.
        phase += 0.275;

        if (phase >= 1.0)
        {
            held = quantised;
            phase -= 1.0;
        }

        const float y = processLofiSample (state, settings, random, a);
        EXPECT_EQ (y * 2048.0f, std::round (y * 2048.0f)) << i;
        EXPECT_EQ (y, static_cast<float> (held)) << i;
    }

    // Between steps an input of zero still yields the last held value.
    EXPECT_EQ (processLofiSample (state, settings, random, 0.0f), static_cast<float> (held));
}

TEST (LofiSample, PartialCrushBlendsTowardTheHeldValue)
{
    auto settings = makeLofiSettings (1, 40.0f, rate);
    // Crush 0.25 blends the held value with the current quantised value. Hold step 0.5 leaves the
    // phase at 0.5 with a held value of 0 after the first sample, giving q1 times 0.75. The second
    // sample reaches 1.0, takes q2 and resets the phase.
    settings.crush = 0.25f;
    settings.steps = 64.0f;
    settings.holdStep = 0.5f;
    auto reference = makeSamplerReference (40.0);
    LofiChannelState state;
    juce::Random random (1);

    const float first = processLofiSample (state, settings, random, 0.5f);
    const double q1 = std::round (64.0 * reference.process (0.5)) / 64.0;
    EXPECT_NEAR (first, q1 * 0.75, 1.0e-7);

    const float second = processLofiSample (state, settings, random, 0.6f);
    const double q2 = std::round (64.0 * reference.process (0.6)) / 64.0;
    EXPECT_NEAR (second, q2, 1.0e-7);
    EXPECT_EQ (state.heldValue, static_cast<float> (q2));
    EXPECT_EQ (state.holdPhase, 0.0f);
}

TEST (LofiSample, HissDrawsFromTheFrameworkGenerator)
{
    const auto settings = makeLofiSettings (1, 100.0f, rate);
    auto quiet = settings;
    quiet.hiss = 0.0f;

    // Both states take the same inputs at amount 100 and share one generator. The final seed check
    // shows one draw per step across both calls, so the call with hiss zero draws nothing.
    LofiChannelState noisyState, quietState;
    juce::Random random (987654321);
    juce::Random sameSeed (987654321);
    std::uint64_t referenceSeed = 987654321;
    std::vector<float> inputs { 0.0f, 0.05f, 0.2f, -0.4f, 0.01f, 0.0f, 0.3f };

    for (const float a : inputs)
    {
        const float noisy = processLofiSample (noisyState, settings, random, a);
        const float clean = processLofiSample (quietState, quiet, random, a);
        const float r = sameSeed.nextFloat();
        EXPECT_EQ (r, nextReferenceFloat (referenceSeed));

        // Full hold: both outputs stand on the same held grid apart from the hiss.
        const float amplitude = 0.004f * (4.0f * noisyState.envelope + 0.2f);
        EXPECT_NEAR (noisy - clean, (r - 0.5f) * amplitude, 1.0e-7f) << a;
    }

    EXPECT_EQ (random.getSeed(), sameSeed.getSeed());
}
