/*
 * Drives VX1Processor either through processBlock or straight through its oversampled processCore
 * via the test-access class. It then inspects the internal band, dry and detector buffers. The
 * band buffer holds two channels per band (2·band + channel), and their sum must equal the dry
 * split exactly when routing is cleared. Detector channel 0 holds the power, channel 1 the gain
 * computer's output and channel 2 the make-up ramp. A double-precision reference detector checks
 * these channels sample by sample.
 */
#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Access = VX1ProcessorTestAccess;
constexpr double pi = 3.14159265358979323846;

// Runs one oversampled chunk straight through processCore, with a silent side chain unless one is given.
void runCore (VX1Processor& processor, juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain = nullptr)
{
    // The side chain is always two channels, zeroed when none is given. makeCopyOf takes the given
    // buffer's size, so a given side chain must match the main length.
    juce::AudioBuffer<float> sidechainCopy (2, main.getNumSamples());
    sidechainCopy.clear();
    if (sidechain != nullptr)
        sidechainCopy.makeCopyOf (*sidechain);

    Access::processCore (processor, juce::dsp::AudioBlock<float> (main), juce::dsp::AudioBlock<float> (sidechainCopy));
}

// RMS over count samples. A count of zero divides 0 by 0 and gives NaN.
double rms (const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / count);
}

// Parameter is the "oversample" choice index, 0 to 2.
class ClearedRoutingTest : public ::testing::TestWithParam<int>
{
};

TEST_P (ClearedRoutingTest, BandSumEqualsTheDrySignalAndTheResponseIsFlat)
{
    constexpr double rate = 48000.0;
    // 94 blocks of 512 at 48 kHz is about 1 s, long enough for the level measurement at the end to
    // leave any start-up behind.
    constexpr int blockSize = 512, numBlocks = 94;

    for (const double frequency : { 100.0, 1000.0, 6000.0, 15000.0 })
    {
        VX1Processor processor;
        // With routingMask 0, autosub and upward off, the bands must add back to the dry signal
        // and the output must be flat.
        processor.routingMask = 0;
        setParameterValue (processor.parameters, "oversample", (float) GetParam());
        setParameterValue (processor.parameters, "autosub", 0.0f);
        setParameterValue (processor.parameters, "upward", 0.0f);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> output (2, blockSize * numBlocks);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            // Four channels: the main pair with the test tones, and a silent side-chain pair.
            juce::AudioBuffer<float> buffer (4, blockSize);
            buffer.clear();
            // Passing the block's start sample keeps the sine's phase continuous across blocks.
            fillWithSine (buffer, 0, frequency, rate, 0.5f, block * blockSize);
            fillWithSine (buffer, 1, frequency, rate, 0.25f, block * blockSize);
            processor.processBlock (buffer, midi);
            output.copyFrom (0, block * blockSize, buffer, 0, 0, blockSize);
            output.copyFrom (1, block * blockSize, buffer, 1, 0, blockSize);

            const auto& bands = Access::bandBuffer (processor);
            const auto& dry = Access::dryBuffer (processor);
            // The internal buffers run at the oversampled length, 512 shifted by that choice's
            // exponent.
            const int oversampledSamples = blockSize << oversamplingExponents[(size_t) GetParam()];
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < oversampledSamples; ++i)
                {
                    float sum = 0.0f;
                    for (int band = 0; band < numBands; ++band)
                        sum += bands.getSample (2 * band + channel, i);
                    // Exact equality, not nearness: the split must lose nothing to rounding when
                    // the bands are summed.
                    ASSERT_EQ (sum, dry.getSample (channel, i)) << frequency << " Hz, channel " << channel << ", sample " << i;
                }
        }

        const int window = blockSize * 24, windowStart = output.getNumSamples() - window;
        // Measures the last 24 blocks (about 0.26 s). A sine of amplitude a has RMS a / √2, so the
        // ratio is the stage's gain, which must be within 0.05 dB of unity.
        const double gain0 = rms (output.getReadPointer (0, windowStart), window) / (0.5 / std::sqrt (2.0));
        const double gain1 = rms (output.getReadPointer (1, windowStart), window) / (0.25 / std::sqrt (2.0));
        EXPECT_NEAR (20.0 * std::log10 (gain0), 0.0, 0.05) << frequency << " Hz";
        EXPECT_NEAR (20.0 * std::log10 (gain1), 0.0, 0.05) << frequency << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (MultibandCore, ClearedRoutingTest, ::testing::Values (0, 1, 2));

// The detector written out in double precision: band-pass at "scfreq" with Q 1, 12 ms power smoothing,
// and the gain computer at the chunk's threshold, slope and knee.
struct ReferenceDetector
{
    // g, a1, a2 and a3 are the coefficients of a trapezoidal state-variable filter. With damping 1
    // the a1 denominator is g² + g + 1, which is Q 1.
    double rate, g, a1, a2, a3, smoothing;
    double ic1[2] {}, ic2[2] {}, power = 0.0;

    ReferenceDetector (double oversampledRate, double frequency)
        : rate (oversampledRate),
          g (std::tan (pi * frequency / oversampledRate)),
          a1 (1.0 / ((1.0 + g) * g + 1.0)),
          a2 (a1 * g),
          a3 (a2 * g),
          smoothing (std::exp (-1.0 / (0.012 * oversampledRate)))
    {
    }

    // ic1 and ic2 are the two integrator states per channel. The band-pass output b is returned,
    // and each state is updated as twice its new value minus the old.
    double bandPass (int channel, double x)
    {
        const double d = x - ic2[channel];
        const double b = a1 * ic1[channel] + a2 * d;
        const double l = ic2[channel] + a2 * ic1[channel] + a3 * d;
        ic1[channel] = 2.0 * b - ic1[channel];
        ic2[channel] = 2.0 * l - ic2[channel];
        return b;
    }

    // Squares the larger of the two channels' band-pass magnitudes and smooths it with a one-pole
    // of 12 ms time constant.
    void step (double left, double right)
    {
        const double m = std::max (std::abs (bandPass (0, left)), std::abs (bandPass (1, right)));
        power = (1.0 - smoothing) * m * m + smoothing * power;
    }

    // Quadratic knee while |over| is at most half the knee, else linear above zero. With knee 12
    // and over 0 it gives 6² × slope / 24 = 1.5 × slope; with slope −0.875 that is −1.3125 dB.
    static double gain (double over, double slope, double knee)
    {
        if (knee > 0.0 && knee >= 2.0 * std::abs (over))
            return (over + knee / 2.0) * (over + knee / 2.0) * slope / (2.0 * knee);
        return over <= 0.0 ? 0.0 : over * slope;
    }
};

TEST (MultibandCore, DetectorFollowsItsBandPassPowerAndGainComputer)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "comp", 100.0f);
    setParameterValue (processor.parameters, "knee", 0.0f);
    setParameterValue (processor.parameters, "scfreq", 200.0f);
    processor.prepareToPlay (48000.0, 512);

    const double rate = Access::oversampledRate (processor);
    // Reads back the stored "scfreq" value rather than the 200 set above, so the reference uses
    // the value the processor will use.
    const double frequency = processor.parameters.getRawParameterValue ("scfreq")->load();
    ReferenceDetector reference (rate, frequency);

    for (int chunk = 0; chunk < 3; ++chunk)
    {
        juce::AudioBuffer<float> main (2, 2048);
        // Tones at 180 and 260 Hz of different levels on left and right, both near the 200 Hz
        // band-pass.
        fillWithSine (main, 0, 180.0, rate, 0.8f, chunk * 2048);
        fillWithSine (main, 1, 260.0, rate, 0.3f, chunk * 2048);
        // Copies the input before processCore overwrites main in place.
        const juce::AudioBuffer<float> input (main);
        runCore (processor, main);

        const auto& detector = Access::detectorBuffer (processor);
        for (int i = 0; i < 2048; ++i)
        {
            // The reference carries its filter and power state across chunks, so the processor's
            // detector must too.
            reference.step (input.getSample (0, i), input.getSample (1, i));
            // Twice the power of a sine of amplitude A is A², so this level reads as the peak in
            // dB. The 1e-12 keeps log10 finite on silence.
            const double level = 10.0 * std::log10 (2.0 * reference.power + 1.0e-12);

            ASSERT_NEAR (detector.getSample (0, i), 2.0 * reference.power, 1.0e-4 * 2.0 * reference.power + 1.0e-12)
                << "chunk " << chunk << " sample " << i;
            // The expected gain uses a −40 dB threshold (over = level + 40), slope −0.875 and a 12
            // dB knee.
            ASSERT_NEAR (detector.getSample (1, i), ReferenceDetector::gain (level + 40.0, -0.875, 12.0), 2.0e-3)
                << "chunk " << chunk << " sample " << i;
        }
    }
}

TEST (MultibandCore, DetectorHearsLeftAndRightInMidSideMode)
{
    // Returns a copy of the detector buffer, since the processor it belongs to ends with the
    // lambda.
    const auto detectorPowerIn = [] (float stereoChoice)
    {
        VX1Processor processor;
        setParameterValue (processor.parameters, "stereo", stereoChoice);
        processor.prepareToPlay (44100.0, 256);

        juce::AudioBuffer<float> main (2, 1024);
        // Left-only 40 Hz tone with the right channel silent.
        fillWithSine (main, 0, 40.0, 176400.0, 0.7f);
        main.clear (1, 0, 1024);
        runCore (processor, main);
        return juce::AudioBuffer<float> (Access::detectorBuffer (processor));
    };

    const auto dual = detectorPowerIn (1.0f);
    const auto midSide = detectorPowerIn (2.0f);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (midSide.getSample (0, i), dual.getSample (0, i)) << i;
}

TEST (MultibandCore, MidSideSplitsMidAndSide)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "stereo", 2.0f);
    processor.prepareToPlay (44100.0, 256);

    // Left only: mid and side are both half of it, so both split channels carry the same signal.
    juce::AudioBuffer<float> main (2, 1024);
    fillWithNoise (main, 0, 9, 0.5f);
    main.clear (1, 0, 1024);
    runCore (processor, main);

    const auto& dry = Access::dryBuffer (processor);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (dry.getSample (0, i), dry.getSample (1, i)) << i;
}

TEST (MultibandCore, MonoBlockFeedsTheSecondChannelWithTheFirst)
{
    VX1Processor processor;
    processor.prepareToPlay (44100.0, 256);

    // One channel only; the processor must fill the second channel from the first in both the dry
    // and band buffers.
    juce::AudioBuffer<float> main (1, 1024);
    fillWithNoise (main, 0, 10, 0.5f);
    runCore (processor, main);

    const auto& dry = Access::dryBuffer (processor);
    const auto& bands = Access::bandBuffer (processor);
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (dry.getSample (1, i), dry.getSample (0, i)) << i;
        for (int band = 0; band < numBands; ++band)
            ASSERT_EQ (bands.getSample (2 * band + 1, i), bands.getSample (2 * band, i)) << "band " << band << " sample " << i;
    }
}

TEST (MultibandCore, MakeUpRampsToItsTargetOnlyWhileABandIsCompressed)
{
    for (const bool compressed : { true, false })
    {
        VX1Processor processor;
        setParameterValue (processor.parameters, "comp", 100.0f);
        // The two runs differ only in the low five bits of routingMask.
        processor.routingMask = compressed ? 0x3C7FFFu : 0x3C7FFFu & ~0x1Fu;
        processor.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> main (2, 2048);
        main.clear();
        runCore (processor, main);

        // 0.1 s ramp at 192 kHz: 19200 steps toward 17.5 dB.
        const auto& detector = Access::detectorBuffer (processor);
        for (int i = 0; i < 2048; i += 97)
            EXPECT_NEAR (detector.getSample (2, i), compressed ? 17.5 * (i + 1) / 19200.0 : 0.0, 1.0e-4) << i;
    }
}

TEST (MultibandCore, InputAtItsBottomSilencesTheSplit)
{
    VX1Processor processor;
    // Input gain at −60, its lowest setting.
    setParameterValue (processor.parameters, "input", -60.0f);
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> main (2, 1024);
    fillWithNoise (main, 0, 12, 0.9f);
    fillWithNoise (main, 1, 13, 0.9f);
    runCore (processor, main);

    const auto& bands = Access::bandBuffer (processor);
    // Ten channels, two per band; every sample must be exactly zero.
    for (int channel = 0; channel < 10; ++channel)
        EXPECT_EQ (bands.findMinMax (channel, 0, 1024), juce::Range<float> (0.0f, 0.0f)) << channel;
}
} // namespace
