#pragma once

#include "processor/VX1Processor.h"

// Lets tests look at the chain's work buffers and drive its private steps without widening the class.
struct VX1ProcessorTestAccess
{
    static juce::AudioBuffer<float>& bandBuffer (VX1Processor& p) { return p.bandBuffer; }
    static juce::AudioBuffer<float>& dryBuffer (VX1Processor& p) { return p.dryBuffer; }
    static juce::AudioBuffer<float>& detectorBuffer (VX1Processor& p) { return p.detectorBuffer; }
    static juce::AudioBuffer<float>& sidechainBuffer (VX1Processor& p) { return p.sidechainBuffer; }
    static juce::AudioBuffer<float>& lofiWetBuffer (VX1Processor& p) { return p.lofiWetBuffer; }
    static juce::AudioBuffer<float>& lofiGainBuffer (VX1Processor& p) { return p.lofiGainBuffer; }

    static std::array<const juce::AudioBuffer<float>*, 6> workBuffers (const VX1Processor& p)
    {
        return { &p.bandBuffer, &p.dryBuffer, &p.lofiReturnBuffer, &p.lofiWetBuffer, &p.lofiGainBuffer, &p.detectorBuffer };
    }

    static int oversamplingIndex (const VX1Processor& p) { return p.oversamplingIndex; }
    static double oversampledRate (const VX1Processor& p) { return p.oversampledRate; }
    static double irSampleRate (const VX1Processor& p) { return p.irSampleRate; }

    static std::array<float, numCrossovers>& lastCrossoverFrequencies (VX1Processor& p) { return p.lastCrossoverFrequencies; }
    static std::array<SvfCoefficients, numCrossovers>& crossoverCoefficients (VX1Processor& p) { return p.crossoverCoefficients; }
    static void updateCrossoverCoefficients (VX1Processor& p) { p.updateCrossoverCoefficients(); }

    static juce::Random& ditherRandom (VX1Processor& p) { return p.ditherRandom; }
    static void applyDither (VX1Processor& p, juce::AudioBuffer<float>& buffer) { p.applyDither (buffer, buffer.getNumChannels(), buffer.getNumSamples()); }

    static void processCore (VX1Processor& p, juce::dsp::AudioBlock<float> mainBlock, juce::dsp::AudioBlock<float> sidechainBlock)
    {
        p.processCore (mainBlock, sidechainBlock);
    }

    // Sizes and clears the band stage's work buffers and sets up the chunk's lo-fi context the way
    // the core does before its per-band stage.
    static LofiBandContext beginChunk (VX1Processor& p, int numSamples)
    {
        for (auto* buffer : { &p.bandBuffer, &p.lofiWetBuffer, &p.lofiGainBuffer })
        {
            buffer->setSize (2 * numBands, numSamples);
            buffer->clear();
        }

        p.detectorBuffer.setSize (3, numSamples);
        p.detectorBuffer.clear();

        LofiBandContext lofi;
        lofi.settings = p.prepareLofiChunk();
        lofi.active = lofi.settings.mode != 0 && lofi.settings.wet > 0.0f;
        lofi.numSamples = numSamples;
        lofi.bandChannels = p.bandBuffer.getArrayOfWritePointers();
        lofi.wetChannels = p.lofiWetBuffer.getArrayOfWritePointers();
        lofi.gainChannels = p.lofiGainBuffer.getArrayOfWritePointers();
        return lofi;
    }

    static LofiSettings prepareLofiChunk (VX1Processor& p) { return p.prepareLofiChunk(); }
    static void processLofiBand (VX1Processor& p, LofiBandContext& lofi, int band) { p.processLofiBand (lofi, band); }

    static void processBandStage (VX1Processor& p, int band, const BandRoute& route, const CompressorSnapshot& snapshot,
                                  LofiBandContext& lofi)
    {
        p.processBandStage (band, route, snapshot, lofi);
    }

    static auto& bandStates (VX1Processor& p) { return p.bandStates; }
    static auto& lofiStates (VX1Processor& p) { return p.lofiStates; }
    static juce::Random& lofiRandom (VX1Processor& p) { return p.lofiRandom; }
    static const SvfCoefficients& lofiFilter (const VX1Processor& p) { return p.lofiFilter; }
    static float lofiFilterCutoff (const VX1Processor& p) { return p.lofiFilterCutoff; }
    static int lofiFilterMode (const VX1Processor& p) { return p.lofiFilterMode; }
};
