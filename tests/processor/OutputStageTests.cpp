/*
 * Tests the processor's output stage: the mix of the dry sum with the band sum and lo-fi return,
 * the mid/side decode, the LOUD tone path, the analog phase shifters, the low cut, the 5 Hz DC
 * blocker and the output gain. The fixture reaches internal state through the test-access class
 * and prepares the stages at 88.2 kHz with every optional stage off. It fills the band, dry and
 * lo-fi return buffers with seeded noise and runs one chunk as prepareOutputChunk followed by
 * processOutputStage. Expected values come from reference filters that start from rest and run in
 * double precision alongside the output.
 */
#include "processor/OutputFilterDesigns.h"
#include "support/ReferenceFilters.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Access = VX1ProcessorTestAccess;
// Spelled out here so every phase and coefficient formula below uses the same double value.
constexpr double pi = 3.14159265358979323846;
// 2X of 44.1 kHz, the rate every fixture test prepares at and every reference filter is designed
// for.
constexpr double rate = 88200.0;

// Seeded juce::Random, so the same seed always gives the same samples; nextFloat lies in [0, 1),
// so values fall in [-level, level).
std::vector<float> noise (int length, int seed, float level)
{
    juce::Random random (seed);
    std::vector<float> values ((size_t) length);
    for (auto& value : values)
        value = level * (2.0f * random.nextFloat() - 1.0f);
    return values;
}

// The processor with its output stages prepared at 2X of 44.1 kHz and the stages switched off.
class OutputStage : public ::testing::Test
{
protected:
    // Runs before each test body, so a test starts with these stages off and switches on only what
    // it checks; parameters not named here keep their defaults.
    void SetUp() override
    {
        set ("loud", 0.0f);
        set ("aphase", 0.0f);
        set ("lowcut", 0.0f);
        set ("autosub", 0.0f);
        set ("mask", 0.0f);
        set ("upward", 0.0f);
    }

    // Values are in the parameter's own units, for example mix in percent and output in dB, as the
    // expected gains below show.
    void set (const char* id, float value) { Access::setParameter (processor, id, value); }

    // Each test prepares for at least as many samples as it later fills and runs in one chunk.
    void prepare (int numSamples) { Access::prepareOutputStages (processor, rate, numSamples); }

    // Fills the bands, the dry sum and the lo-fi return with independent noise.
    void fillNoise (int numSamples)
    {
        // Ten band channels hold five stereo bands, two channels each; distinct seeds (10 to 19,
        // 30 and 31, 40 and 41) keep every signal independent of the others.
        for (int channel = 0; channel < 10; ++channel)
            Access::bandBuffer (processor).copyFrom (channel, 0, noise (numSamples, 10 + channel, 0.2f).data(), numSamples);
        for (int channel = 0; channel < 2; ++channel)
        {
            Access::dryBuffer (processor).copyFrom (channel, 0, noise (numSamples, 30 + channel, 0.5f).data(), numSamples);
            Access::lofiReturnBuffer (processor).copyFrom (channel, 0, noise (numSamples, 40 + channel, 0.1f).data(), numSamples);
        }
    }

    // Parameters are read into the settings by prepareOutputChunk, so set() calls made between two
    // runChunk calls take effect on the next chunk; lofiReturnRan decides whether the lo-fi return
    // joins the wet sum.
    juce::AudioBuffer<float> runChunk (int numChannels, int numSamples, StereoMode mode = StereoMode::Dual, bool lofiReturnRan = true)
    {
        juce::AudioBuffer<float> output (numChannels, numSamples);
        juce::dsp::AudioBlock<float> block (output);
        const auto settings = Access::prepareOutputChunk (processor);
        Access::processOutputStage (processor, block, settings, mode, lofiReturnRan);
        return output;
    }

    // Band index 0 to 4 with channel 0 or 1 maps to buffer channel 2 * index + channel.
    float band (int index, int channel, int i) { return Access::bandBuffer (processor).getSample (2 * index + channel, i); }
    float dry (int channel, int i) { return Access::dryBuffer (processor).getSample (channel, i); }
    float lofiReturn (int channel, int i) { return Access::lofiReturnBuffer (processor).getSample (channel, i); }

    // Pole of a one-pole 5 Hz high-pass at 88.2 kHz: exp(-2π·5/88200) ≈ 0.99964.
    double blockerPole() const { return std::exp (-2.0 * pi * 5.0 / rate); }

    VX1Processor processor;
};
} // namespace

// With mix at 0 only the dry sum reaches the output, so the expectation is the DC-blocked dry
// signal scaled by the output gain.
TEST_F (OutputStage, MixZeroGivesTheDrySumThroughTheOutputChain)
{
    set ("mix", 0.0f);
    set ("output", -6.0f);
    prepare (2048);
    fillNoise (2048);

    const auto output = runChunk (2, 2048);
    // -6 dB as a linear factor, about 0.501.
    const double gain = std::pow (10.0, -6.0 / 20.0);

    for (int channel = 0; channel < 2; ++channel)
    {
        ReferenceDcBlocker blocker (blockerPole());
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (output.getSample (channel, i), blocker.process (dry (channel, i)) * gain, 1.0e-5) << i;
    }
}

TEST_F (OutputStage, MixOneGivesTheBandSumWithTheLofiReturnWhenItRan)
{
    set ("mix", 100.0f);
    prepare (1024);
    fillNoise (1024);

    // Runs twice on the same buffers: once with the lo-fi return added to the wet sum and once
    // without it.
    for (bool lofiReturnRan : { true, false })
    {
        // Resets the DC blocker so the second pass starts from rest like the fresh reference
        // blocker; otherwise the state left by the first pass would carry into it.
        Access::dcBlockerStates (processor) = {};
        const auto output = runChunk (2, 1024, StereoMode::Dual, lofiReturnRan);

        for (int channel = 0; channel < 2; ++channel)
        {
            ReferenceDcBlocker blocker (blockerPole());
            for (int i = 0; i < 1024; ++i)
            {
                double wet = 0.0;
                for (int index = 0; index < 5; ++index)
                    wet += band (index, channel, i);
                if (lofiReturnRan)
                    wet += lofiReturn (channel, i);
                ASSERT_NEAR (output.getSample (channel, i), blocker.process (wet), 1.0e-5) << i;
            }
        }
    }
}

TEST_F (OutputStage, MidSideDecodesTheMixedDryAndWetSignals)
{
    // 25 % mix weights each channel 0.75 dry plus 0.25 wet, and in MidSide mode channels 0 and 1
    // are then decoded as mid + side and mid − side.
    set ("mix", 25.0f);
    prepare (1024);
    fillNoise (1024);

    const auto output = runChunk (2, 1024, StereoMode::MidSide);
    ReferenceDcBlocker left (blockerPole()), right (blockerPole());

    for (int i = 0; i < 1024; ++i)
    {
        std::array<double, 2> mixed {};
        for (int channel = 0; channel < 2; ++channel)
        {
            double wet = lofiReturn (channel, i);
            for (int index = 0; index < 5; ++index)
                wet += band (index, channel, i);
            mixed[(size_t) channel] = 0.75 * dry (channel, i) + 0.25 * wet;
        }

        ASSERT_NEAR (output.getSample (0, i), left.process (mixed[0] + mixed[1]), 1.0e-5) << i;
        ASSERT_NEAR (output.getSample (1, i), right.process (mixed[0] - mixed[1]), 1.0e-5) << i;
    }
}

// Left and right encoded as mid (L + R) / 2 and side (L - R) / 2 come back as left and right.
TEST_F (OutputStage, MidSideRoundTripRestoresLeftAndRight)
{
    set ("mix", 0.0f);
    prepare (1024);
    const auto left = noise (1024, 1, 0.5f), right = noise (1024, 2, 0.5f);

    for (int i = 0; i < 1024; ++i)
    {
        // Encodes mid and side into the dry buffer so that the decode in MidSide mode must give
        // left and right back.
        Access::dryBuffer (processor).setSample (0, i, (left[(size_t) i] + right[(size_t) i]) * 0.5f);
        Access::dryBuffer (processor).setSample (1, i, (left[(size_t) i] - right[(size_t) i]) * 0.5f);
    }

    const auto output = runChunk (2, 1024, StereoMode::MidSide);
    ReferenceDcBlocker leftBlocker (blockerPole()), rightBlocker (blockerPole());

    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_NEAR (output.getSample (0, i), leftBlocker.process (left[(size_t) i]), 1.0e-5) << i;
        ASSERT_NEAR (output.getSample (1, i), rightBlocker.process (right[(size_t) i]), 1.0e-5) << i;
    }
}

TEST_F (OutputStage, MonoBlockGetsChannelZeroOfTheStereoResult)
{
    set ("loud", 1.0f);
    set ("aphase", 1.0f);
    set ("lowcut", 2.0f);
    prepare (1024);
    fillNoise (1024);

    // Prepares and refills before the mono run, so both runs start from the same states and the
    // same input, and the comparison can be exact.
    const auto stereo = runChunk (2, 1024);
    prepare (1024);
    fillNoise (1024);
    const auto mono = runChunk (1, 1024);

    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

// 44 chunks of 4096 samples is 180224 samples; the blocker's time constant is about 1 / (1 −
// 0.99964) ≈ 2800 samples, so a 0.5 offset decays far below the 1e-4 bound by the last sample.
TEST_F (OutputStage, DcBlockerRemovesAConstantOffset)
{
    set ("mix", 0.0f);
    prepare (4096);
    Access::dryBuffer (processor).clear();

    // The dry buffer is filled once here and is not refilled between chunks.
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (Access::dryBuffer (processor).getWritePointer (channel), 0.5f, 4096);

    juce::AudioBuffer<float> last;
    for (int chunk = 0; chunk < 44; ++chunk)
        last = runChunk (2, 4096);

    EXPECT_LT (std::abs (last.getSample (0, 4095)), 1.0e-4f);
    EXPECT_LT (std::abs (last.getSample (1, 4095)), 1.0e-4f);
}

// The lo-fi return takes the output gain at its input, so the whole chain is needed to show it muted too.
TEST (OutputGain, AtTheBottomMutesTheWholeChain)
{
    VX1Processor processor;
    // Output at its bottom setting, with the lo-fi, LOUD and analog phase stages on, so every
    // stage that could leak signal is in the path.
    for (const auto& [id, value] : { std::pair { "output", -60.0f }, { "lofimode", 2.0f }, { "loud", 1.0f }, { "aphase", 1.0f } })
        Access::setParameter (processor, id, value);
    processor.prepareToPlay (48000.0, 512);

    // Four channels, of which only the first two get noise; the rest stay cleared before each
    // block.
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    for (int index = 0; index < 20; ++index)
    {
        block.clear();
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, noise (512, 50 * index + channel, 0.9f).data(), 512);

        processor.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (block.getMagnitude (channel, 0, 512), 0.0f) << "block " << index;
    }
}

// LOUD against the same path built from textbook filters: the cookbook shelf and peak, a
// state-variable band-pass at 160 Hz, Q 0.9, fed with the driven band 0.
TEST_F (OutputStage, LoudAddsTheDrivenLowBandAndTheToneFilters)
{
    for (auto mode : { StereoMode::Dual, StereoMode::MidSide })
    {
        set ("loud", 1.0f);
        set ("mix", 60.0f);
        // Preparing again on each pass of the mode loop puts the stages back at rest for each
        // mode.
        prepare (4096);
        fillNoise (4096);
        const auto output = runChunk (2, 4096, mode);

        // Cookbook gains, A = 10^(dB / 40): 0.0375 gives a 1.5 dB low shelf and 0.0625 a 2.5 dB
        // peak.
        const double shelfA = std::pow (10.0, 0.0375), peakA = std::pow (10.0, 0.0625);
        const double ws = 2.0 * pi * 90.0 / rate, wp = 2.0 * pi * 3000.0 / rate;
        // Shelf alpha uses slope 1, sin(w) / 2 · √2; peak alpha is sin(w) / (2Q) with Q 0.9, so
        // the divisor is 1.8.
        const double as = std::sin (ws) / 2.0 * std::sqrt (2.0), ap = std::sin (wp) / 1.8;
        const double cs = std::cos (ws), rs = 2.0 * std::sqrt (shelfA) * as;
        const double a0s = (shelfA + 1) + (shelfA - 1) * cs + rs, a0p = 1 + ap / peakA;

        for (int channel = 0; channel < 2; ++channel)
        {
            ReferenceBiquad shelf, peak;
            // Cookbook low-shelf coefficients, each normalised by a0.
            shelf.b0 = shelfA * ((shelfA + 1) - (shelfA - 1) * cs + rs) / a0s;
            shelf.b1 = 2 * shelfA * ((shelfA - 1) - (shelfA + 1) * cs) / a0s;
            shelf.b2 = shelfA * ((shelfA + 1) - (shelfA - 1) * cs - rs) / a0s;
            shelf.a1 = -2 * ((shelfA - 1) + (shelfA + 1) * cs) / a0s;
            shelf.a2 = ((shelfA + 1) + (shelfA - 1) * cs - rs) / a0s;
            // Cookbook peaking coefficients; b1 equals a1 for a peak.
            peak.b0 = (1 + ap * peakA) / a0p;
            peak.b1 = peak.a1 = -2 * std::cos (wp) / a0p;
            peak.b2 = (1 - ap * peakA) / a0p;
            peak.a2 = (1 - ap / peakA) / a0p;
            ReferenceSvf bandPass (160.0, 0.9, rate);
            ReferenceDcBlocker blocker (blockerPole());

            for (int i = 0; i < 4096; ++i)
            {
                std::array<double, 2> y {};
                for (int c = 0; c < 2; ++c)
                {
                    double wet = lofiReturn (c, i);
                    for (int index = 0; index < 5; ++index)
                        wet += band (index, c, i);
                    // 60 % mix gives 0.4 dry plus 0.6 wet, before any mid/side decode.
                    y[(size_t) c] = 0.4 * dry (c, i) + 0.6 * wet;
                }

                double low = band (0, channel, i);
                if (mode == StereoMode::MidSide)
                {
                    // In MidSide mode both the mixed pair and band 0 are decoded to left and
                    // right, so the drive takes the decoded low band for its channel.
                    y = { y[1] + y[0], y[0] - y[1] };
                    low = channel == 0 ? band (0, 0, i) + band (0, 1, i) : band (0, 0, i) - band (0, 1, i);
                }

                // Drive applied to the low band: 0.3·tanh(3x) plus 1.5·|x|.
                const double drive = 0.3 * std::tanh (3.0 * low) + 1.5 * std::abs (low);
                const double z = y[(size_t) channel] + 0.35 * bandPass.process (drive).band;
                // Order is band-pass sum, then shelf, then peak, then the fixed 0.84 level, then
                // the DC blocker.
                const double expected = blocker.process (0.84 * peak.process (shelf.process (z)));
                ASSERT_NEAR (output.getSample (channel, i), expected, 1.0e-6) << i;
            }
        }
    }
}

TEST_F (OutputStage, LoudFiltersAreDesignedForTheRateWithClearedStates)
{
    // 4X of 44.1 kHz; the nonzero states set here must come back cleared by designLoudFilters.
    Access::setOversampledRate (processor, 176400.0);
    Access::loudPeak (processor)[1].z1 = 0.5f;
    Access::loudBandPassStates (processor)[0][1] = 0.5f;
    Access::designLoudFilters (processor);

    const auto peak = designLoudPeak (176400.0), shelf = designLoudShelf (176400.0);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& p = Access::loudPeak (processor)[(size_t) channel];
        const auto& s = Access::loudShelf (processor)[(size_t) channel];
        EXPECT_EQ (std::vector<double> ({ p.b0, p.b1, p.b2, p.a1, p.a2, p.z1, p.z2 }),
                   std::vector<double> ({ peak.b0, peak.b1, peak.b2, peak.a1, peak.a2, 0.0, 0.0 }));
        EXPECT_EQ (std::vector<double> ({ s.b0, s.b1, s.b2, s.a1, s.a2, s.z1, s.z2 }),
                   std::vector<double> ({ shelf.b0, shelf.b1, shelf.b2, shelf.a1, shelf.a2, 0.0, 0.0 }));
    }
    EXPECT_EQ (Access::loudBandPassStates (processor)[0][1], 0.0f);

    // The band-pass design in the usual trapezoidal state-variable form: g = tan(π f / fs), k = 1
    // / Q, a1 = 1 / (1 + g(g + k)), a2 = g·a1.
    const double g = std::tan (pi * 160.0 / 176400.0);
    const auto& bandPass = Access::loudBandPass (processor);
    EXPECT_FLOAT_EQ (bandPass.k, (float) (1.0 / 0.9));
    EXPECT_FLOAT_EQ (bandPass.a1, (float) (1.0 / (1.0 + g * (g + 1.0 / 0.9))));
    EXPECT_FLOAT_EQ (bandPass.a2, bandPass.a1 * (float) g);
}

namespace
{
// A phase-shift choice paired with the phase it should give at 200 Hz.
struct PhaseCase
{
    int shift;
    double degreesAtFrequency;
};

class AnalogPhase : public OutputStage, public ::testing::WithParamInterface<PhaseCase>
{
protected:
    // Complex amplitude of a steady sine through the output chain, analog phase on or off.
    std::complex<double> measure (double frequency, bool phaseOn)
    {
        set ("mix", 0.0f);
        set ("aphase", phaseOn ? 1.0f : 0.0f);
        set ("afreq", 200.0f);
        set ("ashift", (float) GetParam().shift);
        // 20 chunks of 4410 samples make one second; only the second half is summed, and 44100
        // samples hold exactly 100 periods of 200 Hz, so the correlation has no leakage.
        constexpr int chunk = 4410, chunks = 20;
        prepare (chunk);

        std::complex<double> sum;
        for (int index = 0; index < chunks; ++index)
        {
            for (int i = 0; i < chunk; ++i)
            {
                // The phase comes from the absolute sample index, so the sine runs on without a
                // break across chunk boundaries.
                const float x = (float) std::sin (2.0 * pi * frequency * (index * chunk + i) / rate);
                Access::dryBuffer (processor).setSample (0, i, x);
                Access::dryBuffer (processor).setSample (1, i, x);
            }

            const auto output = runChunk (2, chunk);
            if (index >= chunks / 2)
                for (int i = 0; i < chunk; ++i)
                    sum += (double) output.getSample (0, i) * std::polar (1.0, -2.0 * pi * frequency * (index * chunk + i) / rate);
        }
        return sum;
    }

    double degreesOfPhaseShift (double frequency)
    {
        // Dividing the phase-on result by the phase-off result cancels the DC blocker and the
        // output gain, which leaves only the shift added by the analog phase stage.
        return std::arg (measure (frequency, true) / measure (frequency, false)) * 180.0 / pi;
    }
};
} // namespace

TEST_P (AnalogPhase, TurnsThePhaseAtItsFrequencyAndKeepsTheLevel)
{
    // remainder wraps to ±180°, so −360 becomes 0 and −180 stays −180; the difference is wrapped
    // again before the 0.5° check.
    const double expected = std::remainder (GetParam().degreesAtFrequency, 360.0);
    EXPECT_NEAR (std::remainder (degreesOfPhaseShift (200.0) - expected, 360.0), 0.0, 0.5);
    // The magnitude ratio stays within 0.1 % of one: the shift changes phase only.
    EXPECT_NEAR (std::abs (measure (200.0, true) / measure (200.0, false)), 1.0, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (OutputStage, AnalogPhase,
                          ::testing::Values (PhaseCase { 0, -90.0 }, PhaseCase { 1, -180.0 }, PhaseCase { 2, -360.0 }));

// 360 degrees is two of the 180-degree sections: twice their shift at any frequency.
TEST_F (OutputStage, ThreeHundredSixtyDegreesDoublesTheOneEightyDegreeShift)
{
    // 88200 samples at 500 Hz; the second half holds exactly 250 periods of 176.4 samples. The
    // returned phase difference is in radians and is read from channel 1.
    const auto shiftAt = [this] (int choice, double frequency)
    {
        set ("mix", 0.0f);
        set ("afreq", 200.0f);
        set ("ashift", (float) choice);
        const int length = 88200;
        prepare (length);
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 2; ++c)
                Access::dryBuffer (processor).setSample (c, i, (float) std::sin (2.0 * pi * frequency * i / rate));

        std::array<std::complex<double>, 2> amplitudes;
        for (int on = 0; on < 2; ++on)
        {
            set ("aphase", (float) on);
            // Both passes must start from a rested DC blocker for their ratio to reflect only the
            // phase stage.
            Access::dcBlockerStates (processor) = {};
            const auto output = runChunk (2, length);
            for (int i = length / 2; i < length; ++i)
                amplitudes[(size_t) on] += (double) output.getSample (1, i) * std::polar (1.0, -2.0 * pi * frequency * i / rate);
        }
        return std::arg (amplitudes[1] / amplitudes[0]);
    };

    const double single = shiftAt (1, 500.0);
    // Wraps the difference by 2π and allows 0.01 rad.
    EXPECT_NEAR (std::remainder (shiftAt (2, 500.0) - 2.0 * single, 2.0 * pi), 0.0, 0.01);
}

TEST_F (OutputStage, AnalogPhaseIsRedesignedOnlyWhenItsSettingsMove)
{
    set ("aphase", 1.0f);
    set ("afreq", 80.0f);
    set ("ashift", 1.0f);
    prepare (16);
    runChunk (2, 16);

    auto& shifters = Access::phaseShifters (processor);
    // With ashift 1 the sections are second-order all-passes at 80 Hz.
    const auto designed = designSecondOrderAllPass (80.0, rate);
    EXPECT_EQ (shifters[1][0].b1, designed.b1);
    EXPECT_EQ (shifters[0][1].b0, designed.b0);

    shifters[0][0].z1 = 0.25f;
    // A 0.04 Hz move keeps the old coefficients; the 0.06 Hz move below redesigns them, yet leaves
    // the state set just before untouched.
    set ("afreq", 80.04f);
    Access::prepareOutputChunk (processor);
    EXPECT_EQ (shifters[0][0].b1, designed.b1);

    set ("afreq", 80.06f);
    Access::prepareOutputChunk (processor);
    EXPECT_EQ (shifters[0][0].b1, designSecondOrderAllPass (80.06f, rate).b1);
    EXPECT_EQ (shifters[0][0].z1, 0.25f);
}

// A stage switched back on starts from rest with the design for the settings of now, whatever it held, or was set to,
// when it went off.
TEST_F (OutputStage, StagesSwitchedBackOnStartFromRestWithTheirCurrentDesigns)
{
    const auto switchAll = [this] (float on)
    {
        for (const char* id : { "loud", "aphase" })
            set (id, on);
        // Low cut choice 1 when on, 0 when off.
        set ("lowcut", on * 1.0f);
    };

    set ("afreq", 80.0f);
    set ("ashift", 1.0f);
    switchAll (1.0f);
    prepare (4096);
    fillNoise (4096);
    runChunk (2, 4096);

    // Longer than the 10 ms crossover back to off.
    switchAll (0.0f);
    runChunk (2, 4096);

    set ("afreq", 200.0f);
    set ("ashift", 0.0f);
    switchAll (1.0f);
    // Choice 3 is 30 Hz, and the expected coefficient is exp(−2π·30/88200).
    set ("lowcut", 3.0f);
    const auto settings = Access::prepareOutputChunk (processor);
    EXPECT_TRUE (settings.loud && settings.analogPhase && settings.lowCut);
    EXPECT_FLOAT_EQ (settings.lowCutCoefficient, (float) std::exp (-2.0 * pi * 30.0 / rate));

    // ashift is now 0, so this section must hold the first-order all-pass at 200 Hz with zero
    // states.
    const auto& section = Access::phaseShifters (processor)[1][0];
    const auto firstOrder = designFirstOrderAllPass (200.0, rate);
    EXPECT_EQ (std::vector<double> ({ section.b0, section.b1, section.b2, section.a1, section.a2, section.z1, section.z2 }),
               std::vector<double> ({ firstOrder.b0, firstOrder.b1, firstOrder.b2, firstOrder.a1, firstOrder.a2, 0.0, 0.0 }));

    for (size_t channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (Access::lowCutStates (processor)[channel].previousInput, 0.0);
        EXPECT_EQ (Access::lowCutStates (processor)[channel].previousOutput, 0.0);
        EXPECT_EQ (Access::loudShelf (processor)[channel].z1, 0.0);
        EXPECT_EQ (Access::loudPeak (processor)[channel].z2, 0.0);
        EXPECT_EQ (Access::loudBandPassStates (processor)[channel][0], 0.0);
    }
}

namespace
{
class LowCut : public OutputStage, public ::testing::WithParamInterface<int> {};
} // namespace

TEST_P (LowCut, HalvesThePowerAtItsCut)
{
    const int choice = GetParam();
    // Choices 1 to 3 cut at 10, 20 and 30 Hz.
    const double cut = 10.0 * choice;
    const int length = 2 * 88200;

    const auto levelWith = [&] (int lowCutChoice)
    {
        set ("mix", 0.0f);
        set ("lowcut", (float) lowCutChoice);
        prepare (length);
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 2; ++c)
                Access::dryBuffer (processor).setSample (c, i, (float) std::sin (2.0 * pi * cut * i / rate));

        const auto output = runChunk (2, length);
        std::complex<double> sum;
        // Whole periods in the second half: for 10 Hz, 10 periods, so start = 176400 − 88200 =
        // 88200.
        const int periods = (int) (cut * (length / 2) / rate);
        const int start = length - (int) std::lround (periods * rate / cut);
        for (int i = start; i < length; ++i)
            sum += (double) output.getSample (0, i) * std::polar (1.0, -2.0 * pi * cut * i / rate);
        return std::abs (sum);
    };

    // Half power is −3.01 dB relative to the same chain with the low cut off; taking the ratio
    // cancels the DC blocker.
    EXPECT_NEAR (20.0 * std::log10 (levelWith (choice) / levelWith (0)), -3.01, 0.1);
}

INSTANTIATE_TEST_SUITE_P (OutputStage, LowCut, ::testing::Values (1, 2, 3));

// Switched off, the low cut plays on through the 10 ms crossover back to the signal without it, then stops.
TEST_F (OutputStage, LowCutSwitchedOffCrossesBackThenStopsRunning)
{
    set ("lowcut", 3.0f);
    prepare (1024);
    fillNoise (1024);
    runChunk (2, 1024);

    set ("lowcut", 0.0f);
    // auto drops the reference, so this is a copy of the states.
    const auto before = Access::lowCutStates (processor);
    runChunk (2, 1024);
    const auto crossedBack = Access::lowCutStates (processor);
    // 1024 samples is about 11.6 ms, longer than the 882-sample crossover, so the filter must
    // still have run in this chunk.
    EXPECT_NE (crossedBack[0].previousOutput, before[0].previousOutput);

    runChunk (2, 1024);
    // Unchanged states in the next chunk show the filter no longer runs.
    EXPECT_EQ (Access::lowCutStates (processor)[0].previousInput, crossedBack[0].previousInput);
    EXPECT_EQ (Access::lowCutStates (processor)[1].previousOutput, crossedBack[1].previousOutput);
}
