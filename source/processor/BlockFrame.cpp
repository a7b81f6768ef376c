#include "processor/Levels.h"
#include "processor/SampleGuard.h"
#include "processor/SplitStage.h"
#include "processor/VX1Processor.h"

#include <cmath>
#include <utility>

namespace
{
// A bus's channel count within the host buffer: a buffer shorter than the layout never gets read past its end.
int countChannelsInBuffer (const juce::AudioBuffer<float>& buffer, int channelOffset, int busChannels) noexcept
{
    return juce::jlimit (0, busChannels, buffer.getNumChannels() - channelOffset);
}

bool chunkHasNonAudioSample (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    for (size_t channel = 0; channel < chunk.getNumChannels(); ++channel)
        if (containsNonAudioSample (chunk.getChannelPointer (channel), (int) chunk.getNumSamples()))
            return true;

    return false;
}
} // namespace

int VX1Processor::readOversamplingIndex() const noexcept
{
    return readChoice (parameterPointers.oversample->load(), oversampleParameter);
}

void VX1Processor::prepareToPlay (double rate, int largestBlockSize)
{
    sampleRate = rate;
    maxBlockSize = std::max (largestBlockSize, 1);

    for (size_t column = 0; column < oversamplingExponents.size(); ++column)
        for (auto& row : oversamplers)
            row[column]->initProcessing ((size_t) maxBlockSize);

    prepareBypassDelay();

    if (sidechainBuffer.getNumChannels() != 2 || sidechainBuffer.getNumSamples() != maxBlockSize)
    {
        juce::AudioBuffer<float> fresh (2, maxBlockSize);
        fresh.clear();
        sidechainBuffer = std::move (fresh);
    }

    if (std::abs (irSampleRate - rate) > 0.5)
    {
        designImpulseResponses (rate);
        irSampleRate = rate;
    }

    // Room for the largest factor, so that a switch on the audio thread only sets the sizes.
    sizeWorkBuffers (maxBlockSize * oversamplingFactor (oversamplingExponents.size() - 1));
    rebuildForOversampling (readOversamplingIndex());
    clearLevelStates();
    setRampsToParameters();
}

void VX1Processor::clearChainState()
{
    clearFilterStates();
    clearLevelStates();
    setRampsToParameters();
}

void VX1Processor::setRampsToParameters()
{
    mixSmoother.setCurrentAndTargetValue (parameterPointers.mix->load() * 0.01f);
    inputGainSmoother.setCurrentAndTargetValue (decibelsToGainFloored (parameterPointers.input->load()));
    outputGainSmoother.setCurrentAndTargetValue (decibelsToGainFloored (parameterPointers.output->load()));
}

void VX1Processor::clearFilterStates()
{
    for (size_t column = 0; column < oversamplingExponents.size(); ++column)
        for (auto& row : oversamplers)
            row[column]->reset();

    clearLoudStates();

    crossoverStates = {};
    detectorStates = {};
    sidechainFilterFrequency = -1.0f;

    lofiFilterCutoff = -1.0f;
    lofiFilterMode = -1;
    dcBlockerStates = {};
    phaseShifters.clear();
    lowCutStates = {};

    for (auto* stageSwitch : { &loudSwitch, &phaseSwitch, &lowCutSwitch })
        stageSwitch->reset (oversampledRate);

    const int shortRamp = (int) std::floor (0.03 * oversampledRate);
    mixSmoother.reset (shortRamp);
    inputGainSmoother.reset (shortRamp);
    outputGainSmoother.reset (shortRamp);
    autoGainSmoother.setSampleRate (oversampledRate);

    lofiReturnFilterStates = {};

    // Engines left ringing when their factor was last switched away would play that old audio.
    for (auto* engines : { &samplerConvolutions, &tapeConvolutions })
        for (auto& engine : *engines)
            engine.clearHistory();
}

void VX1Processor::clearLevelStates()
{
    interBandStates = {};
    interBandReleases.reset();
    detectorPower = 0.0;

    for (auto& band : bandStates)
        band.fill (BandCompressorState {});

    lofiStates = {};

    // The band gains restart without gain reduction, so no make-up gain may be left standing.
    autoGainSmoother.restart();
}

void VX1Processor::sizeWorkBuffers (int numSamples)
{
    // Memory is kept when it is large enough, so a size within what the buffers once held allocates nothing.
    const std::pair<juce::AudioBuffer<float>*, int> buffers[] = { { &bandBuffer, 10 },     { &dryBuffer, 2 },
                                                                  { &lofiReturnBuffer, 2 }, { &lofiWetBuffer, 10 },
                                                                  { &lofiGainBuffer, 10 },  { &detectorBuffer, 3 },
                                                                  { &outputGainBuffer, 1 }, { &silentSidechainBuffer, 2 } };
    for (const auto& [buffer, channels] : buffers)
        buffer->setSize (channels, numSamples, false, false, true);

    silentSidechainBuffer.clear();
}

void VX1Processor::rebuildForOversampling (int index)
{
    oversamplingIndex = index;
    const int factor = oversamplingFactor ((size_t) index);
    oversampledRate = factor * sampleRate;

    // Levels and gains mean the same at every factor: the compressors go on instead of starting from rest.
    clearFilterStates();
    interBandReleases.setRate (oversampledRate);

    designLoudFilters();

    lastCrossoverFrequencies = getCrossoverFrequencies();
    for (size_t crossover = 0; crossover < crossoverCoefficients.size(); ++crossover)
        computeCrossoverCoefficients (crossoverCoefficients[crossover], oversampledRate, lastCrossoverFrequencies[crossover]);

    sizeWorkBuffers (maxBlockSize * factor);

    const float latency = oversamplers[0][(size_t) index]->getLatencyInSamples();
    setLatencySamples (static_cast<int> (std::round (latency)));
}

void VX1Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = std::min (countChannelsInBuffer (buffer, 0, getMainBusNumOutputChannels()), 2);
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    if (const int index = readOversamplingIndex(); index != oversamplingIndex)
        rebuildForOversampling (index);

    // The chain held still through bypass: what it holds is old audio now.
    if (std::exchange (chainHeldByBypass, false))
        clearChainState();

    bypassDelay.write (buffer.getArrayOfReadPointers(), numChannels, numSamples);

    std::array<const float*, 2> sidechainInputs {};
    int numSidechainInputs = 0;

    if (getBusCount (true) > 1)
    {
        if (const auto* bus = getBus (true, 1); bus != nullptr && bus->isEnabled())
        {
            const int offset = getChannelIndexInProcessBlockBuffer (true, 1, 0);
            numSidechainInputs = std::min (countChannelsInBuffer (buffer, offset, bus->getNumberOfChannels()), 2);

            for (int channel = 0; channel < numSidechainInputs; ++channel)
                sidechainInputs[(size_t) channel] = buffer.getReadPointer (offset + channel);
        }
    }

    juce::AudioBuffer<float> mainBus (buffer.getArrayOfWritePointers(), numChannels, numSamples);
    juce::dsp::AudioBlock<float> mainBlock (mainBus);
    juce::dsp::AudioBlock<float> sidechainBlock (sidechainBuffer);
    auto& mainOversampler = *oversamplers[0][(size_t) oversamplingIndex];
    auto& sidechainOversampler = *oversamplers[1][(size_t) oversamplingIndex];

    for (int start = 0; start < numSamples; start += maxBlockSize)
    {
        const int n = std::min (maxBlockSize, numSamples - start);

        for (int channel = 0; channel < 2; ++channel)
        {
            if (numSidechainInputs == 0)
            {
                sidechainBuffer.clear (channel, 0, n);
            }
            else
            {
                sidechainBuffer.copyFrom (channel, 0, sidechainInputs[(size_t) std::min (channel, numSidechainInputs - 1)] + start, n);
                silenceNonAudioSamples (sidechainBuffer.getWritePointer (channel), n);
            }
        }

        // The main samples are overwritten by the output anyway; one bad sample must not latch in the recursions.
        for (int channel = 0; channel < numChannels; ++channel)
            silenceNonAudioSamples (mainBus.getWritePointer (channel, start), n);

        auto mainChunk = mainBlock.getSubBlock ((size_t) start, (size_t) n);

        // The oversampler hands back both of its channels; a mono bus must only see its own.
        auto upMain = mainOversampler.processSamplesUp (mainChunk).getSubsetChannelBlock (0, (size_t) numChannels);
        // Without a side chain there is only silence to upsample; the oversampler is kept clear for its return.
        auto upSide = juce::dsp::AudioBlock<float> (silentSidechainBuffer).getSubBlock (0, upMain.getNumSamples());

        if (numSidechainInputs > 0)
            upSide = sidechainOversampler.processSamplesUp (sidechainBlock.getSubBlock (0, (size_t) n));
        else
            sidechainOversampler.reset();

        processCore (upMain, upSide);
        mainOversampler.processSamplesDown (mainChunk);

        // Whatever got a NaN, an infinity or a blow-up into the chain past the input (a NaN parameter value,
        // a recursion gone unstable) would otherwise stay in its recursions for good.
        if (chunkHasNonAudioSample (mainChunk))
        {
            clearChainState();
            mainChunk.clear();
        }
    }

    applyDither (mainBus, numChannels, numSamples);
}
