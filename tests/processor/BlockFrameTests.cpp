/*
 * Tests how processBlock frames its work. A block longer than the prepared size must equal its
 * pieces processed in turn, empty blocks change nothing, and a mono main bus must behave like a
 * stereo bus with both sides equal. Side-chain channels are picked from whatever the buffer
 * carries. Other tests follow the oversampling factor, switched only inside processBlock, through
 * latency reports and through work buffers that keep the memory prepareToPlay gave them; they also
 * check when prepare redesigns impulse responses and crossovers. The dither tests pin the rounding
 * grid and its triangular noise against a reference juce::Random given the same seed.
 */
#include "processor/Dither.h"
#include "processor/SplitStage.h"
#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Access = VX1ProcessorTestAccess;

// Puts the main set on input 0 and the output, and the side-chain set on input 1.
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& main, const juce::AudioChannelSet& sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (main);
    return layout;
}

// Accepts any layout, so that a side chain of more channels than the product allows can reach processBlock.
struct AnyLayoutProcessor : VX1Processor
{
    // Returning true lets setBusesLayout take side-chain sets the real processor refuses, such as
    // three channels.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Counts only notifications that report a latency change, so other changes do not raise
        // the count.
        if (details.latencyChanged)
            ++latencyChanges;
    }

    int latencyChanges = 0;
};

// Latency that JUCE's oversampler reports for 2^exponent oversampling of two channels, using
// half-band polyphase IIR filters at maximum quality with integer latency, rounded to whole
// samples.
int referenceLatency (int exponent)
{
    juce::dsp::Oversampling<float> oversampler (2, (size_t) exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler.initProcessing (512);
    return (int) std::lround (oversampler.getLatencyInSamples());
}

// Both processors are prepared for 512 samples, so the 1000-sample block is longer than prepared.
// It must still come out bit for bit like a 512-sample block followed by a 488-sample block.
TEST (BlockFrame, LongBlockEqualsItsChunksProcessedSeparately)
{
    VX1Processor whole, split;
    for (auto* p : { &whole, &split })
    {
        setParameterValue (p->parameters, "lofimode", 0.0f);
        p->prepareToPlay (48000.0, 512);
    }

    juce::AudioBuffer<float> input (4, 1000);
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (input, channel, 11 + channel, 0.5f);

    juce::AudioBuffer<float> wholeBuffer (input);
    juce::MidiBuffer midi;
    whole.processBlock (wholeBuffer, midi);

    juce::AudioBuffer<float> first (4, 512), second (4, 488);
    for (int channel = 0; channel < 4; ++channel)
    {
        first.copyFrom (channel, 0, input, channel, 0, 512);
        second.copyFrom (channel, 0, input, channel, 512, 488);
    }
    split.processBlock (first, midi);
    split.processBlock (second, midi);

    for (int channel = 0; channel < 4; ++channel)
    {
        for (int i = 0; i < 1000; ++i)
        {
            const float expected = i < 512 ? first.getSample (channel, i) : second.getSample (channel, i - 512);
            ASSERT_EQ (wholeBuffer.getSample (channel, i), expected) << "channel " << channel << " sample " << i;
        }
    }

    // Channels 2 and 3 carry the side chain, and processing must not write over them.
    for (int channel = 2; channel < 4; ++channel)
        EXPECT_EQ (wholeBuffer.getSample (channel, 700), input.getSample (channel, 700)) << "side-chain inputs stay as they came";
}

// After prepare the index is 1, and the oversample choice of 2 takes effect only when a block with
// both samples and channels arrives.
TEST (BlockFrame, EmptyBlocksAreLeftAloneAndDoNotSwitchTheFactor)
{
    VX1Processor processor;
    processor.prepareToPlay (48000.0, 256);
    const int latency = processor.getLatencySamples();
    setParameterValue (processor.parameters, "oversample", 2.0f);

    juce::MidiBuffer midi;
    // Four channels but no samples.
    juce::AudioBuffer<float> noSamples (4, 0);
    processor.processBlock (noSamples, midi);
    EXPECT_EQ (Access::oversamplingIndex (processor), 1);

    // No channels at all.
    juce::AudioBuffer<float> noChannels (0, 256);
    processor.processBlock (noChannels, midi);
    EXPECT_EQ (Access::oversamplingIndex (processor), 1);
    // Neither empty block changed the factor, so latency is still what prepare reported.
    EXPECT_EQ (processor.getLatencySamples(), latency);

    juce::AudioBuffer<float> block (4, 256);
    block.clear();
    // A real block picks up the pending choice.
    processor.processBlock (block, midi);
    EXPECT_EQ (Access::oversamplingIndex (processor), 2);
}

TEST (BlockFrame, MonoMainBusMatchesAStereoBusCarryingTheSameSignal)
{
    VX1Processor mono, stereo;
    // A mono main input with a stereo side chain gives a three-channel buffer: main on 0, side
    // chain on 1 and 2.
    ASSERT_TRUE (mono.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));

    for (auto* p : { &mono, &stereo })
    {
        setParameterValue (p->parameters, "lofimode", 0.0f);
        setParameterValue (p->parameters, "stereo", 2.0f); // mid/side, where a stale second channel would show
        p->prepareToPlay (44100.0, 256);
    }

    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> monoBuffer (3, 256), stereoBuffer (4, 256);
        fillWithNoise (monoBuffer, 0, 100 + block, 0.5f);
        // The side chain is silent in both setups, so the only difference is the main bus width.
        monoBuffer.clear (1, 0, 256);
        monoBuffer.clear (2, 0, 256);
        stereoBuffer.clear();
        stereoBuffer.copyFrom (0, 0, monoBuffer, 0, 0, 256);
        // Both stereo channels carry the mono signal.
        stereoBuffer.copyFrom (1, 0, monoBuffer, 0, 0, 256);

        mono.processBlock (monoBuffer, midi);
        stereo.processBlock (stereoBuffer, midi);

        // Comparing over four blocks also covers state carried from block to block.
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (monoBuffer.getSample (0, i), stereoBuffer.getSample (0, i)) << "block " << block << " sample " << i;
    }
}

TEST (BlockFrame, MonoMainBusIsDitheredOnItsOwnChannelOnly)
{
    VX1Processor processor;
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    // Choice 1 dithers onto a grid of 1/32768.
    setParameterValue (processor.parameters, "dither", 1.0f);
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (3, 256);
    fillWithNoise (buffer, 0, 5, 0.5f);
    fillWithNoise (buffer, 1, 6, 0.5f);
    fillWithNoise (buffer, 2, 7, 0.5f);
    const juce::AudioBuffer<float> input (buffer);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int i = 0; i < 256; ++i)
    {
        // A sample on the grid is a whole number of steps; side-chain channels 1 and 2 must stay
        // exactly as given.
        const float steps = buffer.getSample (0, i) * 32768.0f;
        ASSERT_EQ (steps, std::round (steps)) << i;
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i));
        ASSERT_EQ (buffer.getSample (2, i), input.getSample (2, i));
    }
}

struct SidechainCase
{
    const char* name;
    // Side-chain set applied before the second block.
    juce::AudioChannelSet layout;
    int bufferChannels;       // main pair first, then whatever side-chain channels the buffer carries
    int expectedSource[2];    // buffer channel feeding side-chain channel 0 and 1; -1 for silence
};

class SidechainSelectionTest : public ::testing::TestWithParam<SidechainCase>
{
};

TEST_P (SidechainSelectionTest, PicksItsSourceChannels)
{
    const auto c = GetParam();
    AnyLayoutProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    processor.prepareToPlay (48000.0, 256);

    // A first block leaves side-chain data behind, so that silence must be written, not inherited.
    juce::MidiBuffer midi;
    // Four channels of noise first pass through the default stereo side chain.
    juce::AudioBuffer<float> earlier (4, 256);
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (earlier, channel, 40 + channel, 0.5f);
    processor.processBlock (earlier, midi);

    // The layout changes without a new prepareToPlay.
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::stereo(), c.layout)));

    juce::AudioBuffer<float> buffer (c.bufferChannels, 256);
    for (int channel = 0; channel < c.bufferChannels; ++channel)
        fillWithNoise (buffer, channel, 60 + channel, 0.5f);
    const juce::AudioBuffer<float> input (buffer);

    processor.processBlock (buffer, midi);

    // Each side-chain channel must hold its source channel's input, or exact silence for -1.
    const auto& sidechain = Access::sidechainBuffer (processor);
    for (int channel = 0; channel < 2; ++channel)
    {
        const int source = c.expectedSource[channel];
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (sidechain.getSample (channel, i), source < 0 ? 0.0f : input.getSample (source, i))
                << "side-chain channel " << channel << " sample " << i;
    }
}

// A stereo side chain takes buffer channels 2 and 3, and a mono one feeds channel 2 to both. A
// disabled side chain, or a stereo one the two-channel buffer cannot carry, yields silence. A
// three-channel side chain uses its first two channels. Names are built from the index because
// gtest parameter names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    BlockFrame, SidechainSelectionTest,
    ::testing::Values (SidechainCase { "stereo", juce::AudioChannelSet::stereo(), 4, { 2, 3 } },
                       SidechainCase { "mono feeds both", juce::AudioChannelSet::mono(), 3, { 2, 2 } },
                       SidechainCase { "disabled", juce::AudioChannelSet::disabled(), 2, { -1, -1 } },
                       SidechainCase { "absent from the buffer", juce::AudioChannelSet::stereo(), 2, { -1, -1 } },
                       SidechainCase { "three channels use the first two", juce::AudioChannelSet::createLCR(), 5, { 2, 3 } }),
    [] (const auto& info) { return std::string ("case") + std::to_string (info.index); });

TEST (BlockFrame, DetectorListensToASidechainThatCarriesSignal)
{
    VX1Processor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    const auto peakDetectorPower = [&] (float sidechainLevel)
    {
        // Only side-chain channel 2 carries the constant; the main input stays silent.
        juce::AudioBuffer<float> buffer (4, 512);
        buffer.clear();
        for (int i = 0; i < 512; ++i)
            buffer.setSample (2, i, sidechainLevel);
        processor.processBlock (buffer, midi);

        const auto& detector = Access::detectorBuffer (processor);
        // Largest value in detector channel 0 over the chunk.
        return detector.findMinMax (0, 0, detector.getNumSamples()).getEnd();
    };

    // At 5e-6 the side chain counts as empty, so the detector follows the silent main input and
    // stays at zero; at 0.5 it follows the side chain.
    EXPECT_EQ (peakDetectorPower (5.0e-6f), 0.0f) << "a trace below the threshold leaves the detector on the silent input";
    EXPECT_GT (peakDetectorPower (0.5f), 1.0e-6f);
}

TEST (BlockFrame, FactorSwitchesResizeTheBuffersInTheMemoryOfPrepareAndReportChangedLatency)
{
    VX1Processor processor;
    LatencyListener listener;
    processor.addListener (&listener);
    // Choice 0 is 2× oversampling: work buffers hold 2 × 512 samples and latency matches
    // referenceLatency(1).
    setParameterValue (processor.parameters, "oversample", 0.0f);
    processor.prepareToPlay (48000.0, 512);

    EXPECT_EQ (processor.getLatencySamples(), referenceLatency (1));
    // The latency set in prepareToPlay counts as the first change.
    EXPECT_EQ (listener.latencyChanges, 1);

    // The first read pointers of the six work buffers are kept, to prove that later resizes do not
    // reallocate.
    const auto buffers = Access::workBuffers (processor);
    std::array<const float*, 6> preparedMemory {};
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        EXPECT_EQ (buffers[i]->getNumSamples(), 2 * 512);
        preparedMemory[i] = buffers[i]->getReadPointer (0);
    }

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (4, 512);
    buffer.clear();

    const auto switchTo = [&] (float choice)
    {
        setParameterValue (processor.parameters, "oversample", choice);
        processor.processBlock (buffer, midi);
    };

    // Choice 1 is 4×, exponent 2, whose latency differs, so a second change is reported.
    switchTo (1.0f);
    ASSERT_NE (referenceLatency (2), referenceLatency (1));
    EXPECT_EQ (processor.getLatencySamples(), referenceLatency (2));
    EXPECT_EQ (listener.latencyChanges, 2);

    // Choice 2 is 16×: 16 × 48000 = 768000 Hz.
    switchTo (2.0f);
    EXPECT_EQ (Access::oversamplingIndex (processor), 2);
    EXPECT_DOUBLE_EQ (Access::oversampledRate (processor), 16.0 * 48000.0);
    EXPECT_EQ (processor.getLatencySamples(), referenceLatency (4));
    // A third report is expected only if the 16× latency differs from the 4× one.
    EXPECT_EQ (listener.latencyChanges, referenceLatency (4) == referenceLatency (2) ? 2 : 3)
        << "the host hears only of a latency that changed";

    // The first work buffer has 10 channels and the last has 3.
    EXPECT_EQ (buffers[0]->getNumChannels(), 10);
    EXPECT_EQ (buffers[5]->getNumChannels(), 3);
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // Each buffer now spans 16 × 512 = 8192 samples at the same address, so prepare had
        // already reserved room for the largest factor.
        EXPECT_EQ (buffers[i]->getNumSamples(), 16 * 512);
        EXPECT_EQ (buffers[i]->getReadPointer (0), preparedMemory[i]) << "work buffer " << i << " kept its memory";
    }

    // Going back to 4× shrinks them to 2048 samples, again without moving them.
    switchTo (1.0f);
    EXPECT_EQ (processor.getLatencySamples(), referenceLatency (2));
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        EXPECT_EQ (buffers[i]->getNumSamples(), 4 * 512);
        EXPECT_EQ (buffers[i]->getReadPointer (0), preparedMemory[i]) << "work buffer " << i << " kept its memory";
    }

    processor.removeListener (&listener);
}

TEST (BlockFrame, PrepareDesignsImpulseResponsesOnlyWhenTheRateMovesMoreThanHalfAHertz)
{
    VX1Processor processor;
    // irSampleRate stays 0 until the first prepare. A rate 0.4 Hz away keeps the old designs,
    // while 0.6 Hz away triggers new ones.
    EXPECT_EQ (Access::irSampleRate (processor), 0.0);

    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (Access::irSampleRate (processor), 48000.0);

    processor.prepareToPlay (48000.4, 256);
    EXPECT_EQ (Access::irSampleRate (processor), 48000.0);

    processor.prepareToPlay (48000.6, 256);
    EXPECT_EQ (Access::irSampleRate (processor), 48000.6);
}

TEST (BlockFrame, NewBlockSizeGivesTheSidechainBufferFreshSilence)
{
    VX1Processor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (4, 256);
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (buffer, channel, 80 + channel, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // Re-preparing with 128 samples must resize the side-chain buffer and clear the noise left by
    // the previous block.
    processor.prepareToPlay (48000.0, 128);

    const auto& sidechain = Access::sidechainBuffer (processor);
    ASSERT_EQ (sidechain.getNumChannels(), 2);
    ASSERT_EQ (sidechain.getNumSamples(), 128);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (sidechain.findMinMax (channel, 0, 128), juce::Range<float> (0.0f, 0.0f));
}

TEST (BlockFrame, RebuildDesignsTheCrossoversAtTheOversampledRate)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "xo1", 10.0f); // 180 Hz
    setParameterValue (processor.parameters, "xo2", 0.0f);  // 150 Hz, raised to 216.00002 Hz
    processor.prepareToPlay (44100.0, 256);

    // The second crossover is pushed to 1.2 × the first, 216 Hz; the last two come out at 2500 and
    // 14000 Hz.
    const auto& last = Access::lastCrossoverFrequencies (processor);
    EXPECT_EQ (last[0], 180.0f);
    EXPECT_EQ (last[1], 180.0f * 1.2f);
    EXPECT_EQ (last[2], 2500.0f);
    EXPECT_EQ (last[3], 14000.0f);

    SvfCoefficients expected;
    // The default factor is 4×, so the coefficients must be designed at 4 × 44100 = 176400 Hz, not
    // at the host rate.
    computeCrossoverCoefficients (expected, 176400.0, 180.0f * 1.2f);
    EXPECT_EQ (Access::crossoverCoefficients (processor)[1].a1, expected.a1);
    EXPECT_EQ (Access::crossoverCoefficients (processor)[1].a3, expected.a3);
}

TEST (BlockFrame, PrepareClampsTheFactorChoiceAndTheBlockSize)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "oversample", 0.0f);
    // A block size of 0 is raised to 1: at 2× the band buffer then holds 2 samples and the
    // side-chain buffer 1.
    processor.prepareToPlay (44100.0, 0);

    EXPECT_EQ (Access::oversamplingIndex (processor), 0);
    EXPECT_DOUBLE_EQ (Access::oversampledRate (processor), 88200.0);
    EXPECT_EQ (Access::bandBuffer (processor).getNumSamples(), 2);
    EXPECT_EQ (Access::sidechainBuffer (processor).getNumSamples(), 1);
    EXPECT_EQ (processor.getLatencySamples(), referenceLatency (1));
}

// ditherToGrid adds (u1 - u2) steps of noise, scales onto the grid and rounds halves away from
// zero. With no noise, 2.5 steps gives 3 and -2.5 gives -3. With noise, 0.2 + 0.9 = 1.1 gives 1,
// 0.2 - 0.9 = -0.7 gives -1, and 0 + 0.3 - 0.6 = -0.3 gives 0.
TEST (Dither, RoundsHalvesAwayFromZeroOnTheGrid)
{
    const float step = 1.0f / 2048.0f;
    EXPECT_EQ (ditherToGrid (2.5f * step, 0.25f, 0.25f, 2048.0f), 3.0f * step);
    EXPECT_EQ (ditherToGrid (-2.5f * step, 0.25f, 0.25f, 2048.0f), -3.0f * step);
    EXPECT_EQ (ditherToGrid (0.5f * step, 0.0f, 0.0f, 2048.0f), step);
    EXPECT_EQ (ditherToGrid (0.2f * step, 0.9f, 0.0f, 2048.0f), step);
    EXPECT_EQ (ditherToGrid (0.2f * step, 0.0f, 0.9f, 2048.0f), -step);
    EXPECT_EQ (ditherToGrid (0.0f, 0.3f, 0.6f, 32768.0f), 0.0f);
}

struct DitherCase
{
    float choice;
    float steps;
};

class DitherChoiceTest : public ::testing::TestWithParam<DitherCase>
{
};

// Each sample draws two uniform floats from a generator seeded with 1234, all of channel 0 first
// and then channel 1. Their difference is triangular noise of up to one step.
TEST_P (DitherChoiceTest, FollowsTheTriangularNoiseOfItsSeed)
{
    const auto c = GetParam();
    VX1Processor processor;
    setParameterValue (processor.parameters, "dither", c.choice);

    juce::AudioBuffer<float> buffer (2, 300);
    fillWithNoise (buffer, 0, 1, 0.9f);
    fillWithNoise (buffer, 1, 2, 0.9f);
    const juce::AudioBuffer<float> input (buffer);

    Access::ditherRandom (processor).setSeed (1234);
    Access::applyDither (processor, buffer);

    juce::Random reference (1234);
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < 300; ++i)
        {
            const float u1 = reference.nextFloat();
            const float u2 = reference.nextFloat();
            const float scaled = (input.getSample (channel, i) + (u1 - u2) / c.steps) * c.steps;
            // Rounds halves away from zero using floor, the same rule the grid test traces.
            const float rounded = scaled < 0.0f ? -std::floor (0.5f - scaled) : std::floor (scaled + 0.5f);
            ASSERT_EQ (buffer.getSample (channel, i), rounded / c.steps) << "channel " << channel << " sample " << i;
            // One step of noise plus half a step of rounding bounds the error at 1.5 steps.
            ASSERT_LE (std::abs (buffer.getSample (channel, i) - input.getSample (channel, i)), 1.5f / c.steps);
        }
    }
}

// Choice 0 uses 2048 steps per unit and choice 1 uses 32768.
INSTANTIATE_TEST_SUITE_P (BlockFrame, DitherChoiceTest,
                          ::testing::Values (DitherCase { 0.0f, 2048.0f }, DitherCase { 1.0f, 32768.0f }));

TEST (Dither, TwentyFourBitsPassesTheSamplesBitForBit)
{
    VX1Processor processor;
    // Choice 2 must leave every sample unchanged.
    setParameterValue (processor.parameters, "dither", 2.0f);

    juce::AudioBuffer<float> buffer (2, 300);
    fillWithNoise (buffer, 0, 3, 0.9f);
    fillWithNoise (buffer, 1, 4, 0.9f);
    const juce::AudioBuffer<float> input (buffer);

    Access::applyDither (processor, buffer);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i));
}

TEST (Dither, ProcessedBlocksLieOnTheGridOfTheirChoice)
{
    // Through the full processBlock, including a 700-sample block longer than the 512 prepared,
    // output channels 0 and 1 must lie on the chosen grid.
    for (const auto& [choice, steps] : { std::pair { 0.0f, 2048.0f }, std::pair { 1.0f, 32768.0f } })
    {
        VX1Processor processor;
        setParameterValue (processor.parameters, "dither", choice);
        processor.prepareToPlay (44100.0, 512);

        juce::AudioBuffer<float> buffer (4, 700);
        for (int channel = 0; channel < 4; ++channel)
            fillWithNoise (buffer, channel, 20 + channel, 0.5f);

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < 700; ++i)
            {
                const float onGrid = buffer.getSample (channel, i) * steps;
                ASSERT_EQ (onGrid, std::round (onGrid)) << "choice " << choice << " channel " << channel << " sample " << i;
            }
        }
    }
}
} // namespace
