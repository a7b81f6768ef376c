/*
 * Runs one band's stage of the processor through the test access class. beginLoudChunk sets the
 * lo-fi parameters, opens a chunk and fills the band and detector buffers. processBandStage or
 * processBandStages then runs routes against one shared snapshot. Band b uses band-buffer channels
 * 2b and 2b+1, and its two compressor records sit at bandStates[b][0] and [1]. Checks read the
 * band buffer, those records and the lo-fi wet and gain buffers. Each compares against a copy
 * taken before the stage, a second processor, or the compressor section run directly.
 */
#include "support/CompressorTestSupport.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Access = VX1ProcessorTestAccess;
// Length of every chunk the tests open, fill and compare.
constexpr int numSamples = 8192;

// A chunk with a loud sine (-20 dB) in every band and a loud detector; lo-fi as given.
LofiBandContext beginLoudChunk (VX1Processor& processor, int lofiMode, float lofiAmount)
{
    setParameterValue (processor.parameters, "lofimode", (float) lofiMode);
    setParameterValue (processor.parameters, "lofiamt", lofiAmount);
    auto lofi = Access::beginChunk (processor, numSamples);
    auto& bands = Access::bandBuffer (processor);

    // Each channel gets a 0.1-amplitude sine advancing 0.2 radians per sample, phase-shifted by
    // its channel index so that the two channels of a band differ.
    for (int channel = 0; channel < bands.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            bands.setSample (channel, i, 0.1f * std::sin (0.2f * (float) i + (float) channel));

    // Only detector channel 0 is set, to a constant 0.1; tests that need other detector channels
    // write them themselves.
    auto& detector = Access::detectorBuffer (processor);
    for (int i = 0; i < numSamples; ++i)
        detector.setSample (0, i, 0.1f);

    return lofi;
}

// True when every byte of the record equals a default-constructed one, so any field left over from
// earlier audio, including values planted by a test, counts as not reset.
bool isReset (const BandCompressorState& state)
{
    const BandCompressorState reset;
    return std::memcmp (&state, &reset, sizeof (reset)) == 0;
}

// Exact float comparison over the whole chunk; the assertion stops at the first differing sample.
void expectChannelsEqual (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, int channel)
{
    for (int i = 0; i < numSamples; ++i)
        ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

// One snapshot shared by every test here.
const auto snapshot = makeSnapshot (100.0, false, 88200.0);
} // namespace

TEST (BandStage, SidechainWithoutCompLeavesTheBandAndResetsItsRecords)
{
    VX1Processor processor;
    auto lofi = beginLoudChunk (processor, 0, 0.0f);
    const juce::AudioBuffer<float> before (Access::bandBuffer (processor));
    // Nine nonzero fields in both of band 1's records make a missed reset visible.
    for (auto& state : Access::bandStates (processor)[1])
        state = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };

    // Band 1 is routed to Sidechain without Comp, so its channels 2 and 3 must pass untouched
    // while both of its records are cleared.
    Access::processBandStage (processor, 1, makeRoute ({ ModuleId::Sidechain }), snapshot, lofi);

    expectChannelsEqual (Access::bandBuffer (processor), before, 2);
    expectChannelsEqual (Access::bandBuffer (processor), before, 3);
    EXPECT_TRUE (isReset (Access::bandStates (processor)[1][0]));
    EXPECT_TRUE (isReset (Access::bandStates (processor)[1][1]));
}

TEST (BandStage, RemovingCompResetsTheRecordsAndRoutingItBackStartsAfresh)
{
    VX1Processor processor, fresh;
    const auto comp = makeRoute ({ ModuleId::Comp });

    auto lofi = beginLoudChunk (processor, 0, 0.0f);
    Access::processBandStage (processor, 4, comp, snapshot, lofi);
    // Compressing a loud band moves the record off its default, so the reset checked next is a
    // real change.
    EXPECT_FALSE (isReset (Access::bandStates (processor)[4][0]));

    lofi = beginLoudChunk (processor, 0, 0.0f);
    // An empty route drops Comp from band 4.
    Access::processBandStage (processor, 4, makeRoute ({}), snapshot, lofi);
    EXPECT_TRUE (isReset (Access::bandStates (processor)[4][0]));
    EXPECT_TRUE (isReset (Access::bandStates (processor)[4][1]));

    // Routing Comp back must start from the reset records: band 4's output on channels 8 and 9 has
    // to equal a fresh processor's bit for bit.
    lofi = beginLoudChunk (processor, 0, 0.0f);
    Access::processBandStage (processor, 4, comp, snapshot, lofi);
    auto freshLofi = beginLoudChunk (fresh, 0, 0.0f);
    Access::processBandStage (fresh, 4, comp, snapshot, freshLofi);
    expectChannelsEqual (Access::bandBuffer (processor), Access::bandBuffer (fresh), 8);
    expectChannelsEqual (Access::bandBuffer (processor), Access::bandBuffer (fresh), 9);
}

TEST (BandStage, MakeUpGainOnlyInBandsWithComp)
{
    VX1Processor processor;
    auto lofi = beginLoudChunk (processor, 0, 0.0f);
    auto& bands = Access::bandBuffer (processor);
    // Scaling by 0.001 brings the 0.1 sines down to 1e-4, so the only change expected in band 0 is
    // the make-up gain.
    bands.applyGain (0.001f);
    const juce::AudioBuffer<float> before (bands);
    auto& detector = Access::detectorBuffer (processor);
    // Detector channel 2 is held at 6.0 for the whole chunk; band 0's expected result below still
    // carries no gain reduction.
    for (int i = 0; i < numSamples; ++i)
        detector.setSample (2, i, 6.0f);

    // Band 0 has Comp with Attack; band 1 has Attack and Release but no Comp.
    Access::processBandStages (processor, { makeRoute ({ ModuleId::Comp, ModuleId::Attack }), makeRoute ({ ModuleId::Attack, ModuleId::Release }) },
                               snapshot, lofi);

    // Band 0 stands 20 dB below the threshold, so only the make-up moves it.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_NEAR (bands.getSample (channel, i), before.getSample (channel, i) * 1.9952623f, 1.0e-9f);

    // The factor 1.9952623 above is 10^(6/20), a 6 dB make-up; band 1, without Comp, gets none and
    // keeps channels 2 and 3 exactly.
    expectChannelsEqual (bands, before, 2);
    expectChannelsEqual (bands, before, 3);
}

TEST (BandStage, LofiBeforeCompFeedsTheCompressorAndTakesItsGain)
{
    VX1Processor processor;
    auto lofi = beginLoudChunk (processor, 2, 100.0f);
    auto route = makeRoute ({ ModuleId::Comp });
    // In band 2, on channels 4 and 5, lo-fi runs ahead of the compressor.
    route.lofiBeforeComp = true;

    Access::processBandStage (processor, 2, route, snapshot, lofi);

    // The flag shows that band 2 took the lo-fi pass in this chunk.
    EXPECT_TRUE (lofi.appliedFlags[2]);
    auto& wet = Access::lofiWetBuffer (processor);
    auto& gains = Access::lofiGainBuffer (processor);

    // At "lofiamt" 100 the whole band went to the wet share; the compressor heard it and its gain
    // waits in the gain channels for the lo-fi return.
    std::array<BandCompressorState, 2> states {};
    // The reference runs the compressor section on fresh records over wet channels 4 and 5 and the
    // three detector channels, writing its gains into leftGain and rightGain.
    std::vector<float> left ((size_t) numSamples, 0.0f), right (left), leftGain (left), rightGain (left);
    const auto& detector = Access::detectorBuffer (processor);
    runCompressorSection (snapshot, route, states, { left.data(), right.data() }, { wet.getReadPointer (4), wet.getReadPointer (5) },
                          { leftGain.data(), rightGain.data() },
                          { detector.getReadPointer (0), detector.getReadPointer (1), detector.getReadPointer (2) }, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // The stage's gains must match the reference exactly, and nothing may remain in the band
        // buffer.
        ASSERT_EQ (gains.getSample (4, i), leftGain[(size_t) i]) << i;
        ASSERT_EQ (gains.getSample (5, i), rightGain[(size_t) i]) << i;
        ASSERT_EQ (Access::bandBuffer (processor).getSample (4, i), 0.0f) << i;
    }

    // A last gain under 0.5, more than 6 dB of reduction, shows that the loud wet signal really
    // was compressed.
    EXPECT_LT (gains.getSample (4, numSamples - 1), 0.5f);
}

TEST (BandStage, LofiAfterCompTakesTheCompressedBandWithUnityGain)
{
    // compressedOnly runs the same chunk with Comp alone, giving the compressed band that lo-fi
    // after Comp should start from.
    VX1Processor processor, compressedOnly;
    auto lofi = beginLoudChunk (processor, 2, 20.0f);
    auto plain = beginLoudChunk (compressedOnly, 2, 20.0f);
    auto route = makeRoute ({ ModuleId::Comp });

    Access::processBandStage (compressedOnly, 3, route, snapshot, plain);
    route.lofiAfterComp = true;
    Access::processBandStage (processor, 3, route, snapshot, lofi);

    EXPECT_TRUE (lofi.appliedFlags[3]);
    // Drive = 10^(18 × 0.2 × 0.05) = 10^0.18, about 1.514.
    const double drive = std::pow (10.0, 18.0 * 0.2 * 0.05);

    for (int channel = 6; channel < 8; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const float compressed = Access::bandBuffer (compressedOnly).getSample (channel, i);
            // The wet share shapes the compressed sample with tanh at that drive plus a 0.03
            // offset. It subtracts tanh(0.03) so that silence stays at zero, divides by the square
            // root of the drive and scales by 0.8. The band keeps 0.2 of the compressed sample.
            const double wet = 0.8 * (std::tanh (compressed * drive + 0.03) - std::tanh (0.03)) / std::sqrt (drive);
            ASSERT_NEAR (Access::bandBuffer (processor).getSample (channel, i), 0.2 * compressed, 1.0e-7) << i;
            ASSERT_NEAR (Access::lofiWetBuffer (processor).getSample (channel, i), wet, 1.0e-6) << i;
            // The compressor gain is already in the band, so the gain channels hold unity.
            ASSERT_EQ (Access::lofiGainBuffer (processor).getSample (channel, i), 1.0f) << i;
        }
}

TEST (BandStage, LofiWithoutCompRunsThePassAndResetsTheRecords)
{
    VX1Processor processor;
    auto lofi = beginLoudChunk (processor, 1, 10.0f);
    const juce::AudioBuffer<float> before (Access::bandBuffer (processor));
    // A nonzero smoothed gain that the stage must clear.
    Access::bandStates (processor)[0][0].smoothedGain = -3.0f;
    // Attack without Comp, with lo-fi after Comp set: the lo-fi pass still runs.
    BandRoute route = makeRoute ({ ModuleId::Attack });
    route.lofiAfterComp = true;

    Access::processBandStage (processor, 0, route, snapshot, lofi);

    EXPECT_TRUE (lofi.appliedFlags[0]);
    EXPECT_TRUE (isReset (Access::bandStates (processor)[0][0]));
    for (int i = 0; i < numSamples; ++i)
    {
        // With mode 1 at amount 10 the band keeps 0.6 of its input, and the gain channel stays at
        // unity because nothing compressed it.
        ASSERT_NEAR (Access::bandBuffer (processor).getSample (0, i), 0.6f * before.getSample (0, i), 1.0e-7f) << i;
        ASSERT_EQ (Access::lofiGainBuffer (processor).getSample (0, i), 1.0f) << i;
    }
}
