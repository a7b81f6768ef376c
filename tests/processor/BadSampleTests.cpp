#include "processor/SampleGuard.h"
#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct GuardCase
{
    float input;
    float expected;
};

TEST (SampleGuard, SilencesWhatNoAudioSourceProducesAndPassesLoudSignalsUntouched)
{
    const GuardCase cases[] = {
        { 0.0f, 0.0f },           { 0.25f, 0.25f },       { -1.0f, -1.0f },        { 10.0f, 10.0f },
        { -10.0f, -10.0f },       { 1000.0f, 1000.0f },   { 1.0e5f, 1.0e5f },      { -1.0e5f, -1.0e5f },
        { 1.0e-40f, 1.0e-40f },   { 1.01e5f, 0.0f },      { -1.01e5f, 0.0f },      { 1.0e30f, 0.0f },
        { -1.0e30f, 0.0f },       { 3.4e38f, 0.0f },      { infinity, 0.0f },      { -infinity, 0.0f },
        { nan, 0.0f },            { -nan, 0.0f },
    };

    // One long run, so that the vectorised body and the scalar tail both see every case.
    constexpr int repeats = 7;
    std::vector<float> samples;
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (const auto& c : cases)
            samples.push_back (c.input);

    silenceNonAudioSamples (samples.data(), (int) samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& c = cases[i % std::size (cases)];
        ASSERT_EQ (samples[i], c.expected) << "input " << c.input << " at " << i;
        ASSERT_EQ (std::signbit (samples[i]), std::signbit (c.expected)) << "input " << c.input << " at " << i;
    }
}

TEST (SampleGuard, FindsANonAudioSampleAnywhereInARun)
{
    for (const float bad : { nan, infinity, -infinity, 1.01e5f, -1.0e30f })
    {
        for (const int position : { 0, 1, 6, 7, 8, 29 })
        {
            std::vector<float> samples (30, -largestAudioMagnitude);
            EXPECT_FALSE (containsNonAudioSample (samples.data(), 30));
            samples[(size_t) position] = bad;
            EXPECT_TRUE (containsNonAudioSample (samples.data(), 30)) << bad << " at " << position;
            EXPECT_FALSE (containsNonAudioSample (samples.data(), position)) << "samples before it only";
        }
    }
}

enum class Fault
{
    nanBurst,
    positiveInfinity,
    negativeInfinity,
    hugeSample,
    sidechainNanBurst,
    nanParameter
};

struct FaultCase
{
    const char* name;
    Fault fault;
};

constexpr double hostRate = 48000.0;
constexpr int preparedBlockSize = 512;
constexpr int hostBlockSize = 700; // two chunks per block, so faults meet chunk edges inside a block
constexpr int faultBlock = 9;
constexpr int faultStart = faultBlock * hostBlockSize + 480; // a burst crosses the block's chunk edge at 512
constexpr int burstLength = 64;
constexpr int numBlocks = 93;                                // 1.2 s after the fault and more
constexpr int totalLength = numBlocks * hostBlockSize;
constexpr int fiftyMilliseconds = (int) (0.05 * hostRate);
constexpr int oneSecond = (int) hostRate;

// Sample range [first, end) that the fault spans.
std::pair<int, int> faultSpan (Fault fault)
{
    switch (fault)
    {
        case Fault::nanBurst:
        case Fault::sidechainNanBurst: return { faultStart, faultStart + burstLength };
        case Fault::nanParameter: return { faultBlock * hostBlockSize, (faultBlock + 1) * hostBlockSize };
        case Fault::positiveInfinity:
        case Fault::negativeInfinity:
        case Fault::hugeSample: break;
    }
    return { faultStart, faultStart + 1 };
}

// Writes the fault's bad samples into one block of the host buffer (main pair, then the side chain).
void injectBadSamples (Fault fault, juce::AudioBuffer<float>& block, int blockStart)
{
    const auto [first, end] = faultSpan (fault);

    for (int i = std::max (first, blockStart); i < std::min (end, blockStart + hostBlockSize); ++i)
    {
        const int at = i - blockStart;
        switch (fault)
        {
            case Fault::nanBurst: block.setSample (0, at, nan); block.setSample (1, at, nan); break;
            case Fault::positiveInfinity: block.setSample (0, at, infinity); break;
            case Fault::negativeInfinity: block.setSample (1, at, -infinity); break;
            case Fault::hugeSample: block.setSample (0, at, 1.0e30f); break;
            case Fault::sidechainNanBurst: block.setSample (2, at, nan); block.setSample (3, at, nan); break;
            case Fault::nanParameter: break;
        }
    }
}

// Every module in every band, every inter-band and output stage on; SAMPLER below 80 adds no random hiss
// and "24" no dither, so two processors fed the same signal give the same output.
void configureEverythingOn (VX1Processor& processor, int oversample)
{
    processor.routingMask = 0x1FFFFFF;
    for (auto [id, value] : { std::pair { "oversample", (float) oversample }, { "lofimode", 1.0f }, { "lofiamt", 63.0f },
                              { "dither", 2.0f }, { "autosub", 1.0f }, { "mask", 1.0f }, { "upward", 50.0f },
                              { "loud", 1.0f }, { "aphase", 1.0f }, { "ashift", 2.0f }, { "lowcut", 3.0f } })
        setParameterValue (processor.parameters, id, value);
    processor.prepareToPlay (hostRate, preparedBlockSize);
}

// Noise on the main pair and a quieter one on the side chain, so that the compressors and the detector work.
juce::AudioBuffer<float> makeProgramme()
{
    juce::AudioBuffer<float> programme (4, totalLength);
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (programme, channel, 300 + channel, channel < 2 ? 0.4f : 0.2f);
    return programme;
}

float rmsDecibels (const juce::AudioBuffer<float>& output, int channel, int first, int end)
{
    double sum = 0.0;
    for (int i = first; i < end; ++i)
        sum += (double) output.getSample (channel, i) * output.getSample (channel, i);
    return (float) (10.0 * std::log10 (sum / (end - first) + 1.0e-30));
}

constexpr FaultCase faultTable[] = {
    { "NaN burst", Fault::nanBurst },
    { "single +inf", Fault::positiveInfinity },
    { "single -inf", Fault::negativeInfinity },
    { "single 1e30", Fault::hugeSample },
    { "NaN burst in the side chain only", Fault::sidechainNanBurst },
    { "NaN parameter value for one block", Fault::nanParameter },
};

// Runs the whole programme through the processor in host blocks, the fault (if any) injected on the way.
juce::AudioBuffer<float> runProgramme (VX1Processor& processor, const juce::AudioBuffer<float>& programme, const Fault* fault)
{
    juce::AudioBuffer<float> output (2, totalLength), block (4, hostBlockSize);
    juce::MidiBuffer midi;
    const float comp = processor.parameterPointers.comp->load();

    for (int index = 0; index < numBlocks; ++index)
    {
        const int blockStart = index * hostBlockSize;
        for (int channel = 0; channel < 4; ++channel)
            block.copyFrom (channel, 0, programme, channel, blockStart, hostBlockSize);

        const bool parameterFault = fault != nullptr && *fault == Fault::nanParameter && index == faultBlock;
        if (fault != nullptr)
            injectBadSamples (*fault, block, blockStart);
        if (parameterFault)
            VX1ProcessorTestAccess::setParameter (processor, "comp", nan);

        {
            ScopedAllocationCounter counter;
            processor.processBlock (block, midi);
            EXPECT_EQ (counter.getCount(), 0u) << "block at " << blockStart;
        }

        if (parameterFault)
            VX1ProcessorTestAccess::setParameter (processor, "comp", comp);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, blockStart, block, channel, 0, hostBlockSize);
    }

    return output;
}

class BadSampleTest : public ::testing::TestWithParam<int>
{
};

// One unfaulted twin per factor serves every fault of the table.
TEST_P (BadSampleTest, OutputStaysFiniteAndReturnsToTheUnfaultedTwin)
{
    const int oversample = GetParam();
    const auto programme = makeProgramme();

    VX1Processor twin;
    configureEverythingOn (twin, oversample);
    const auto twinOutput = runProgramme (twin, programme, nullptr);

    for (const auto& faultCase : faultTable)
    {
        SCOPED_TRACE (faultCase.name);
        VX1Processor faulted;
        configureEverythingOn (faulted, oversample);
        const auto faultedOutput = runProgramme (faulted, programme, &faultCase.fault);
        const int faultEnd = faultSpan (faultCase.fault).second;

        for (int channel = 0; channel < 2; ++channel)
        {
            const float* samples = faultedOutput.getReadPointer (channel);
            EXPECT_TRUE (std::all_of (samples, samples + totalLength, [] (float x) { return std::isfinite (x); }))
                << "channel " << channel;

            // From 50 ms after the fault the output carries the signal again. A chain that had to be cleared
            // restarts its compressors from rest, so only a muted stretch, tens of dB down, fails here.
            const int soonFirst = faultEnd + fiftyMilliseconds, soonEnd = soonFirst + fiftyMilliseconds;
            EXPECT_GT (rmsDecibels (faultedOutput, channel, soonFirst, soonEnd), rmsDecibels (twinOutput, channel, soonFirst, soonEnd) - 10.0f)
                << "channel " << channel;

            const int settledFirst = faultEnd + oneSecond;
            ASSERT_LE (settledFirst + oneSecond / 5, totalLength);
            EXPECT_NEAR (rmsDecibels (faultedOutput, channel, settledFirst, totalLength),
                         rmsDecibels (twinOutput, channel, settledFirst, totalLength), 1.0f)
                << "channel " << channel;
        }
    }
}

std::string describeFactor (const ::testing::TestParamInfo<int>& info)
{
    return std::to_string (oversamplingFactor ((size_t) info.param)) + "X";
}

INSTANTIATE_TEST_SUITE_P (Processor, BadSampleTest, ::testing::Values (0, 1, 2), describeFactor);

// An output beyond the guard's bound says the chain has gone wrong as surely as a NaN does (here an input
// just inside the bound, lifted 12 dB): the chunk comes out silent and the chain starts afresh.
TEST (Processor, ChunkBeyondTheGuardsBoundComesOutSilentAndClearsTheChain)
{
    const auto prepare = [] (VX1Processor& processor)
    {
        processor.routingMask = 0;
        for (auto [id, value] : { std::pair { "input", 12.0f }, { "lofimode", 0.0f }, { "autosub", 0.0f }, { "upward", 0.0f },
                                  { "dither", 2.0f } })
            setParameterValue (processor.parameters, id, value);
        processor.prepareToPlay (hostRate, preparedBlockSize);
    };

    VX1Processor blownUp, fresh;
    prepare (blownUp);
    prepare (fresh);

    juce::AudioBuffer<float> huge (4, preparedBlockSize), ordinary (4, preparedBlockSize);
    huge.clear();
    ordinary.clear();
    for (int channel = 0; channel < 2; ++channel)
    {
        fillWithSine (huge, channel, 1000.0, hostRate, 0.9f * largestAudioMagnitude);
        fillWithSine (ordinary, channel, 1000.0, hostRate, 0.25f, preparedBlockSize);
    }

    juce::MidiBuffer midi;
    blownUp.processBlock (huge, midi);
    EXPECT_EQ (huge.getMagnitude (0, 0, preparedBlockSize), 0.0f);
    EXPECT_EQ (huge.getMagnitude (1, 0, preparedBlockSize), 0.0f);

    auto expected = ordinary;
    fresh.processBlock (expected, midi);
    blownUp.processBlock (ordinary, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < preparedBlockSize; ++i)
            ASSERT_EQ (ordinary.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}
} // namespace
