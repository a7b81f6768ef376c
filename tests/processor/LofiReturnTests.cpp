#include "processor/MinimumPhaseDesign.h"
#include "processor/LofiResponses.h"
#include "support/ReferenceFilters.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Access = VX1ProcessorTestAccess;
constexpr double rate = 176400.0;
constexpr int chunk = 512;

juce::AudioBuffer<float> makeResponse (std::initializer_list<float> values)
{
    juce::AudioBuffer<float> response (1, (int) values.size());
    int n = 0;
    for (float value : values)
        response.setSample (0, n++, value);
    return response;
}

class LofiReturn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Access::prepareOutputStages (processor, rate, chunk);
        SvfCoefficients lowPass;
        computeSvfCoefficients (lowPass, rate, 5000.0, 0.8);
        Access::setLofiFilter (processor, lowPass);

        juce::Random random (3);
        for (auto* buffer : { &Access::lofiWetBuffer (processor), &Access::lofiGainBuffer (processor) })
            for (int channel = 0; channel < 10; ++channel)
                for (int i = 0; i < chunk; ++i)
                    buffer->setSample (channel, i, random.nextFloat() - 0.5f);
    }

    // The flagged bands' gain x wet, summed and low-passed with a textbook filter at 5 kHz, Q 0.8.
    std::vector<double> expectedSum (int channel, const std::array<bool, numBands>& flags)
    {
        ReferenceSvf lowPass (5000.0, 0.8, rate);
        std::vector<double> result ((size_t) chunk);
        for (int i = 0; i < chunk; ++i)
        {
            double sum = 0.0;
            for (int band = 0; band < numBands; ++band)
                if (flags[(size_t) band])
                    sum += (double) Access::lofiGainBuffer (processor).getSample (2 * band + channel, i)
                           * Access::lofiWetBuffer (processor).getSample (2 * band + channel, i);
            result[(size_t) i] = lowPass.process (sum).low;
        }
        return result;
    }

    LofiBandContext context (std::array<bool, numBands> flags, int mode)
    {
        LofiBandContext lofi;
        lofi.appliedFlags = flags;
        lofi.numSamples = chunk;
        lofi.settings.mode = mode;
        return lofi;
    }

    VX1Processor processor;
};
} // namespace

TEST_F (LofiReturn, IsSkippedWhenNoBandRanTheLofiPass)
{
    Access::lofiReturnBuffer (processor).setSample (1, 7, 0.25f);

    EXPECT_FALSE (Access::processLofiReturn (processor, context ({}, 1)));
    EXPECT_EQ (Access::lofiReturnBuffer (processor).getSample (1, 7), 0.25f);
}

TEST_F (LofiReturn, SumsTheFlaggedBandsAndLowPassesThemWhenNoConvolutionIsPrepared)
{
    const std::array<bool, numBands> flags { true, false, true, false, true };

    ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, 1)));

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto expected = expectedSum (channel, flags);
        for (int i = 0; i < chunk; ++i)
            ASSERT_NEAR (Access::lofiReturnBuffer (processor).getSample (channel, i), expected[(size_t) i], 1.0e-5) << i;
    }
}

// SAMPLER and TAPE get different two-tap responses, so the output shows which engine ran.
TEST_F (LofiReturn, ConvolvesWithTheResponseOfTheChunksMode)
{
    struct Case
    {
        int mode;
        float now, later;
    };

    for (const auto& c : { Case { 1, 0.5f, 0.25f }, Case { 2, -1.0f, 0.75f } })
    {
        SetUp();
        Access::irBuffers (processor)[1] = makeResponse ({ 0.5f, 0.0f, 0.25f });
        Access::irBuffers (processor)[4] = makeResponse ({ -1.0f, 0.0f, 0.75f });
        Access::loadImpulseResponses (processor, 1, chunk);

        const std::array<bool, numBands> flags { false, true, false, false, false };
        ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, c.mode)));

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto sum = expectedSum (channel, flags);
            for (int i = 0; i < chunk; ++i)
            {
                const double expected = c.now * sum[(size_t) i] + (i >= 2 ? c.later * sum[(size_t) i - 2] : 0.0);
                ASSERT_NEAR (Access::lofiReturnBuffer (processor).getSample (channel, i), expected, 1.0e-5) << i;
            }
        }
    }
}

TEST (LofiImpulseResponses, AreDesignedForEveryFactorOfTheHostRate)
{
    VX1Processor processor;
    Access::designImpulseResponses (processor, 44100.0);

    const std::array<int, 6> lengths { 8192, 16384, 65536, 32768, 65536, 262144 };
    for (size_t index = 0; index < lengths.size(); ++index)
    {
        EXPECT_EQ (Access::irBuffers (processor)[index].getNumChannels(), 1);
        EXPECT_EQ (Access::irBuffers (processor)[index].getNumSamples(), lengths[index]);
    }

    const auto tape4x = designMinimumPhaseIr (tapeResponse.data(), 16384, 176400.0);
    const auto& kept = Access::irBuffers (processor)[4];
    for (int n = 0; n < tape4x.getNumSamples(); n += 97)
        ASSERT_EQ (kept.getSample (0, n), tape4x.getSample (0, n)) << n;
}

// The engines get the factor's pair unscaled: no normalisation, no resampling.
TEST (LofiImpulseResponses, TheFactorsPairIsLoadedIntoTheEnginesAsItIs)
{
    VX1Processor processor;
    Access::designImpulseResponses (processor, 48000.0);
    Access::setOversampledRate (processor, 96000.0);
    Access::loadImpulseResponses (processor, 0, 1024);

    struct Engine
    {
        juce::dsp::Convolution& convolution;
        const juce::AudioBuffer<float>& response;
    };

    for (const auto& engine : { Engine { Access::samplerConvolution (processor), Access::irBuffers (processor)[0] },
                                Engine { Access::tapeConvolution (processor), Access::irBuffers (processor)[3] } })
    {
        EXPECT_EQ (engine.convolution.getCurrentIRSize(), engine.response.getNumSamples());

        juce::AudioBuffer<float> impulse (2, 1024);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (impulse);
        engine.convolution.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < 1024; ++n)
                ASSERT_NEAR (impulse.getSample (channel, n), engine.response.getSample (0, n), 1.0e-5) << n;
    }
}
