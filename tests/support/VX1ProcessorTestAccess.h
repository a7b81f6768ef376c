#pragma once

#include "processor/VX1Processor.h"

// Reaches the processor's private stage members, so a test can run one chunk of one stage.
struct VX1ProcessorTestAccess
{
    // Sizes and clears the band stage's work buffers and sets up the chunk's lo-fi context the way
    // the core does before its per-band stage.
    static LofiBandContext beginChunk (VX1Processor& processor, int numSamples)
    {
        for (auto* buffer : { &processor.bandBuffer, &processor.lofiWetBuffer, &processor.lofiGainBuffer })
        {
            buffer->setSize (2 * numBands, numSamples);
            buffer->clear();
        }

        processor.detectorBuffer.setSize (3, numSamples);
        processor.detectorBuffer.clear();

        LofiBandContext lofi;
        lofi.settings = processor.prepareLofiChunk();
        lofi.active = lofi.settings.mode != 0 && lofi.settings.wet > 0.0f;
        lofi.numSamples = numSamples;
        lofi.bandChannels = processor.bandBuffer.getArrayOfWritePointers();
        lofi.wetChannels = processor.lofiWetBuffer.getArrayOfWritePointers();
        lofi.gainChannels = processor.lofiGainBuffer.getArrayOfWritePointers();
        return lofi;
    }

    static LofiSettings prepareLofiChunk (VX1Processor& processor) { return processor.prepareLofiChunk(); }
    static void processLofiBand (VX1Processor& processor, LofiBandContext& lofi, int band) { processor.processLofiBand (lofi, band); }

    static void processBandStage (VX1Processor& processor, int band, const BandRoute& route,
                                  const CompressorSnapshot& snapshot, LofiBandContext& lofi)
    {
        processor.processBandStage (band, route, snapshot, lofi);
    }

    static juce::AudioBuffer<float>& bandBuffer (VX1Processor& processor) { return processor.bandBuffer; }
    static juce::AudioBuffer<float>& lofiWetBuffer (VX1Processor& processor) { return processor.lofiWetBuffer; }
    static juce::AudioBuffer<float>& lofiGainBuffer (VX1Processor& processor) { return processor.lofiGainBuffer; }
    static juce::AudioBuffer<float>& detectorBuffer (VX1Processor& processor) { return processor.detectorBuffer; }
    static auto& bandStates (VX1Processor& processor) { return processor.bandStates; }
    static auto& lofiStates (VX1Processor& processor) { return processor.lofiStates; }
    static juce::Random& lofiRandom (VX1Processor& processor) { return processor.lofiRandom; }
    static const SvfCoefficients& lofiFilter (const VX1Processor& processor) { return processor.lofiFilter; }
    static float lofiFilterCutoff (const VX1Processor& processor) { return processor.lofiFilterCutoff; }
    static int lofiFilterMode (const VX1Processor& processor) { return processor.lofiFilterMode; }
    static double oversampledRate (const VX1Processor& processor) { return processor.oversampledRate; }
};

// Sets a parameter in its own range through the framework, as a host would.
inline void setParameterValue (VX1Processor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
