/*
 * Runs the whole VX1Processor over noise, a sweep, pure tones and silence, block by block, at 44.1
 * and 48 kHz and three oversampling choices. Each test sets its parameters before calling
 * prepareToPlay, builds an input, processes it, and compares the output with the input. The checks
 * cover four things: output stays finite and bounded, a tone's phase and gain match the latency
 * plus the crossover all-passes, silence stays silent, and processBlock makes no heap allocation
 * with many stages on. The only parameter changed after preparation is lofimode, switched between
 * blocks in the allocation test.
 */
#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessInBlocks.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// One test point: the host sample rate and the index chosen for the oversample parameter, which
// factorOf turns into a factor.
struct RateAndFactor
{
    double rate;
    int oversample;
};

// The factor is 1 shifted left by the exponent stored at the given index, so an exponent of 2
// gives a factor of 4.
int factorOf (const RateAndFactor& setting)
{
    return 1 << oversamplingExponents[(size_t) setting.oversample];
}

// Names cases from the rate and the factor rather than the index, e.g. rate 44100 with factor 2
// gives 44100Hz_2X.
std::string describe (const ::testing::TestParamInfo<RateAndFactor>& info)
{
    return std::to_string ((int) info.param.rate) + "Hz_" + std::to_string (factorOf (info.param)) + "X";
}

// Three seconds of noise, then a three-second logarithmic sweep from 20 Hz to 20 kHz, on both channels.
juce::AudioBuffer<float> makeProgramme (double rate)
{
    // Samples in each three-second half; at 44100 Hz that is 132300, so the buffer holds 264600.
    const int half = (int) (3.0 * rate);
    juce::AudioBuffer<float> programme (2, 2 * half);
    // A fixed seed makes the noise, and so every run, identical.
    juce::Random random (5);
    // Natural log of the 1000:1 span, the exponent scale of the sweep.
    const double ratio = std::log (20000.0 / 20.0);

    for (int i = 0; i < 2 * half; ++i)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            float value;
            if (i < half)
                value = 0.5f * (2.0f * random.nextFloat() - 1.0f);
            else
            {
                const double t = (i - half) / rate, duration = half / rate;
                // The phase 2π·20·T/L·(e^(tL/T) − 1), with L = ln 1000, has instantaneous
                // frequency 20·e^(tL/T): 20 Hz at t = 0, rising to 20 kHz at t = T. Adding the
                // channel index offsets the second channel by one radian.
                value = 0.5f * (float) std::sin (2.0 * pi * 20.0 * duration / ratio * (std::exp (t / duration * ratio) - 1.0) + channel);
            }
            programme.setSample (channel, i, value);
        }
    }
    return programme;
}

// Runs a whole programme through the processor in blocks of varying size (the side chain silent).
juce::AudioBuffer<float> process (VX1Processor& processor, const juce::AudioBuffer<float>& input)
{
    // The block sizes include lengths below 512 and lengths that do not divide it, so partial
    // blocks are exercised.
    return processInBlocks (processor, input, { 512, 100, 512, 37, 512, 300 });
}

class EndToEnd : public ::testing::TestWithParam<RateAndFactor>
{
protected:
    // Runs before each test body, so the oversampling choice is in place when that body calls
    // prepareToPlay.
    void SetUp() override { setParameterValue (processor.parameters, "oversample", (float) GetParam().oversample); }

    VX1Processor processor;
};
} // namespace

TEST_P (EndToEnd, DefaultSettingsKeepNoiseAndASweepFiniteAndBounded)
{
    processor.prepareToPlay (GetParam().rate, 512);
    const auto input = makeProgramme (GetParam().rate);
    const auto output = process (processor, input);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << i;
            // The input peaks at 0.5, so a bound of 2.0 allows gain but catches a blow-up.
            ASSERT_LT (std::abs (output.getSample (channel, i)), 2.0f) << i;
        }

        // Output RMS above a tenth of the input RMS (−20 dB) catches a processor that mutes its
        // input.
        EXPECT_GT (output.getRMSLevel (channel, 0, output.getNumSamples()), 0.1f * input.getRMSLevel (channel, 0, input.getNumSamples()));
    }
}

// With "mix" at 0 the output is the dry band sum through the DC blocker. The band sum is the four
// crossovers' all-passes in series (second order, Butterworth poles, prewarped at the oversampled
// rate), so a tone comes out delayed by the reported latency plus their phase and the blocker's.
TEST_P (EndToEnd, ToneComesOutDelayedByTheReportedLatencyAndTheCrossoverAllPasses)
{
    setParameterValue (processor.parameters, "mix", 0.0f);
    const double rate = GetParam().rate;
    processor.prepareToPlay (rate, 512);
    // The crossover and blocker phases below are evaluated at the oversampled rate, where those
    // filters run.
    const double oversampledRate = rate * factorOf (GetParam());

    for (double frequency : { 200.0, 1000.0, 4000.0 })
    {
        juce::AudioBuffer<float> input (2, (int) (2 * rate));
        for (int channel = 0; channel < 2; ++channel)
            fillWithSine (input, channel, frequency, rate, 0.25f);
        const auto output = process (processor, input);

        std::complex<double> in, out;
        // Only the second second is correlated, after start-up transients. Each sum is a
        // single-bin DFT at the tone frequency, so out/in is the complex response.
        for (int i = (int) rate; i < 2 * (int) rate; ++i)
        {
            const auto probe = std::polar (1.0, -2.0 * pi * frequency * i / rate);
            in += (double) input.getSample (0, i) * probe;
            out += (double) output.getSample (0, i) * probe;
        }

        // Pure latency adds the linear phase −2πf·L/fs.
        double expected = -2.0 * pi * frequency * processor.getLatencySamples() / rate;
        const double warped = std::tan (pi * frequency / oversampledRate);
        for (int crossover = 0; crossover < 4; ++crossover)
        {
            // Bilinear prewarping: dividing tan(πf/fs) by the same term at the crossover frequency
            // gives the normalised analogue frequency ω.
            const double omega = warped / std::tan (pi * processor.getCrossoverFrequency (crossover) / oversampledRate);
            // A second-order all-pass (1 − √2s + s²)/(1 + √2s + s²) at s = jω has phase
            // −2·atan2(√2ω, 1 − ω²); the four stages in series add.
            expected -= 2.0 * std::atan2 (std::sqrt (2.0) * omega, 1.0 - omega * omega);
        }
        const auto z = std::polar (1.0, -2.0 * pi * frequency / oversampledRate);
        // Adds the phase of the one-pole high-pass (1 − z⁻¹)/(1 − a·z⁻¹), with a =
        // exp(−2π·5/oversampledRate), at the tone frequency.
        expected += std::arg ((1.0 - z) / (1.0 - std::exp (-2.0 * pi * 5.0 / oversampledRate) * z));

        // remainder wraps the phase error into [−π, π] before it is converted to host samples, so
        // whole cycles of delay are not counted as error.
        const double errorInSamples = std::remainder (std::arg (out / in) - expected, 2.0 * pi) * rate / (2.0 * pi * frequency);
        EXPECT_NEAR (errorInSamples, 0.0, 0.1) << frequency << " Hz";
        EXPECT_NEAR (std::abs (out / in), 1.0, 0.01) << frequency << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Processor, EndToEnd,
                          ::testing::Values (RateAndFactor { 44100.0, 0 }, RateAndFactor { 44100.0, 1 }, RateAndFactor { 44100.0, 2 },
                                             RateAndFactor { 48000.0, 0 }, RateAndFactor { 48000.0, 1 }, RateAndFactor { 48000.0, 2 }),
                          describe);

namespace
{
// hisses says whether the case expects any non-zero output at all.
struct SilenceCase
{
    const char* name;
    float lofiMode;
    float lofiAmount;
    bool hisses;
};

class SilentInput : public ::testing::TestWithParam<SilenceCase> {};
} // namespace

// Silence stays silent; only SAMPLER above 80 % adds its hiss, at most 0.004 x 0.2 / 2 per band.
TEST_P (SilentInput, StaysSilentExceptForTheSamplerHiss)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "lofimode", GetParam().lofiMode);
    setParameterValue (processor.parameters, "lofiamt", GetParam().lofiAmount);
    // Turns these stages on as well, so each case also checks that they add nothing to silence.
    setParameterValue (processor.parameters, "loud", 1.0f);
    setParameterValue (processor.parameters, "mask", 1.0f);
    setParameterValue (processor.parameters, "aphase", 1.0f);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    const auto output = process (processor, silence);
    // The peak absolute sample over all channels.
    const float peak = output.getMagnitude (0, output.getNumSamples());

    if (GetParam().hisses)
    {
        EXPECT_GT (peak, 0.0f);
        // The 0.005 bound sits just above the 0.004 × 0.2 / 2 per-band limit given above.
        EXPECT_LT (peak, 0.005f);
    }
    else
    {
        // Exact zero: no stage may leave even a denormal or rounding residue.
        EXPECT_EQ (peak, 0.0f);
    }
}

// SamplerAt80 checks that exactly 80 % does not hiss; the hiss needs a value above it.
INSTANTIATE_TEST_SUITE_P (Processor, SilentInput,
                          ::testing::Values (SilenceCase { "Defaults", 1.0f, 63.0f, false }, SilenceCase { "SamplerAt80", 1.0f, 80.0f, false },
                                             SilenceCase { "SamplerAt100", 1.0f, 100.0f, true }, SilenceCase { "TapeAt100", 2.0f, 100.0f, false },
                                             SilenceCase { "Off", 0.0f, 100.0f, false }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

namespace
{
class EveryStageOn : public ::testing::TestWithParam<int> {};
} // namespace

TEST_P (EveryStageOn, ProcessBlockAllocatesNothingAtAFixedFactor)
{
    VX1Processor processor;
    for (auto [id, value] : { std::pair { "oversample", (float) GetParam() }, { "lofimode", 1.0f }, { "lofiamt", 100.0f },
                              { "loud", 1.0f }, { "mask", 1.0f }, { "autosub", 1.0f }, { "upward", 100.0f },
                              { "aphase", 1.0f }, { "ashift", 2.0f }, { "lowcut", 3.0f }, { "stereo", 2.0f },
                              { "dither", 1.0f }, { "mix", 70.0f } })
        setParameterValue (processor.parameters, id, value);
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        for (int channel = 0; channel < 4; ++channel)
            fillWithSine (buffer, channel, 60.0 * (channel + 1), 44100.0, block % 10 < 5 ? 0.8f : 0.01f, block * 512);

        // The mode change happens between blocks; the next processBlock must still allocate
        // nothing.
        if (block == 20)
            setParameterValue (processor.parameters, "lofimode", 2.0f);

        // The counter covers only this scope, so only processBlock is measured.
        ScopedAllocationCounter counter;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (counter.getCount(), 0u) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Processor, EveryStageOn, ::testing::Values (0, 1, 2));
