/*
 * Gives tests static access to VX1Processor's work buffers, filter states, random generators and
 * stage methods, each taking the processor as its first argument. Every returned reference aliases
 * live processor state, so a write changes what the next processing call sees. beginChunk and
 * prepareOutputStages repeat setup the processor does itself, so a test can call one of them first
 * and then run a single stage in isolation. The band stages follow beginChunk; the inter-band,
 * lo-fi return and output stages follow prepareOutputStages.
 */
#pragma once

#include "processor/Levels.h"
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

    // Six buffers as const pointers, including the lo-fi return buffer but not the side-chain
    // buffer.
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
    // Dithers every channel and sample of the given buffer, which need not belong to the
    // processor.
    static void applyDither (VX1Processor& p, juce::AudioBuffer<float>& buffer) { p.applyDither (buffer, buffer.getNumChannels(), buffer.getNumSamples()); }

    static void processCore (VX1Processor& p, juce::dsp::AudioBlock<float> mainBlock, juce::dsp::AudioBlock<float> sidechainBlock)
    {
        p.processCore (mainBlock, sidechainBlock);
    }

    // Sizes and clears the band stage's work buffers and sets up the chunk's lo-fi context the way
    // the core does before its per-band stage.
    static LofiBandContext beginChunk (VX1Processor& p, int numSamples)
    {
        // Two channels per band. Clearing matters because a resize can keep earlier samples, which
        // would leak into this chunk's sums.
        for (auto* buffer : { &p.bandBuffer, &p.lofiWetBuffer, &p.lofiGainBuffer })
        {
            buffer->setSize (2 * numBands, numSamples);
            buffer->clear();
        }

        // The detector buffer is sized separately, with three channels.
        p.detectorBuffer.setSize (3, numSamples);
        p.detectorBuffer.clear();

        LofiBandContext lofi;
        lofi.settings = p.prepareLofiChunk();
        // A mode of 0 or a wet amount of 0 or less leaves the lo-fi pass inactive for this chunk.
        lofi.active = lofi.settings.mode != 0 && lofi.settings.wet > 0.0f;
        lofi.numSamples = numSamples;
        // The context keeps raw channel pointers, so a later setSize on these buffers can leave
        // them dangling.
        lofi.bandChannels = p.bandBuffer.getArrayOfWritePointers();
        lofi.wetChannels = p.lofiWetBuffer.getArrayOfWritePointers();
        lofi.gainChannels = p.lofiGainBuffer.getArrayOfWritePointers();
        return lofi;
    }

    static LofiSettings prepareLofiChunk (VX1Processor& p) { return p.prepareLofiChunk(); }
    // bandLanes picks the lanes of one band, so only that band's lo-fi pass runs.
    static void processLofiBand (VX1Processor& p, LofiBandContext& lofi, int band) { p.processLofiBands (lofi, bandLanes (band)); }
    static void processLofiBands (VX1Processor& p, LofiBandContext& lofi, LaneMask lanes) { p.processLofiBands (lofi, lanes); }

    // The band stage with `route` in `band` and no module in the other bands.
    static void processBandStage (VX1Processor& p, int band, const BandRoute& route, const CompressorSnapshot& snapshot,
                                  LofiBandContext& lofi)
    {
        // Value-initialised routes give every other band an empty route, so only `band` runs
        // modules.
        std::array<BandRoute, numBands> routes {};
        routes[(size_t) band] = route;
        p.processBandStages (routes, snapshot, lofi);
    }

    static void processBandStages (VX1Processor& p, const std::array<BandRoute, numBands>& routes, const CompressorSnapshot& snapshot,
                                   LofiBandContext& lofi)
    {
        p.processBandStages (routes, snapshot, lofi);
    }

    static auto& bandStates (VX1Processor& p) { return p.bandStates; }
    static auto& detectorPower (VX1Processor& p) { return p.detectorPower; }
    static auto& lofiStates (VX1Processor& p) { return p.lofiStates; }
    static juce::Random& lofiRandom (VX1Processor& p) { return p.lofiRandom; }
    static const SvfCoefficients& lofiFilter (const VX1Processor& p) { return p.lofiFilter; }
    static float lofiFilterCutoff (const VX1Processor& p) { return p.lofiFilterCutoff; }
    static int lofiFilterMode (const VX1Processor& p) { return p.lofiFilterMode; }

    static void setParameter (VX1Processor& p, const char* id, float rawValue)
    {
        // Writes the raw value straight into the parameter's atomic. This skips normalisation,
        // range limits and host notification, so out-of-range values reach the chain as given.
        p.parameters.getRawParameterValue (id)->store (rawValue);
    }

    // What a rebuild sets up for the inter-band and output stages, at an oversampled `rate`, with
    // work buffers of `numSamples` and the mix and output gain at their parameter values.
    static void prepareOutputStages (VX1Processor& p, double rate, int numSamples)
    {
        // Only the rate changes here; the oversampling index is left as it was.
        p.oversampledRate = rate;

        for (auto* buffer : { &p.bandBuffer, &p.dryBuffer, &p.lofiReturnBuffer, &p.lofiWetBuffer, &p.lofiGainBuffer })
        {
            // Dry and lo-fi return buffers get two channels, the rest ten. The detector buffer is
            // not touched.
            buffer->setSize (buffer == &p.dryBuffer || buffer == &p.lofiReturnBuffer ? 2 : 10, numSamples);
            buffer->clear();
        }
        // Sized but not cleared.
        p.outputGainBuffer.setSize (1, numSamples);

        // Zeroing every filter state makes each stage start from silence, as after a rebuild.
        p.interBandStates = {};
        p.interBandReleases.reset();
        // The release followers are cleared first, then set to the oversampled rate.
        p.interBandReleases.setRate (rate);
        p.designLoudFilters();
        p.lofiReturnFilterStates = {};
        p.dcBlockerStates = {};
        p.lowCutStates = {};
        p.phaseShifters.clear();

        // Each stage switch restarts its crossfade timing at the new rate.
        for (auto* stageSwitch : { &p.loudSwitch, &p.phaseSwitch, &p.lowCutSwitch })
            stageSwitch->reset (rate);

        // Both smoothers jump to their targets, so the first chunk has no ramp. A mix of 40 gives
        // 0.4.
        p.mixSmoother.setCurrentAndTargetValue (p.parameterPointers.mix->load() * 0.01f);
        p.outputGainSmoother.setCurrentAndTargetValue (decibelsToGainFloored (p.parameterPointers.output->load()));
    }

    static void setOversampledRate (VX1Processor& p, double rate) { p.oversampledRate = rate; }
    static juce::AudioBuffer<float>& lofiReturnBuffer (VX1Processor& p) { return p.lofiReturnBuffer; }
    static std::array<InterBandState, numBands>& interBandStates (VX1Processor& p) { return p.interBandStates; }
    static std::array<BiquadSection, 2>& loudPeak (VX1Processor& p) { return p.loudPeak; }
    static std::array<BiquadSection, 2>& loudShelf (VX1Processor& p) { return p.loudShelf; }
    static SvfCoefficients& loudBandPass (VX1Processor& p) { return p.loudBandPass; }
    static auto& loudBandPassStates (VX1Processor& p) { return p.loudBandPassStates; }
    static auto& phaseShifters (VX1Processor& p) { return p.phaseShifters.channels; }
    static auto& dcBlockerStates (VX1Processor& p) { return p.dcBlockerStates; }
    static auto& lowCutStates (VX1Processor& p) { return p.lowCutStates; }
    static void setLofiFilter (VX1Processor& p, const SvfCoefficients& coefficients) { p.lofiFilter = coefficients; }
    static const std::shared_ptr<const LofiResponseDesigns>& irBuffers (const VX1Processor& p) { return p.irBuffers; }
    static std::array<LofiConvolution, 3>& samplerConvolutions (VX1Processor& p) { return p.samplerConvolutions; }
    static std::array<LofiConvolution, 3>& tapeConvolutions (VX1Processor& p) { return p.tapeConvolutions; }
    static void setOversamplingIndex (VX1Processor& p, int index) { p.oversamplingIndex = index; }

    static void designLoudFilters (VX1Processor& p) { p.designLoudFilters(); }
    static OutputSettings prepareOutputChunk (VX1Processor& p) { return p.prepareOutputChunk(); }
    static void processInterBandStages (VX1Processor& p, const OutputSettings& s, const LofiBandContext& l) { p.processInterBandStages (s, l); }
    static bool processLofiReturn (VX1Processor& p, const LofiBandContext& l)
    {
        // Steps the output-gain smoothing over the chunk's length before the return runs, so each
        // call advances those gains by numSamples.
        return p.processLofiReturn (l, p.stepOutputGains (l.numSamples));
    }
    static void designImpulseResponses (VX1Processor& p, double rate) { p.designImpulseResponses (rate); }

    static void processOutputStage (VX1Processor& p, juce::dsp::AudioBlock<float>& block, const OutputSettings& s,
                                    StereoMode mode, bool lofiReturnRan)
    {
        const int numSamples = (int) block.getNumSamples();
        // Advances the output gains by the block's sample count and hands the stepped gains to the
        // stage.
        p.processOutputStage (block, s, mode, lofiReturnRan, p.stepOutputGains (numSamples), numSamples);
    }
};
