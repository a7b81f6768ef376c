/*
 * Checks designMinimumPhaseIr, which turns a stored 44.1 kHz impulse response into a minimum-phase
 * one at an oversampled rate. The sampler and tape tables are 4096 and 16384 samples long. The
 * design must last as long in time as the stored response, and match its magnitude below 19 kHz.
 * It must follow a raised-cosine fade from 19 to 22.05 kHz, sit between −130 and −110 dB above 22
 * kHz, and be front-loaded in energy. The fixture designs both responses once at 176.4 kHz and
 * shares them across its tests.
 */
#include "processor/LofiResponses.h"
#include "processor/MinimumPhaseDesign.h"
#include "support/FrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Expected design lengths for one host rate and oversampling factor.
struct DesignSize
{
    double hostRate;
    int factor;
    int samplerLength;
    int tapeLength;
};

class MinimumPhaseSize : public ::testing::TestWithParam<DesignSize> {};

constexpr double pi = 3.14159265358979323846;

// Gain of the fade: 1 below 19 kHz, half a cosine period down to 0 over the 3050 Hz up to 22050
// Hz, then 0. At 20525 Hz it gives 0.5, about −6 dB.
double raisedCosineFade (double frequency)
{
    if (frequency < 19000.0)
        return 1.0;
    return frequency < 22050.0 ? 0.5 + 0.5 * std::cos (pi * (frequency - 19000.0) / 3050.0) : 0.0;
}
} // namespace

TEST_P (MinimumPhaseSize, LastsAsLongAsTheStoredResponse)
{
    const auto size = GetParam();
    // Length is the stored length × rate / 44100, rounded. At 48 kHz × 2, 4096 × 96000 / 44100 =
    // 8916.9 becomes 8917.
    const double rate = size.hostRate * size.factor;

    EXPECT_EQ (designMinimumPhaseIr (samplerResponse.data(), 4096, rate).getNumSamples(), size.samplerLength);
    EXPECT_EQ (designMinimumPhaseIr (tapeResponse.data(), 16384, rate).getNumSamples(), size.tapeLength);
}

INSTANTIATE_TEST_SUITE_P (LofiResponses, MinimumPhaseSize,
                          ::testing::Values (DesignSize { 44100.0, 2, 8192, 32768 }, DesignSize { 44100.0, 4, 16384, 65536 },
                                             DesignSize { 44100.0, 16, 65536, 262144 }, DesignSize { 48000.0, 2, 8917, 35666 },
                                             DesignSize { 48000.0, 4, 17833, 71332 }, DesignSize { 48000.0, 16, 71332, 285327 }));

class MinimumPhaseDesign : public ::testing::Test
{
protected:
    static constexpr double rate = 4 * 44100.0;

    // Runs once for the whole suite, so every test reads the same two designs held in the static
    // buffers below.
    static void SetUpTestSuite()
    {
        sampler = designMinimumPhaseIr (samplerResponse.data(), 4096, rate);
        tape = designMinimumPhaseIr (tapeResponse.data(), 16384, rate);
    }

    static double designedDecibels (const juce::AudioBuffer<float>& ir, double frequency)
    {
        return magnitudeInDecibelsAt (ir.getReadPointer (0), ir.getNumSamples(), frequency, rate);
    }

    static double storedDecibels (const float* table, int length, double frequency)
    {
        // The stored tables are measured at their own 44.1 kHz rate, not the design rate.
        return magnitudeInDecibelsAt (table, length, frequency, 44100.0);
    }

    static inline juce::AudioBuffer<float> sampler, tape;
};

TEST_F (MinimumPhaseDesign, MatchesTheStoredMagnitudeBelow19kHz)
{
    // Sweeps upward by 7% a step, about a hundred log-spaced probes from 20 Hz.
    for (double frequency = 20.0; frequency < 19000.0; frequency *= 1.07)
    {
        EXPECT_NEAR (designedDecibels (sampler, frequency), storedDecibels (samplerResponse.data(), 4096, frequency), 0.1)
            << frequency << " Hz";
        EXPECT_NEAR (designedDecibels (tape, frequency), storedDecibels (tapeResponse.data(), 16384, frequency), 0.1)
            << frequency << " Hz";
    }
}

TEST_F (MinimumPhaseDesign, FollowsTheRaisedCosineBetween19And22kHz)
{
    // Stops at 21500 Hz because the fade reaches 0 at 22050 Hz, where its decibel value would be
    // minus infinity.
    for (double frequency = 19000.0; frequency <= 21500.0; frequency += 250.0)
    {
        const double fade = 20.0 * std::log10 (raisedCosineFade (frequency));
        EXPECT_NEAR (designedDecibels (sampler, frequency), storedDecibels (samplerResponse.data(), 4096, frequency) + fade, 0.1)
            << frequency << " Hz";
        EXPECT_NEAR (designedDecibels (tape, frequency), storedDecibels (tapeResponse.data(), 16384, frequency) + fade, 0.1)
            << frequency << " Hz";
    }
}

TEST_F (MinimumPhaseDesign, SitsNearTheFloorAbove22kHz)
{
    // Probes from 23 kHz up to the Nyquist frequency of 88.2 kHz.
    for (double frequency = 23000.0; frequency < rate / 2; frequency *= 1.1)
    {
        EXPECT_LT (designedDecibels (sampler, frequency), -110.0) << frequency << " Hz";
        EXPECT_LT (designedDecibels (tape, frequency), -110.0) << frequency << " Hz";
        EXPECT_GT (designedDecibels (sampler, frequency), -130.0) << frequency << " Hz";
        EXPECT_GT (designedDecibels (tape, frequency), -130.0) << frequency << " Hz";
    }
}

// Of all responses with one magnitude response, the minimum-phase one has the most energy in its
// first n samples, for every n; passing it through an all-pass can only delay energy.
TEST_F (MinimumPhaseDesign, FrontLoadsItsEnergy)
{
    // Runs each design through a first-order all-pass, y[n] = c·x[n] + x[n−1] − c·y[n−1]. It has
    // unit magnitude, so only the phase changes.
    for (const auto* ir : { &sampler, &tape })
    {
        const float* h = ir->getReadPointer (0);
        const int length = ir->getNumSamples();
        const double c = -0.9;
        double previousInput = 0.0, previousOutput = 0.0;
        double designedEnergy = 0.0, delayedEnergy = 0.0;

        for (int n = 0; n < length; ++n)
        {
            const double delayed = c * h[n] + previousInput - c * previousOutput;
            previousInput = h[n];
            previousOutput = delayed;
            designedEnergy += (double) h[n] * h[n];
            delayedEnergy += delayed * delayed;
            // The design's running energy must never fall behind the delayed copy's. The 1e-6
            // relative slack allows for rounding in the sums.
            ASSERT_GE (designedEnergy, delayedEnergy * (1.0 - 1.0e-6)) << "sample " << n;
        }
    }
}
