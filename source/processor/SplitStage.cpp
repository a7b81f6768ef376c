#include "processor/SplitStage.h"

#include "processor/Levels.h"
#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Left and right in the first two lanes: both channels take one pass through the same crossover arithmetic.
using ChannelPair = float __attribute__ ((vector_size (16)));
using PairSplitStates = std::array<BasicLinkwitzRileyState<ChannelPair>, 10>;

constexpr std::array<float LinkwitzRileyState::*, 6> integrators { &LinkwitzRileyState::inputIc1, &LinkwitzRileyState::inputIc2,
                                                                   &LinkwitzRileyState::lowIc1, &LinkwitzRileyState::lowIc2,
                                                                   &LinkwitzRileyState::highIc1, &LinkwitzRileyState::highIc2 };
constexpr std::array<ChannelPair BasicLinkwitzRileyState<ChannelPair>::*, 6> pairIntegrators {
    &BasicLinkwitzRileyState<ChannelPair>::inputIc1, &BasicLinkwitzRileyState<ChannelPair>::inputIc2,
    &BasicLinkwitzRileyState<ChannelPair>::lowIc1, &BasicLinkwitzRileyState<ChannelPair>::lowIc2,
    &BasicLinkwitzRileyState<ChannelPair>::highIc1, &BasicLinkwitzRileyState<ChannelPair>::highIc2
};

PairSplitStates packStates (const std::array<BandSplitStates, 2>& channels) noexcept
{
    PairSplitStates packed {};

    for (size_t split = 0; split < packed.size(); ++split)
        for (size_t field = 0; field < integrators.size(); ++field)
            packed[split].*pairIntegrators[field] = ChannelPair { channels[0][split].*integrators[field],
                                                                  channels[1][split].*integrators[field], 0.0f, 0.0f };

    return packed;
}

void unpackStates (const PairSplitStates& packed, std::array<BandSplitStates, 2>& channels) noexcept
{
    for (size_t split = 0; split < packed.size(); ++split)
        for (size_t field = 0; field < integrators.size(); ++field)
            for (size_t channel = 0; channel < 2; ++channel)
                channels[channel][split].*integrators[field] = (packed[split].*pairIntegrators[field])[channel];
}
} // namespace

void computeCrossoverCoefficients (SvfCoefficients& coefficients, double rate, double frequency) noexcept
{
    const double f = frequency < 10.0 ? 10.0 : std::min (frequency, 0.45 * rate);
    constexpr double pi = 3.14159265358979323846;
    const double g = std::tan (pi * f / rate);
    coefficients.k = 1.4142135f;
    coefficients.a1 = static_cast<float> (1.0 / ((g + 1.41421356474619) * g + 1.0));
    coefficients.a2 = static_cast<float> (static_cast<double> (coefficients.a1) * g);
    coefficients.a3 = static_cast<float> (static_cast<double> (coefficients.a2) * g);
}

bool hasSidechainSignal (const juce::dsp::AudioBlock<float>& sidechainBlock, int numSamples) noexcept
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const float* samples = sidechainBlock.getChannelPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            if (std::abs (samples[i]) > 1.0e-5f)
                return true;
    }

    return false;
}

void VX1Processor::processSplitStage (const juce::dsp::AudioBlock<float>& mainBlock,
                                      const juce::dsp::AudioBlock<float>& sidechainBlock,
                                      const CompressorSnapshot& compressor, bool sidechainPresent)
{
    const int numSamples = (int) mainBlock.getNumSamples();
    const float* main0 = mainBlock.getChannelPointer (0);
    const float* main1 = mainBlock.getNumChannels() > 1 ? mainBlock.getChannelPointer (1) : main0;
    const float* sidechain0 = sidechainBlock.getChannelPointer (0);
    const float* sidechain1 = sidechainBlock.getChannelPointer (1);

    float* const* bands = bandBuffer.getArrayOfWritePointers();
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    float* detectedPower = detectorBuffer.getWritePointer (0);
    float* detectorGain = detectorBuffer.getWritePointer (1);
    float* makeUpGain = detectorBuffer.getWritePointer (2);

    const float powerCoefficient = compressor.coefficient12ms;
    const bool midSide = compressor.stereoMode == StereoMode::MidSide;
    auto pairStates = packStates (crossoverStates);

    for (int i = 0; i < numSamples; ++i)
    {
        const float inputGain = inputGainSmoother.getNextValue();
        makeUpGain[i] = autoGainSmoother.getNextValue();

        std::array<float, 2> x { inputGain * main0[i], inputGain * main1[i] };

        const float detectorLeft = sidechainPresent ? sidechain0[i] : x[0];
        const float detectorRight = sidechainPresent ? sidechain1[i] : x[1];
        const float bandLeft = processSvf (sidechainFilter, detectorStates[0][0], detectorStates[0][1], detectorLeft).band;
        const float bandRight = processSvf (sidechainFilter, detectorStates[1][0], detectorStates[1][1], detectorRight).band;
        const float magnitude = std::max (std::abs (bandLeft), std::abs (bandRight));

        detectorPower = (1.0f - powerCoefficient) * (magnitude * magnitude) + powerCoefficient * detectorPower;
        detectedPower[i] = 2.0f * detectorPower;
        detectorGain[i] = computeSoftKneeGain (powerToDecibels (2.0f * detectorPower) - compressor.threshold,
                                               compressor.slope, compressor.kneeWidth);

        // The detector has already heard left and right; only the bands are split in mid/side.
        if (midSide)
            x = { (x[0] + x[1]) * 0.5f, (x[0] - x[1]) * 0.5f };

        std::array<ChannelPair, numBands> split;
        splitIntoBands (pairStates, crossoverCoefficients, ChannelPair { x[0], x[1], 0.0f, 0.0f }, split);

        for (int band = 0; band < numBands; ++band)
        {
            bands[2 * band][i] = split[(size_t) band][0];
            bands[2 * band + 1][i] = split[(size_t) band][1];
        }

        const ChannelPair sum = split[0] + split[1] + split[2] + split[3] + split[4];
        dry[0][i] = sum[0];
        dry[1][i] = sum[1];
    }

    unpackStates (pairStates, crossoverStates);
}
