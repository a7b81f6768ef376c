/*
 * Tests the five-band crossover split and the code around it. measureSplit feeds a unit impulse
 * through splitIntoBands to record each band's response and their sum, magnitudeAt reads one
 * frequency out of such a response, and the results are compared with analytic fourth-order
 * Linkwitz-Riley curves at three oversampled rates. Other tests pin the crossover coefficients bit
 * for bit against a reference formula, check the processor's half-hertz hold on crossover moves,
 * and check the sidechain detector's threshold.
 */
#include "processor/SplitStage.h"
#include "processor/VX1Processor.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
// Four split points give five bands: band b lies above crossover b-1 (if any) and below crossover
// b (if any).
const std::array<double, numCrossovers> defaultCrossovers { 50.0, 300.0, 2500.0, 14000.0 };

// Impulse responses of the five bands and of their sum, in that order.
std::array<std::vector<float>, numBands + 1> measureSplit (double rate, int length)
{
    // The coefficients are computed at the same rate the split then runs at, so the analytic
    // curves below can use that rate too.
    CrossoverCoefficients crossovers;
    for (size_t i = 0; i < crossovers.size(); ++i)
        computeCrossoverCoefficients (crossovers[i], rate, defaultCrossovers[i]);

    // Value-initialised, so the impulse meets filters at rest and each response starts from zero.
    BandSplitStates states {};
    std::array<std::vector<float>, numBands + 1> responses;
    for (auto& response : responses)
        response.resize ((size_t) length);

    for (int n = 0; n < length; ++n)
    {
        BandSamples bands;
        splitIntoBands (states, crossovers, n == 0 ? 1.0f : 0.0f, bands);

        for (int band = 0; band < numBands; ++band)
            responses[(size_t) band][(size_t) n] = bands[(size_t) band];

        // If the bands rebuild the input, this sum is an all-pass, with magnitude 1 at every
        // frequency.
        responses[numBands][(size_t) n] = bands[0] + bands[1] + bands[2] + bands[3] + bands[4];
    }

    return responses;
}

// Evaluates the discrete-time Fourier transform of the response at one frequency, the sum of
// h[n]·e^(-j2πfn/rate). The phasor is advanced by one complex multiply per sample rather than
// recomputed.
double magnitudeAt (const std::vector<float>& response, double frequency, double rate)
{
    const std::complex<double> step = std::polar (1.0, -2.0 * pi * frequency / rate);
    std::complex<double> phasor = 1.0, sum = 0.0;

    for (float h : response)
    {
        sum += (double) h * phasor;
        phasor *= step;
    }

    return std::abs (sum);
}

// Fourth-order Linkwitz-Riley magnitudes of a bilinear design warped at its crossover.
double lowMagnitude (double frequency, double crossover, double rate)
{
    // Ratio of bilinear-prewarped frequencies, which is 1 at the crossover. There the low side is
    // 1/(1+1) = 0.5; an octave above a crossover far below the Nyquist limit, w is about 2 and the
    // low side is about 1/17 ≈ 0.06.
    const double w = std::tan (pi * frequency / rate) / std::tan (pi * crossover / rate);
    return 1.0 / (1.0 + std::pow (w, 4.0));
}

double highMagnitude (double frequency, double crossover, double rate)
{
    // For this response the low and high magnitudes add to 1, since 1 - 1/(1+w⁴) = w⁴/(1+w⁴).
    return 1.0 - lowMagnitude (frequency, crossover, rate);
}

// Band b takes the high side of each lower crossover and then the low side of its own, and the top
// band has no low side. For example, band 2 at 1 kHz is high(50)·high(300)·low(2500).
double expectedBandMagnitude (int band, double frequency, double rate)
{
    double magnitude = 1.0;

    for (int split = 0; split < band; ++split)
        magnitude *= highMagnitude (frequency, defaultCrossovers[(size_t) split], rate);

    if (band < numCrossovers)
        magnitude *= lowMagnitude (frequency, defaultCrossovers[(size_t) band], rate);

    return magnitude;
}

// The crossovers themselves, then 20 Hz multiplied by 1.5 at each step (20, 30, 45, …) up to the
// last value below 20 kHz.
std::vector<double> testFrequencies()
{
    std::vector<double> frequencies (defaultCrossovers.begin(), defaultCrossovers.end());
    for (double f = 20.0; f < 20000.0; f *= 1.5)
        frequencies.push_back (f);
    return frequencies;
}

class SplitResponseTest : public ::testing::TestWithParam<int>
{
protected:
    // The parameter indexes oversamplingExponents, so the rate is 44.1 kHz times 2^exponent.
    double rate() const { return 44100.0 * (1 << oversamplingExponents[(size_t) GetParam()]); }
};

TEST_P (SplitResponseTest, BandSumIsAnAllPass)
{
    const auto responses = measureSplit (rate(), 1 << 17);

    for (double frequency : testFrequencies())
        EXPECT_NEAR (magnitudeAt (responses[numBands], frequency, rate()), 1.0, 1.0e-3) << frequency << " Hz";
}

TEST_P (SplitResponseTest, EachBandFollowsItsLinkwitzRileyPair)
{
    const auto responses = measureSplit (rate(), 1 << 17);

    for (int band = 0; band < numBands; ++band)
        for (double frequency : testFrequencies())
            EXPECT_NEAR (magnitudeAt (responses[(size_t) band], frequency, rate()), expectedBandMagnitude (band, frequency, rate()), 2.0e-3)
                << "band " << band << " at " << frequency << " Hz";
}

TEST_P (SplitResponseTest, EachBandsEnergyLiesBetweenItsCrossovers)
{
    const auto responses = measureSplit (rate(), 1 << 17);
    const std::array<double, numBands + 1> edges { 10.0, 50.0, 300.0, 2500.0, 14000.0, 30000.0 };

    for (int band = 0; band < numBands; ++band)
    {
        const double lower = edges[(size_t) band], upper = edges[(size_t) band + 1];
        const auto& response = responses[(size_t) band];

        // The geometric centre of the band's edges, for example √(50·300) ≈ 122 Hz for band 1. The
        // outer edges of 10 Hz and 30 kHz give bands 0 and 4 a centre as well.
        EXPECT_GT (magnitudeAt (response, std::sqrt (lower * upper), rate()), 0.79) << "band " << band << " centre";

        if (band > 0)
        {
            EXPECT_NEAR (magnitudeAt (response, lower, rate()), 0.5, 0.01) << "band " << band << " at its lower crossover";
            // An octave from its own crossover a band's analytic magnitude is about 0.06, well
            // under this 0.1 bound.
            EXPECT_LT (magnitudeAt (response, lower / 2.0, rate()), 0.1) << "band " << band << " an octave below";
        }

        if (band < numCrossovers)
        {
            EXPECT_NEAR (magnitudeAt (response, upper, rate()), 0.5, 0.01) << "band " << band << " at its upper crossover";
            EXPECT_LT (magnitudeAt (response, upper * 2.0, rate()), 0.1) << "band " << band << " an octave above";
        }
    }
}

// Values 0, 1 and 2 are indexes into oversamplingExponents, not rates.
INSTANTIATE_TEST_SUITE_P (SplitStage, SplitResponseTest, ::testing::Values (0, 1, 2));

TEST (SplitStage, CrossoverCoefficientsUseTheFixedQ)
{
    for (const double rate : { 88200.0, 192000.0, 768000.0 })
    {
        for (const double frequency : { 5.0, 50.0, 2500.0, 14000.0, 0.5 * rate })
        {
            // The expected frequency is clamped into [10 Hz, 0.45·rate], so the 5 Hz and 0.5·rate
            // entries test both clamp ends.
            const double clamped = std::clamp (frequency, 10.0, 0.45 * rate);
            const double g = std::tan (pi * clamped / rate);
            // The reference is worked in double and rounded to float. The checks below are exact,
            // so the implementation must give the same rounded values: a1 = 1/(1+g(g+k)), a2 =
            // a1·g, a3 = a2·g.
            const float a1 = (float) (1.0 / ((g + 1.41421356474619) * g + 1.0));
            const float a2 = (float) (a1 * g);

            SvfCoefficients coefficients;
            computeCrossoverCoefficients (coefficients, rate, frequency);

            // k is the same at every rate and frequency.
            EXPECT_EQ (coefficients.k, 1.4142135f);
            EXPECT_EQ (coefficients.a1, a1) << rate << " " << frequency;
            EXPECT_EQ (coefficients.a2, a2);
            EXPECT_EQ (coefficients.a3, (float) (a2 * g));
        }
    }
}

TEST (SplitStage, CrossoverMovesOfHalfAHertzKeepTheCoefficients)
{
    VX1Processor processor;
    processor.prepareToPlay (48000.0, 256);

    auto& last = VX1ProcessorTestAccess::lastCrossoverFrequencies (processor);
    auto& coefficients = VX1ProcessorTestAccess::crossoverCoefficients (processor);
    // A marker unlike any computed set, so finding it untouched shows that no recompute took
    // place.
    const SvfCoefficients marker { 1.0f, 2.0f, 3.0f, 4.0f };

    // Per the checks below, the target is 50 Hz, and a stored 50.5 Hz counts as no move.
    last[0] = 50.5f;
    coefficients[0] = marker;
    VX1ProcessorTestAccess::updateCrossoverCoefficients (processor);
    EXPECT_EQ (coefficients[0].a1, marker.a1);
    EXPECT_EQ (last[0], 50.5f);

    // 0.51 Hz away is past the hold, so the coefficients are recomputed and the stored frequency
    // snaps to the target.
    last[0] = 50.51f;
    VX1ProcessorTestAccess::updateCrossoverCoefficients (processor);
    EXPECT_EQ (last[0], 50.0f);

    SvfCoefficients expected;
    // The processor computes the split's coefficients at four times the 48 kHz host rate in this
    // setup.
    computeCrossoverCoefficients (expected, 4.0 * 48000.0, 50.0);
    EXPECT_EQ (coefficients[0].a1, expected.a1);
    EXPECT_EQ (coefficients[0].k, 1.4142135f);
}

TEST (SplitStage, SidechainCountsOnlyAboveItsThreshold)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::dsp::AudioBlock<float> block (buffer);

    buffer.clear();
    // A magnitude of exactly 1e-5 on either channel does not count; only a larger one does.
    buffer.setSample (0, 10, 1.0e-5f);
    buffer.setSample (1, 20, -1.0e-5f);
    EXPECT_FALSE (hasSidechainSignal (block, 64));

    // The next float above 1e-5, in magnitude, on channel 1's last sample; the count argument
    // decides whether sample 63 is looked at.
    buffer.setSample (1, 63, -std::nextafter (1.0e-5f, 1.0f));
    EXPECT_TRUE (hasSidechainSignal (block, 64));
    EXPECT_FALSE (hasSidechainSignal (block, 63)) << "only the chunk's samples count";

    buffer.clear();
    buffer.setSample (0, 0, 2.0e-5f);
    EXPECT_TRUE (hasSidechainSignal (block, 1));
}
} // namespace
