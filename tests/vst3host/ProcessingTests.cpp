/*
 * Runs eight blocks of a 440 Hz sine through the instance, with its main buses stereo and then
 * mono, and requires every output sample to be finite.
 */
#include "HostedPlugin.h"

#include <cmath>

TEST_F (HostedPluginTest, ProcessesBlocksWithFiniteOutputInStereoAndMono)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    for (const auto& mainSet : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (mainSet.getDescription());
        auto layout = plugin->getBusesLayout();
        layout.getChannelSet (true, 0) = mainSet;
        layout.getChannelSet (false, 0) = mainSet;
        ASSERT_TRUE (plugin->setBusesLayout (layout));

        plugin->prepareToPlay (sampleRate, blockSize);
        // The side chain keeps its stereo default, so inputs outnumber outputs: 4 channels in the
        // stereo pass and 3 in mono. Every channel, side chain included, gets the sine.
        const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 8; ++block)
        {
            // The sample index runs on across blocks, so the sine has no jump at block edges.
            for (int channel = 0; channel < channels; ++channel)
                for (int sample = 0; sample < blockSize; ++sample)
                    buffer.setSample (channel, sample,
                                      0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f
                                                       * float (block * blockSize + sample) / float (sampleRate)));

            plugin->processBlock (buffer, midi);

            for (int channel = 0; channel < plugin->getTotalNumOutputChannels(); ++channel)
                for (int sample = 0; sample < blockSize; ++sample)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, sample)))
                        << "block " << block << " channel " << channel << " sample " << sample;
        }

        plugin->releaseResources();
    }
}
