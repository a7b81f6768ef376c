/*
 * Checks how parameter values are read and how a NaN parameter is handled. readChoice and
 * readSwitch are tested directly against edge values, and against the processor's parameter table
 * for choice counts and defaults. Then each choice or switch is set to NaN on one processor while
 * a twin holds it at its default. Both render the same noise and tone in 512-frame blocks. The
 * outputs must match bit for bit and stay finite, and no block may allocate.
 */
#include "processor/Parameters.h"
#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST (ParameterReading, AChoiceIsTruncatedAndHeldWithinItsChoicesAndNanGivesTheDefault)
{
    constexpr ChoiceParameter fourChoicesDefaultTwo { 4, 2 };
    // Each pair is a raw value and the index it must read as. Values truncate toward zero, then
    // clamp: 1.7 gives 1, −0.5 gives 0 and 3.5 gives 3. Infinities clamp to the ends, and NaN of
    // either sign gives default 2.
    const std::pair<float, int> cases[] = { { 0.0f, 0 },  { 1.0f, 1 },     { 2.0f, 2 },    { 3.0f, 3 },        { 1.7f, 1 },
                                            { 0.99f, 0 }, { -0.5f, 0 },    { -7.0f, 0 },   { 3.5f, 3 },        { 12.0f, 3 },
                                            { 1.0e30f, 3 }, { -1.0e30f, 0 }, { infinity, 3 }, { -infinity, 0 }, { nan, 2 },
                                            { -nan, 2 } };

    for (const auto& [raw, index] : cases)
        EXPECT_EQ (readChoice (raw, fourChoicesDefaultTwo), index) << raw;
}

TEST (ParameterReading, ASwitchIsOnAboveHalfAndNanGivesTheDefault)
{
    // On only strictly above 0.5, so 0.5 itself is off. NaN is checked separately below against
    // both defaults.
    const std::pair<float, bool> cases[] = { { 0.0f, false }, { 0.5f, false },    { 0.51f, true },    { 1.0f, true },
                                             { 7.0f, true },  { -3.0f, false },   { infinity, true }, { -infinity, false } };

    for (const bool defaultOn : { false, true })
    {
        for (const auto& [raw, on] : cases)
            EXPECT_EQ (readSwitch (raw, SwitchParameter { defaultOn }), on) << raw;

        EXPECT_EQ (readSwitch (nan, SwitchParameter { defaultOn }), defaultOn);
    }
}

struct ChoiceInTable
{
    const char* id;
    ChoiceParameter parameter;
};

TEST (ParameterReading, TheReadersKnowTheChoicesAndDefaultsOfTheParameterTable)
{
    VX1Processor processor;

    for (const auto& [id, parameter] : { ChoiceInTable { "lofimode", lofimodeParameter }, ChoiceInTable { "dither", ditherParameter },
                                         ChoiceInTable { "ashift", ashiftParameter }, ChoiceInTable { "lowcut", lowcutParameter },
                                         ChoiceInTable { "stereo", stereoParameter }, ChoiceInTable { "oversample", oversampleParameter },
                                         ChoiceInTable { "knee", kneeParameter } })
    {
        // The table's choice parameters must exist as AudioParameterChoice. Their choice count and
        // initial index must equal what readChoice is given.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices.size(), parameter.numChoices) << id;
        EXPECT_EQ (choice->getIndex(), parameter.defaultIndex) << id;
    }

    for (const auto& [id, parameter] : { std::pair { "autogain", autogainParameter }, std::pair { "aphase", aphaseParameter },
                                         std::pair { "autosub", autosubParameter }, std::pair { "loud", loudParameter },
                                         std::pair { "mask", maskParameter } })
        EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load() > 0.5f, parameter.defaultOn) << id;

    EXPECT_TRUE (kneeHardSwitch.defaultOn) << "HARD is the default knee";
}

// A NaN choice or switch, one at a time, against a twin with that parameter at its default.
struct NanCase
{
    const char* id;
    // Set on both, where the parameter would otherwise not be heard.
    std::vector<std::pair<const char*, float>> context;
};

// Lets GoogleTest print a case by its id in failure messages.
void PrintTo (const NanCase& nanCase, std::ostream* stream)
{
    *stream << nanCase.id;
}

class NanParameter : public ::testing::TestWithParam<NanCase>
{
};

// The main pair of `input` after processBlock in 512-frame blocks, none of which may allocate.
juce::AudioBuffer<float> render (VX1Processor& processor, const juce::AudioBuffer<float>& input)
{
    // block has four channels to carry the side-chain pair along with the main pair.
    juce::AudioBuffer<float> output (2, input.getNumSamples()), block (4, 512);
    juce::MidiBuffer midi;

    // Only whole 512-frame blocks are processed; a shorter tail would be dropped. Inputs here are
    // 24 × 512 frames.
    for (int start = 0; start + 512 <= input.getNumSamples(); start += 512)
    {
        for (int channel = 0; channel < 4; ++channel)
            block.copyFrom (channel, 0, input, channel, start, 512);

        // Counts allocations only around processBlock, not around the copies.
        ScopedAllocationCounter counter;
        processor.processBlock (block, midi);
        EXPECT_EQ (counter.getCount(), 0u) << "block at " << start;

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, 512);
    }

    return output;
}

TEST_P (NanParameter, ActsAsItsDefaultWithFiniteOutputAndNoAllocation)
{
    const auto& nanCase = GetParam();
    VX1Processor withNan, twin;

    for (auto* processor : { &withNan, &twin })
        for (const auto& [id, value] : nanCase.context)
            setParameterValue (processor->parameters, id, value);

    auto* parameter = twin.parameters.getParameter (nanCase.id);
    // The twin gets the default through the normal host path, while the other receives a raw NaN
    // through the test-access class.
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    VX1ProcessorTestAccess::setParameter (withNan, nanCase.id, nan);

    // Noise over a strong 40 Hz tone, so that AUTOMATIC SUB has something to cut.
    juce::AudioBuffer<float> input (4, 24 * 512), tone (1, 24 * 512);
    fillWithSine (tone, 0, 40.0, 48000.0, 0.5f);
    for (int channel = 0; channel < 4; ++channel)
    {
        // Different noise seeds per channel, with the side-chain pair quieter. The 40 Hz tone goes
        // into the main pair only.
        fillWithNoise (input, channel, 90 + channel, channel < 2 ? 0.2f : 0.1f);
        if (channel < 2)
            input.addFrom (channel, 0, tone, 0, 0, tone.getNumSamples());
    }

    withNan.prepareToPlay (48000.0, 512);
    twin.prepareToPlay (48000.0, 512);
    const auto output = render (withNan, input);
    const auto expected = render (twin, input);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << "channel " << channel << ", sample " << i;
            // Bitwise equality: a NaN must lead to the same processing as the default, not merely
            // a similar one.
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Processor, NanParameter,
    ::testing::Values (NanCase { "oversample", {} }, NanCase { "dither", {} }, NanCase { "lofimode", {} }, NanCase { "stereo", {} },
                       NanCase { "lowcut", {} }, NanCase { "ashift", { { "aphase", 1.0f } } }, NanCase { "xo1", {} },
                       NanCase { "xo2", {} }, NanCase { "xo3", {} }, NanCase { "xo4", {} }, NanCase { "knee", { { "comp", 80.0f } } },
                       NanCase { "autogain", {} }, NanCase { "aphase", {} }, NanCase { "autosub", {} }, NanCase { "loud", {} },
                       NanCase { "mask", {} }),
    [] (const auto& info) { return std::string (info.param.id); });
} // namespace
