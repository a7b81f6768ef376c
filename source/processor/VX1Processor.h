#pragma once

#include "processor/BandCompressorState.h"
#include "processor/BandLanes.h"
#include "processor/BiquadSection.h"
#include "processor/BypassDelay.h"
#include "processor/ChunkSnapshot.h"
#include "processor/DecibelGainRamp.h"
#include "processor/InterBandReleases.h"
#include "processor/InterBandState.h"
#include "processor/LofiConvolution.h"
#include "processor/LofiResponseDesigns.h"
#include "processor/LofiState.h"
#include "processor/MakeUpGainRamp.h"
#include "processor/OversamplingFactors.h"
#include "processor/Parameters.h"
#include "processor/PhaseShifters.h"
#include "processor/Routing.h"
#include "processor/StageSwitch.h"
#include "processor/StateVariableFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The framework's raw (denormalised) value of each parameter, read by the audio thread without locks.
struct ParameterPointers
{
    std::atomic<float>* comp = nullptr;
    std::atomic<float>* input = nullptr;
    std::atomic<float>* output = nullptr;
    std::atomic<float>* attack = nullptr;
    std::atomic<float>* release = nullptr;
    std::atomic<float>* scamount = nullptr;
    std::atomic<float>* scfreq = nullptr;
    std::atomic<float>* dynamic = nullptr;
    std::atomic<float>* xo1 = nullptr;
    std::atomic<float>* xo2 = nullptr;
    std::atomic<float>* xo3 = nullptr;
    std::atomic<float>* xo4 = nullptr;
    std::atomic<float>* lofimode = nullptr;
    std::atomic<float>* lofiamt = nullptr;
    std::atomic<float>* aphase = nullptr;
    std::atomic<float>* afreq = nullptr;
    std::atomic<float>* ashift = nullptr;
    std::atomic<float>* lowcut = nullptr;
    std::atomic<float>* dither = nullptr;
    std::atomic<float>* autogain = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* stereo = nullptr;
    std::atomic<float>* oversample = nullptr;
    std::atomic<float>* knee = nullptr;
    std::atomic<float>* upward = nullptr;
    std::atomic<float>* autosub = nullptr;
    std::atomic<float>* loud = nullptr;
    std::atomic<float>* mask = nullptr;
};

// The plug-in's audio processor: parameters, routing, saved state and the oversampled five-band chain.
class VX1Processor : public juce::AudioProcessor
{
public:
    VX1Processor();
    ~VX1Processor() override;

    const juce::String getName() const override;
    void prepareToPlay (double rate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The main channels' input delayed by exactly the reported latency, so hosts that compensate it keep the
    // bypassed track in time.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    // How long the output can ring on once the input stops (the lo-fi return and the filters after it), the same
    // at every rate.
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    // The chain back to rest as a rebuild leaves it, without allocating; hosts call it when processing stops.
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& name) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // What setStateInformation does, telling whether the state was applied: only data that parse as the binary XML
    // getStateInformation writes, with the root tag "VX1" (in any case), are; anything else changes nothing.
    bool applyStateInformation (const void* data, int sizeInBytes);
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // Crossover `index` (0 to 3) in Hz after the spacing rule; safe on any thread.
    float getCrossoverFrequency (int index) const noexcept;
    // All four crossovers from one read of each choice.
    std::array<float, numCrossovers> getCrossoverFrequencies() const noexcept;

    // Packs, validates and stores the module order.
    void setModuleOrder (const std::array<std::int8_t, numModules>& order);

    juce::AudioProcessorValueTreeState parameters;
    ParameterPointers parameterPointers;
    std::atomic<std::uint32_t> routingMask { defaultRoutingMask };
    std::atomic<std::uint32_t> moduleOrder { defaultModuleOrder };

private:
    friend struct VX1ProcessorTestAccess;

    static BusesProperties makeBuses();
    int readOversamplingIndex() const noexcept;
    void rebuildForOversampling (int index);
    // Room in the bypass delay for the latency of every factor.
    void prepareBypassDelay();
    void sizeWorkBuffers (int numSamples);
    // Every recursive state and ramp of the chain back to where prepareToPlay leaves it; designs and buffers stay.
    void clearChainState();
    // The states bound to the oversampled signal: filters, oversamplers, convolutions, ramp lengths.
    void clearFilterStates();
    // What the chain measured, held and derived (levels, powers, gains, the lo-fi hold), the same at every factor.
    void clearLevelStates();
    // The mix, input and output gains at their parameters' values, with nothing to ramp.
    void setRampsToParameters();
    void processCore (juce::dsp::AudioBlock<float> mainBlock, juce::dsp::AudioBlock<float> sidechainBlock);
    void applyDither (juce::AudioBuffer<float>& mainBus, int numChannels, int numSamples);

    // Multiband core: per-chunk coefficient updates and the split stage.
    void updateCrossoverCoefficients();
    void updateDetectorFilter();
    void processSplitStage (const juce::dsp::AudioBlock<float>& mainBlock, const juce::dsp::AudioBlock<float>& sidechainBlock,
                            const CompressorSnapshot& compressor, bool sidechainPresent);

    // Lo-fi stage: settings and return filter per chunk, and the pass over the bands of `lanes`, once per chunk (the
    // bands left out rest).
    LofiSettings prepareLofiChunk();
    void processLofiBands (LofiBandContext& context, LaneMask lanes);

    // Band dynamics of all bands: lo-fi passes, compressor sections (or reset), in the order that keeps each band's.
    void processBandStages (const std::array<BandRoute, numBands>& routes, const CompressorSnapshot& compressor, LofiBandContext& lofi);

    // Impulse responses: designed per host rate, loaded into every factor's engines.
    void designImpulseResponses (double rate);

    // Inter-band, lo-fi return and output stages.
    void designLoudFilters();
    void clearLoudStates();
    OutputSettings prepareOutputChunk();
    void processInterBandStages (const OutputSettings& settings, const LofiBandContext& lofi);
    // The output gain of each sample of the chunk. It scales the signal where it leaves the band stages (bands, dry
    // sum, the lo-fi return's input, LOUD's drive), so that every filter after them holds its past at the gain it
    // passed with: a rising gain never lifts the memory of a louder input.
    const float* stepOutputGains (int numSamples);
    bool processLofiReturn (const LofiBandContext& lofi, const float* outputGains);
    void processOutputStage (juce::dsp::AudioBlock<float>& mainBlock, const OutputSettings& settings,
                             StereoMode stereoMode, bool lofiReturnRan, const float* outputGains, int numSamples);

    double sampleRate = 44100.0;
    double oversampledRate = 88200.0;
    int maxBlockSize = 512;
    int oversamplingIndex = -1;

    // Row 0 the main signal, row 1 the side chain; column i the factor of oversamplingExponents[i].
    std::array<std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3>, 2> oversamplers;
    juce::AudioBuffer<float> sidechainBuffer;
    // What an absent or disabled side chain upsamples to, without running its oversampler.
    juce::AudioBuffer<float> silentSidechainBuffer;

    std::array<SvfCoefficients, numCrossovers> crossoverCoefficients {};
    std::array<float, numCrossovers> lastCrossoverFrequencies {};
    // Per channel: splits 0 to 3, then the six compensation all-passes.
    std::array<std::array<LinkwitzRileyState, 10>, 2> crossoverStates {};
    std::array<SvfState, 2> detectorStates {};
    SvfCoefficients sidechainFilter;
    float sidechainFilterFrequency = -1.0f;
    std::array<std::array<BandCompressorState, 2>, numBands> bandStates {};
    // The stereo mode the split and band states last ran in.
    StereoMode stereoMode = StereoMode::Dual;
    double detectorPower = 0.0;
    std::array<InterBandState, numBands> interBandStates {};
    InterBandReleases interBandReleases;
    std::array<BiquadSection, 2> loudPeak {};
    std::array<BiquadSection, 2> loudShelf {};
    std::array<SvfState, 2> loudBandPassStates {};
    SvfCoefficients loudBandPass;
    std::array<std::array<LofiChannelState, 2>, numBands> lofiStates {};

    // One engine per factor, all loaded when the responses are designed, so a factor switch only picks its pair.
    std::array<LofiConvolution, 3> samplerConvolutions;
    std::array<LofiConvolution, 3> tapeConvolutions;

    std::array<SvfState, 2> lofiReturnFilterStates {};

    juce::AudioBuffer<float> bandBuffer;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> lofiReturnBuffer;
    juce::AudioBuffer<float> lofiWetBuffer;
    juce::AudioBuffer<float> lofiGainBuffer;
    juce::AudioBuffer<float> detectorBuffer;
    juce::AudioBuffer<float> outputGainBuffer;

    // Shared with every instance prepared at the same host rate.
    std::shared_ptr<const LofiResponseDesigns> irBuffers;
    double irSampleRate = 0.0;

    SvfCoefficients lofiFilter;
    float lofiFilterCutoff = -1.0f;
    int lofiFilterMode = -1;
    juce::Random lofiRandom;

    // Double, like the states of every low-frequency recursion of the chain (see SvfState).
    struct OnePoleHistory
    {
        double previousInput = 0.0;
        double previousOutput = 0.0;
    };

    std::array<OnePoleHistory, 2> dcBlockerStates {};
    PhaseShifters phaseShifters;
    std::array<OnePoleHistory, 2> lowCutStates {};
    StageSwitch loudSwitch, phaseSwitch, lowCutSwitch;
    // The low cut's choice while it runs: it plays on through its crossover after "lowcut" turned OFF.
    int lowCutRunningChoice = 0;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother;
    DecibelGainRamp inputGainSmoother;
    DecibelGainRamp outputGainSmoother;
    MakeUpGainRamp autoGainSmoother;
    juce::Random ditherRandom;

    BypassDelay bypassDelay;
    // Set by a bypassed block: the chain has held still since then, so what it holds is old audio.
    bool chainHeldByBypass = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VX1Processor)
};
