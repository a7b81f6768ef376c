#include "HostedPlugin.h"

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// -90 dBFS.
constexpr float silenceThreshold = 3.1622776e-5f;
// VX.1's tail: the TAPE response's 16384 samples at 44.1 kHz, then 0.1 s for the filters after it.
constexpr double tailSeconds = 16384.0 / 44100.0 + 0.1;

class Vst3Transport : public HostedPluginTest
{
protected:
    void SetUp() override
    {
        HostedPluginTest::SetUp();
        setParameter ("Lofi Mode", 1.0f); // TAPE
        setParameter ("Lofi", 0.8f);
    }

    void setParameter (const juce::String& name, float normalisedValue)
    {
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (128) == name)
                return parameter->setValue (normalisedValue);

        FAIL() << "no parameter named " << name;
    }

    // Blocks of main-bus noise (silence when level is 0) from `start` of a stream; the side chain is silent.
    juce::AudioBuffer<float> makeBlock (int start, float level) const
    {
        juce::AudioBuffer<float> block (plugin->getTotalNumInputChannels(), blockSize);
        block.clear();

        for (int channel = 0; channel < 2; ++channel)
        {
            juce::Random random (start * 2 + channel);
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, level * (2.0f * random.nextFloat() - 1.0f));
        }

        return block;
    }

    // The largest main-bus output sample of `blocks` blocks.
    float play (int blocks, float level, bool bypassed = false)
    {
        float largest = 0.0f;
        juce::MidiBuffer midi;

        for (int index = 0; index < blocks; ++index)
        {
            auto block = makeBlock (index, level);
            if (bypassed)
                plugin->processBlockBypassed (block, midi);
            else
                plugin->processBlock (block, midi);
            largest = std::max ({ largest, block.getMagnitude (0, 0, blockSize), block.getMagnitude (1, 0, blockSize) });
        }

        return largest;
    }
};
} // namespace

// A host switches processing off and on (transport stop, suspend) while the TAPE return still rings: JUCE's
// wrapper resets the processor, and silence after it is silence.
TEST_F (Vst3Transport, ProcessingOffAndOnLeavesNothingOfTheOldAudio)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    ASSERT_GT (play (94, 0.5f), 0.1f);

    const auto processor = findVst3AudioProcessor (*plugin);
    ASSERT_NE (processor, nullptr);
    processor->setProcessing (false);
    processor->setProcessing (true);

    EXPECT_EQ (play (47, 0.0f), 0.0f);
}

// At every factor, bypassed blocks through the wrapper's bypass parameter give the input delayed by the latency
// the plug-in reports, continuing from the processed block before; processing again starts from rest.
TEST_F (Vst3Transport, BypassIsDelayedByTheReportedLatencyAndLeavesNoOldAudio)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    const auto processor = findVst3AudioProcessor (*plugin);
    ASSERT_NE (processor, nullptr);
    juce::MidiBuffer midi;

    for (const auto& [oversampleChoice, expectedLatency] : { std::pair<float, int> { 0.0f, 4 }, { 0.5f, 6 }, { 1.0f, 6 } })
    {
        SCOPED_TRACE (oversampleChoice);
        setParameter ("Oversample", oversampleChoice);
        auto previousInput = makeBlock (0, 0.5f);
        auto processed = previousInput;
        plugin->processBlock (processed, midi);

        const int latency = (int) processor->getLatencySamples();
        EXPECT_EQ (latency, expectedLatency);

        for (int index = 1; index < 3; ++index)
        {
            const auto input = makeBlock (index, 0.5f);
            auto bypassed = input;
            plugin->processBlockBypassed (bypassed, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float expected = i >= latency ? input.getSample (channel, i - latency)
                                                        : previousInput.getSample (channel, blockSize + i - latency);
                    ASSERT_EQ (bypassed.getSample (channel, i), expected) << "block " << index << " sample " << i;
                }

            previousInput = input;
        }

        EXPECT_EQ (play (4, 0.0f), 0.0f);
    }
}

// JUCE's wrapper hands the host the tail in samples at the host rate; the output falls below -90 dBFS within it.
TEST_F (Vst3Transport, TailCoversTheLofiReturn)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), tailSeconds, 0.5 / sampleRate);

    play (47, 1.0f);
    juce::MidiBuffer midi;
    int lastAudible = 0;

    for (int start = 0; start < (int) (0.7 * sampleRate); start += blockSize)
    {
        auto block = makeBlock (start, 0.0f);
        plugin->processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (std::abs (block.getSample (channel, i)) >= silenceThreshold)
                    lastAudible = start + i + 1;
    }

    EXPECT_GT (lastAudible, (int) (0.3 * sampleRate));
    EXPECT_LT (lastAudible / sampleRate, plugin->getTailLengthSeconds());
}
