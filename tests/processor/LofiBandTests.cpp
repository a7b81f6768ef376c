/*
 * Drives the processor's lo-fi stage through its test-access wrapper. Chunk preparation picks a
 * mode and designs the return filter. The band pass then leaves a dry share in the band buffer,
 * writes a processed wet share to its own buffer and marks the band's gain lanes with 1. Each test
 * uses a fresh processor: it sets lofimode and lofiamt, prepares a chunk, fills chosen bands and
 * checks buffers, flags and states against formulas or the scalar processLofiSample.
 */
#include "processor/LofiStage.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
using Access = VX1ProcessorTestAccess;

// computeSvfCoefficients written out for the test: g = tan (pi f / rate), a1 = 1 / ((1/q + g) g + 1).
SvfCoefficients referenceSvf (double rate, double frequency, double q)
{
    // Computed in double and rounded to float per coefficient; EXPECT_FLOAT_EQ's few-ulp tolerance
    // absorbs any difference from the helper.
    const double g = std::tan (3.14159265358979323846 * frequency / rate);
    SvfCoefficients c;
    c.k = static_cast<float> (1.0 / q);
    c.a1 = static_cast<float> (1.0 / ((1.0 / q + g) * g + 1.0));
    c.a2 = static_cast<float> (c.a1 * g);
    c.a3 = static_cast<float> (c.a2 * g);
    return c;
}

void expectCoefficients (const SvfCoefficients& actual, const SvfCoefficients& expected)
{
    EXPECT_FLOAT_EQ (actual.k, expected.k);
    EXPECT_FLOAT_EQ (actual.a1, expected.a1);
    EXPECT_FLOAT_EQ (actual.a2, expected.a2);
    EXPECT_FLOAT_EQ (actual.a3, expected.a3);
}

// Writes a 0.5-amplitude sine into lanes 2 x band and 2 x band + 1. Channel 1 runs at twice
// channel 0's frequency so the lanes differ, and starting at i + 1 keeps the first sample
// non-zero.
void fillBand (VX1Processor& processor, int band, int numSamples)
{
    auto& buffer = Access::bandBuffer (processor);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (2 * band + channel, i, 0.5f * std::sin (0.01f * (float) (i + 1) * (float) (channel + 1)));
}
} // namespace

TEST (LofiChunk, DesignsTheReturnFilterForModeAndAmount)
{
    VX1Processor processor;
    // The expected filters are designed at the processor's oversampled rate.
    const double rate = Access::oversampledRate (processor);
    setParameterValue (processor.parameters, "lofimode", 1.0f);
    setParameterValue (processor.parameters, "lofiamt", 100.0f);

    const auto settings = Access::prepareLofiChunk (processor);
    EXPECT_EQ (settings.mode, 1);
    EXPECT_EQ (settings.steps, 2048.0f);
    EXPECT_NEAR (settings.holdStep * (float) rate, 24255.0f, 0.01f);
    EXPECT_EQ (Access::lofiFilterMode (processor), 1);
    // At full amount, SAMPLER's cutoff is 16000 x 0.28^1 = 4480 Hz and its Q is 0.75 + 0.3 x 1 =
    // 1.05, by the same formulas the next test uses at 99.9 %.
    EXPECT_NEAR (Access::lofiFilterCutoff (processor), 4480.0f, 0.01f);
    expectCoefficients (Access::lofiFilter (processor), referenceSvf (rate, 4480.0, 1.05));

    setParameterValue (processor.parameters, "lofimode", 2.0f);
    EXPECT_EQ (Access::prepareLofiChunk (processor).mode, 2);
    EXPECT_NEAR (Access::lofiFilterCutoff (processor), 5000.0f, 0.01f);
    // TAPE and OFF both design with Q = 1/sqrt(2) in float; OFF's cutoff is fixed at 20 kHz.
    expectCoefficients (Access::lofiFilter (processor), referenceSvf (rate, 5000.0, 0.70710677));

    setParameterValue (processor.parameters, "lofimode", 0.0f);
    EXPECT_EQ (Access::prepareLofiChunk (processor).mode, 0);
    EXPECT_EQ (Access::lofiFilterCutoff (processor), 20000.0f);
    expectCoefficients (Access::lofiFilter (processor), referenceSvf (rate, 20000.0, 0.70710677));
}

TEST (LofiChunk, RedesignsOnlyForACutoffMoveAboveOneHertzOrANewMode)
{
    VX1Processor processor;
    const double rate = Access::oversampledRate (processor);
    setParameterValue (processor.parameters, "lofimode", 1.0f);
    setParameterValue (processor.parameters, "lofiamt", 100.0f);
    Access::prepareLofiChunk (processor);

    // 99.99 % moves the SAMPLER cutoff by 0.57 Hz (and Q a little): the design stays.
    processor.parameterPointers.lofiamt->store (99.99f);
    Access::prepareLofiChunk (processor);
    EXPECT_NEAR (Access::lofiFilterCutoff (processor), 4480.0f, 0.01f);
    expectCoefficients (Access::lofiFilter (processor), referenceSvf (rate, 4480.0, 1.05));

    // 99.9 % moves it by 5.7 Hz.
    processor.parameterPointers.lofiamt->store (99.9f);
    Access::prepareLofiChunk (processor);
    // Past the 1 Hz margin, so the stored cutoff becomes the new value and Q follows the amount
    // too.
    const double moved = 16000.0 * std::pow (0.28, 0.999);
    EXPECT_NEAR (Access::lofiFilterCutoff (processor), moved, 0.01);
    expectCoefficients (Access::lofiFilter (processor), referenceSvf (rate, moved, 0.75 + 0.3 * 0.999));

    // TAPE at 0.001 % sits within 1 Hz of OFF's 20 kHz, yet the new mode redesigns.
    setParameterValue (processor.parameters, "lofimode", 0.0f);
    // OFF is prepared first, so the stored design is mode 0 at 20 kHz before the amount drops and
    // the mode switches to TAPE.
    Access::prepareLofiChunk (processor);
    processor.parameterPointers.lofiamt->store (0.001f);
    setParameterValue (processor.parameters, "lofimode", 2.0f);
    Access::prepareLofiChunk (processor);
    EXPECT_EQ (Access::lofiFilterMode (processor), 2);
    EXPECT_LT (Access::lofiFilterCutoff (processor), 20000.0f);
}

TEST (LofiBand, InactivePassLeavesEverythingAlone)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "lofimode", 1.0f);
    setParameterValue (processor.parameters, "lofiamt", 0.0f);
    // A zero amount leaves the chunk inactive even with a mode chosen. Band 2 (lanes 4 and 5) must
    // then keep its samples, and its wet and gain lanes must stay at 0.
    auto lofi = Access::beginChunk (processor, 64);
    ASSERT_FALSE (lofi.active);
    fillBand (processor, 2, 64);
    const juce::AudioBuffer<float> before (Access::bandBuffer (processor));

    Access::processLofiBand (processor, lofi, 2);

    EXPECT_FALSE (lofi.appliedFlags[2]);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (Access::bandBuffer (processor).getSample (4, i), before.getSample (4, i));
        EXPECT_EQ (Access::lofiWetBuffer (processor).getSample (4, i), 0.0f);
        EXPECT_EQ (Access::lofiGainBuffer (processor).getSample (4, i), 0.0f);
    }
}

TEST (LofiBand, SplitsTheBandIntoDryShareAndSaturatedWetShare)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "lofimode", 2.0f);
    setParameterValue (processor.parameters, "lofiamt", 20.0f);
    constexpr int numSamples = 128;
    auto lofi = Access::beginChunk (processor, numSamples);
    ASSERT_TRUE (lofi.active);
    fillBand (processor, 3, numSamples);
    const juce::AudioBuffer<float> before (Access::bandBuffer (processor));

    Access::processLofiBand (processor, lofi, 3);

    EXPECT_TRUE (lofi.appliedFlags[3]);
    EXPECT_FALSE (lofi.appliedFlags[2]);
    // Band 3 owns lanes 6 and 7. At 20 % TAPE the dry share is 0.2 x input. The wet share is 0.8 x
    // (tanh (a x drive + 0.03) - tanh (0.03)) / sqrt (drive), with drive = 10^(18 x 0.2 x 0.05) =
    // 10^0.18, about 1.51. Subtracting tanh (0.03) keeps zero in at zero out.
    const double drive = std::pow (10.0, 18.0 * 0.2 * 0.05);

    for (int channel = 6; channel < 8; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const float a = before.getSample (channel, i);
            const double wet = 0.8 * (std::tanh (a * drive + 0.03) - std::tanh (0.03)) / std::sqrt (drive);
            EXPECT_NEAR (Access::bandBuffer (processor).getSample (channel, i), 0.2 * a, 1.0e-7);
            EXPECT_NEAR (Access::lofiWetBuffer (processor).getSample (channel, i), wet, 1.0e-6);
            EXPECT_EQ (Access::lofiGainBuffer (processor).getSample (channel, i), 1.0f);
        }

    // Only the processed band's gain lanes are marked; every other band's stay at 0.
    for (int channel = 0; channel < 2 * numBands; ++channel)
    {
        if (channel / 2 == 3)
            continue;

        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (Access::lofiGainBuffer (processor).getSample (channel, i), 0.0f);
    }
}

// The vector pass against processLofiSample, band by band, channel 0 before channel 1: the hiss
// must come from the same draws, the envelope, hold and crush states must end alike. A vector tanh
// a few ulps from the C library's moves y by a few ulps, and could move a crushed sample by a step
// only if it sat on a step's edge, which none of these does.
TEST (LofiBand, PassMatchesTheScalarReferenceInBandOrder)
{
    struct Case
    {
        const char* name;
        float mode, amount;
    };

    const Case cases[] = { { "sampler", 1.0f, 40.0f }, { "sampler crushing", 1.0f, 70.0f }, { "sampler hissing", 1.0f, 100.0f },
                           { "tape", 2.0f, 60.0f } };
    constexpr int numSamples = 100;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VX1Processor processor;
        setParameterValue (processor.parameters, "lofimode", c.mode);
        setParameterValue (processor.parameters, "lofiamt", c.amount);
        auto lofi = Access::beginChunk (processor, numSamples);
        for (const int band : { 1, 3 })
            fillBand (processor, band, numSamples);
        const juce::AudioBuffer<float> before (Access::bandBuffer (processor));

        // Both generators start from seed 42 and the states are copied before the pass, so the
        // scalar replay below starts exactly where the vector pass did.
        Access::lofiRandom (processor).setSeed (42);
        juce::Random expectedRandom (42);
        auto expectedStates = Access::lofiStates (processor);

        // One call over bands 1 and 3 only; band 2 must stay unflagged.
        Access::processLofiBands (processor, lofi, bandLanes (1) | bandLanes (3));

        for (const int band : { 1, 3 })
        {
            EXPECT_TRUE (lofi.appliedFlags[(size_t) band]);

            for (int channel = 0; channel < 2; ++channel)
            {
                const int lane = bandLane (band, channel);
                auto& state = expectedStates[(size_t) band][(size_t) channel];

                for (int i = 0; i < numSamples; ++i)
                {
                    const float a = before.getSample (lane, i);
                    // One generator is shared across bands and channels in this loop order, so the
                    // hiss matches only if the vector pass draws in the same order.
                    const float y = processLofiSample (state, lofi.settings, expectedRandom, a) * lofi.settings.wet;
                    ASSERT_NEAR (Access::lofiWetBuffer (processor).getSample (lane, i), y, 1.0e-6f) << "lane " << lane << ", sample " << i;
                    ASSERT_EQ (Access::bandBuffer (processor).getSample (lane, i), (1.0f - lofi.settings.wet) * a);
                    ASSERT_EQ (Access::lofiGainBuffer (processor).getSample (lane, i), 1.0f);
                }

                const auto& actual = Access::lofiStates (processor)[(size_t) band][(size_t) channel];
                EXPECT_EQ (actual.envelope, state.envelope);
                EXPECT_EQ (actual.holdPhase, state.holdPhase);
                // The held value passes through the vector tanh, so it gets a tolerance; envelope
                // and hold phase must match exactly.
                EXPECT_NEAR (actual.heldValue, state.heldValue, 1.0e-6f);
            }
        }

        EXPECT_FALSE (lofi.appliedFlags[2]);
        // Equal final seeds show both sides made the same number of draws.
        EXPECT_EQ (Access::lofiRandom (processor).getSeed(), expectedRandom.getSeed());
    }
}
