/*
 * Tests the processor's lo-fi return. The return sums gain times wet over the bands flagged as
 * having run the lo-fi pass, low-passes that sum, and convolves it when a response is loaded for
 * the chunk's mode. The fixture prepares the output stages at 176.4 kHz, selects oversampling
 * index 1, sets a 5 kHz low-pass and fills the wet and gain buffers with noise. Each test then
 * calls processLofiReturn through the test-access class and compares lofiReturnBuffer with a
 * double reference. Later tests check the impulse-response designs for each factor, their sharing
 * across instances at one rate, and that the engines hold them unscaled.
 */
#include "processor/MinimumPhaseDesign.h"
#include "processor/LofiResponses.h"
#include "support/ReferenceFilters.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

namespace
{
using Access = VX1ProcessorTestAccess;
// Four times 44.1 kHz, matching the fourTimes oversampling index.
constexpr double rate = 176400.0;
constexpr int fourTimes = 1;
constexpr int chunk = 512;

juce::AudioBuffer<float> makeResponse (std::initializer_list<float> values)
{
    juce::AudioBuffer<float> response (1, (int) values.size());
    int n = 0;
    for (float value : values)
        response.setSample (0, n++, value);
    return response;
}

// Partitions with 64-sample heads up to 32768, so the three-tap responses used here fit inside one
// head.
std::shared_ptr<const ConvolutionResponse> makeEngineResponse (std::initializer_list<float> values)
{
    return std::make_shared<const ConvolutionResponse> (makeConvolutionResponse (makeResponse (values), 64, 32768));
}

class LofiReturn : public ::testing::Test
{
protected:
    // One test also calls this to reset between cases. Noise fills ten channels of both buffers,
    // two per band: band b uses channels 2b and 2b+1.
    void SetUp() override
    {
        Access::prepareOutputStages (processor, rate, chunk);
        Access::setOversamplingIndex (processor, fourTimes);
        SvfCoefficients lowPass;
        computeSvfCoefficients (lowPass, rate, 5000.0, 0.8);
        Access::setLofiFilter (processor, lowPass);

        juce::Random random (3);
        for (auto* buffer : { &Access::lofiWetBuffer (processor), &Access::lofiGainBuffer (processor) })
            for (int channel = 0; channel < 10; ++channel)
                for (int i = 0; i < chunk; ++i)
                    buffer->setSample (channel, i, random.nextFloat() - 0.5f);
    }

    // The flagged bands' gain x wet, summed and low-passed with a textbook filter at 5 kHz, Q 0.8, over
    // `chunks` chunks in a row that all carry the same buffers.
    std::vector<double> expectedSum (int channel, const std::array<bool, numBands>& flags, int chunks = 1)
    {
        // The filter state carries across all chunks of one call, starting from rest.
        ReferenceSvf lowPass (5000.0, 0.8, rate);
        std::vector<double> result ((size_t) (chunks * chunk));
        for (int n = 0; n < chunks * chunk; ++n)
        {
            // Every chunk reuses the same buffers, so sample n reads index n mod chunk.
            const int i = n % chunk;
            double sum = 0.0;
            for (int band = 0; band < numBands; ++band)
                if (flags[(size_t) band])
                    sum += (double) Access::lofiGainBuffer (processor).getSample (2 * band + channel, i)
                           * Access::lofiWetBuffer (processor).getSample (2 * band + channel, i);
            result[(size_t) n] = lowPass.process (sum).low;
        }
        return result;
    }

    // Builds the chunk description the return reads: which bands ran the lo-fi pass, the sample
    // count and the mode. In these tests mode 1 selects the SAMPLER engine and mode 2 the TAPE
    // engine.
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

// With no band flagged the return reports false and leaves its buffer alone, as the marker at
// channel 1, index 7 shows.
TEST_F (LofiReturn, IsSkippedWhenNoBandRanTheLofiPass)
{
    Access::lofiReturnBuffer (processor).setSample (1, 7, 0.25f);

    EXPECT_FALSE (Access::processLofiReturn (processor, context ({}, 1)));
    EXPECT_EQ (Access::lofiReturnBuffer (processor).getSample (1, 7), 0.25f);
}

// With no response loaded, the output is the low-passed sum alone.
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

// Filters and responses after the output gain would hold a louder past when the gain rises, so the return takes
// the gain where the bands enter it.
TEST_F (LofiReturn, TakesTheOutputGainAtItsInput)
{
    // The stages are prepared again after the change, and the result must equal the reference
    // times 10^(-6/20), about 0.501.
    Access::setParameter (processor, "output", -6.0f);
    Access::prepareOutputStages (processor, rate, chunk);
    const std::array<bool, numBands> flags { false, true, true, false, false };

    ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, 1)));

    const double gain = std::pow (10.0, -6.0 / 20.0);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto expected = expectedSum (channel, flags);
        for (int i = 0; i < chunk; ++i)
            ASSERT_NEAR (Access::lofiReturnBuffer (processor).getSample (channel, i), gain * expected[(size_t) i], 1.0e-5) << i;
    }
}

// SAMPLER and TAPE get different two-tap responses, so the output shows which engine ran.
TEST_F (LofiReturn, ConvolvesWithTheResponseOfTheChunksMode)
{
    // now and later are the first and third taps of that mode's response; the middle tap is zero.
    struct Case
    {
        int mode;
        float now, later;
    };

    for (const auto& c : { Case { 1, 0.5f, 0.25f }, Case { 2, -1.0f, 0.75f } })
    {
        // Re-prepares the stages and refills the buffers, so the second case starts the same way
        // as the first.
        SetUp();
        Access::samplerConvolutions (processor)[fourTimes].load (makeEngineResponse ({ 0.5f, 0.0f, 0.25f }));
        Access::tapeConvolutions (processor)[fourTimes].load (makeEngineResponse ({ -1.0f, 0.0f, 0.75f }));

        const std::array<bool, numBands> flags { false, true, false, false, false };
        ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, c.mode)));

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto sum = expectedSum (channel, flags);
            for (int i = 0; i < chunk; ++i)
            {
                // Output i is now times sum i plus later times sum i-2; indices 0 and 1 have no
                // earlier input within this chunk.
                const double expected = c.now * sum[(size_t) i] + (i >= 2 ? c.later * sum[(size_t) i - 2] : 0.0);
                ASSERT_NEAR (Access::lofiReturnBuffer (processor).getSample (channel, i), expected, 1.0e-5) << i;
            }
        }
    }
}

// Once no band feeds it, the engine plays the rest of its response on silence, then rests and is skipped.
TEST_F (LofiReturn, RingsOutAfterItsLastFedChunkAndThenRests)
{
    Access::samplerConvolutions (processor)[fourTimes].load (makeEngineResponse ({ 0.5f, 0.0f, 0.25f }));
    const std::array<bool, numBands> flags { false, true, false, false, false };
    ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, 1)));

    // An unflagged chunk still returns true while the engine has a tail left. The third tap of the
    // last two fed samples appears at indices 0 and 1, e.g. output 0 is 0.25 times fed sample 510.
    ASSERT_TRUE (Access::processLofiReturn (processor, context ({}, 1)));
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto fed = expectedSum (channel, flags);
        const auto& returned = Access::lofiReturnBuffer (processor);
        EXPECT_NEAR (returned.getSample (channel, 0), 0.25 * fed[chunk - 2], 1.0e-6);
        EXPECT_NEAR (returned.getSample (channel, 1), 0.25 * fed[chunk - 1], 1.0e-6);
        for (int i = 2; i < chunk; ++i)
            ASSERT_NEAR (returned.getSample (channel, i), 0.0f, 1.0e-6) << i;
    }

    // This third call finds the engine at rest and no band flagged, so the return is skipped.
    EXPECT_FALSE (Access::processLofiReturn (processor, context ({}, 1)));
}

// A new mode's engine starts from silence while the old one rings out beside it.
TEST_F (LofiReturn, AModeChangeLetsTheOldEngineRingOutBesideTheNewOne)
{
    Access::samplerConvolutions (processor)[fourTimes].load (makeEngineResponse ({ 0.5f, 0.0f, 0.25f }));
    Access::tapeConvolutions (processor)[fourTimes].load (makeEngineResponse ({ -1.0f, 0.0f, 0.75f }));
    const std::array<bool, numBands> flags { true, false, false, false, true };

    ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, 1)));
    ASSERT_TRUE (Access::processLofiReturn (processor, context (flags, 2)));

    for (int channel = 0; channel < 2; ++channel)
    {
        // Two chunks of the same buffers give one continuous reference, with the filter state
        // running through both.
        const auto fed = expectedSum (channel, flags, 2);
        for (int i = 0; i < chunk; ++i)
        {
            // SAMPLER's tail from the first chunk reaches only indices 0 and 1.
            const double samplerTail = i < 2 ? 0.25 * fed[(size_t) (chunk - 2 + i)] : 0.0;
            // TAPE starts from silence in the second chunk, so its delayed tap reads only
            // second-chunk samples and is absent at indices 0 and 1.
            const double tape = -1.0 * fed[(size_t) (chunk + i)] + (i >= 2 ? 0.75 * fed[(size_t) (chunk + i - 2)] : 0.0);
            ASSERT_NEAR (Access::lofiReturnBuffer (processor).getSample (channel, i), samplerTail + tape, 1.0e-5) << i;
        }
    }
}

// At a 44.1 kHz host there are six mono designs: indices 0 to 2 are SAMPLER and 3 to 5 are TAPE,
// paired by factor as the last test shows.
TEST (LofiImpulseResponses, AreDesignedForEveryFactorOfTheHostRate)
{
    VX1Processor processor;
    Access::designImpulseResponses (processor, 44100.0);
    const auto& designs = *Access::irBuffers (processor);

    const std::array<int, 6> lengths { 8192, 16384, 65536, 32768, 65536, 262144 };
    for (size_t index = 0; index < lengths.size(); ++index)
    {
        EXPECT_EQ (designs[index].samples.getNumChannels(), 1);
        EXPECT_EQ (designs[index].samples.getNumSamples(), lengths[index]);
    }

    // Design 4 must match a direct design of the TAPE table at 176.4 kHz; comparing every 97th
    // sample keeps the check short.
    const auto tape4x = designMinimumPhaseIr (tapeResponse.data(), 16384, 176400.0);
    for (int n = 0; n < tape4x.getNumSamples(); n += 97)
        ASSERT_EQ (designs[4].samples.getSample (0, n), tape4x.getSample (0, n)) << n;
}

TEST (LofiImpulseResponses, AreDesignedOnceForAllInstancesAtOneRate)
{
    const double rate = 47999.0;
    // Two threads request the designs for the same rate at once. Both must get equal results, a
    // later call too, while another rate gets different designs and a processor prepared at this
    // rate holds the same ones.
    auto first = std::async (std::launch::async, [rate] { return getLofiResponseDesigns (rate); });
    auto second = std::async (std::launch::async, [rate] { return getLofiResponseDesigns (rate); });
    const auto designs = first.get();

    EXPECT_EQ (designs, second.get());
    EXPECT_EQ (designs, getLofiResponseDesigns (rate));
    EXPECT_NE (designs, getLofiResponseDesigns (rate + 1.0));

    VX1Processor processor;
    processor.prepareToPlay (rate, 256);
    EXPECT_EQ (Access::irBuffers (processor), designs);
}

// Every factor's engines get its pair unscaled, head and tail partitions alike: no normalisation, no resampling.
TEST (LofiImpulseResponses, EveryFactorsEnginesHoldTheirResponsesAsTheyAre)
{
    VX1Processor processor;
    // Each factor's engine must reproduce its design exactly for a unit impulse, with zeros after
    // it.
    Access::designImpulseResponses (processor, 48000.0);
    const auto& designs = *Access::irBuffers (processor);

    for (size_t factor = 0; factor < 3; ++factor)
    {
        // Factor f pairs SAMPLER design f with TAPE design 3 + f.
        for (const auto& [engine, response] : { std::pair { &Access::samplerConvolutions (processor)[factor], &designs[factor].samples },
                                                 std::pair { &Access::tapeConvolutions (processor)[factor], &designs[3 + factor].samples } })
        {
            const int length = response->getNumSamples();
            ASSERT_EQ (engine->getResponseLength(), length);

            // The 64 extra samples check that nothing follows the response.
            juce::AudioBuffer<float> impulse (2, length + 64);
            impulse.clear();
            impulse.setSample (0, 0, 1.0f);
            impulse.setSample (1, 0, 1.0f);
            engine->process (impulse.getArrayOfWritePointers(), impulse.getNumSamples());

            for (int channel = 0; channel < 2; ++channel)
            {
                for (int n = 0; n < length; ++n)
                    ASSERT_NEAR (impulse.getSample (channel, n), response->getSample (0, n), 1.0e-5) << "factor " << factor << ", sample " << n;
                for (int n = length; n < impulse.getNumSamples(); ++n)
                    ASSERT_NEAR (impulse.getSample (channel, n), 0.0f, 1.0e-5) << n;
            }
        }
    }
}
