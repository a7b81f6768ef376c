/*
 * Checks that hosts see the parameters in the order of expectedParameters, each with its id, name,
 * version hint, range, default, type and choices. It also checks that the raw value pointers read
 * the defaults and that centred ranges are skewed so their middle lands on the centre. Finally it
 * checks how getCrossoverFrequency turns raw crossover settings into frequencies, including
 * indices and raw values beyond the table.
 */
#include "processor/VX1Processor.h"
#include "support/ExpectedParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Converts a raw value to the parameter's 0-to-1 form and sets it with host notification, so the
// raw value store sees it.
void setRaw (VX1Processor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}
} // namespace

TEST (ParameterSet, HostsSeeTheParametersInTableOrderWithTheirAttributes)
{
    VX1Processor processor;
    const auto& hosted = processor.getParameters();
    ASSERT_EQ (hosted.size(), (int) expectedParameters.size());

    for (int index = 0; index < hosted.size(); ++index)
    {
        const auto& expected = expectedParameters[(size_t) index];
        SCOPED_TRACE (expected.id);
        // Every hosted parameter must be ranged; ASSERT_NE ends the whole test at the first that
        // is not.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hosted[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        // Up to 100 characters, enough to compare the full name.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getVersionHint(), expected.versionHint);
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_TRUE (parameter->isAutomatable());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.min);
        EXPECT_FLOAT_EQ (range.end, expected.max);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        // The raw value store holds the default in the parameter's own units, not normalised.
        EXPECT_FLOAT_EQ (*processor.parameters.getRawParameterValue (expected.id), expected.defaultValue);

        switch (expected.kind)
        {
            case ParameterKind::Float: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr); break;
            case ParameterKind::Bool: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr); break;
            case ParameterKind::Choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (choice, nullptr);
                ASSERT_EQ (choice->choices.size(), (int) expected.choices.size());
                for (int c = 0; c < choice->choices.size(); ++c)
                    EXPECT_EQ (choice->choices[c], juce::String::fromUTF8 (expected.choices[(size_t) c]));
                break;
            }
        }
    }
}

TEST (ParameterSet, RawValuePointersReadTheDefaults)
{
    VX1Processor processor;
    const auto& p = processor.parameterPointers;
    // Each pointer paired with its raw default.
    const std::vector<std::pair<std::atomic<float>*, float>> pointers {
        { p.comp, 29 }, { p.input, 0 }, { p.output, 0 }, { p.attack, 15 }, { p.release, 270 }, { p.scamount, 100 },
        { p.scfreq, 32 }, { p.dynamic, 21 }, { p.xo1, 2 }, { p.xo2, 3 }, { p.xo3, 3 }, { p.xo4, 6 },
        { p.lofimode, 1 }, { p.lofiamt, 63 }, { p.aphase, 0 }, { p.afreq, 80 }, { p.ashift, 1 }, { p.lowcut, 0 },
        { p.dither, 2 }, { p.autogain, 1 }, { p.mix, 100 }, { p.stereo, 1 }, { p.oversample, 1 }, { p.knee, 1 },
        { p.upward, 31 }, { p.autosub, 1 }, { p.loud, 0 }, { p.mask, 0 },
    };

    for (const auto& [pointer, value] : pointers)
    {
        ASSERT_NE (pointer, nullptr);
        EXPECT_FLOAT_EQ (pointer->load(), value);
    }
}

TEST (ParameterSet, CentredRangesPutTheirCentreAtTheMiddle)
{
    const struct
    {
        float min, max, centre, skew;
    } cases[] { { 10, 2000, 200, 0.2950987f }, { 0.1f, 100, 10, 0.2998515f }, { 20, 20000, 632, 0.1988514f }, { 20, 1000, 141, 0.3313700f } };

    for (const auto& c : cases)
    {
        // The skew makes the middle of the range land on the centre: skew = ln 0.5 / ln((centre −
        // min) / (max − min)); for 10 to 2000 around 200 this is −0.6931 / ln(190 / 1990) ≈
        // 0.29510.
        const auto range = makeCentredRange (c.min, c.max, c.centre, 0.0f);
        EXPECT_NEAR (range.skew, c.skew, 1.0e-6f);
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.centre, c.centre * 1.0e-5f);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

// Each row holds four raw crossover choices, a crossover index and the frequency in Hz that index
// must give.
TEST (ParameterSet, CrossoversKeepTheirSpacing)
{
    const struct
    {
        float xo1, xo2, xo3, xo4;
        int index;
        float expected;
    } cases[] {
        { 2, 3, 3, 6, 0, 50.0f },
        { 2, 3, 3, 6, 1, 300.0f },
        { 2, 3, 3, 6, 2, 2500.0f },
        { 2, 3, 3, 6, 3, 14000.0f },
        { 2, 3, 3, 6, -1, 50.0f },
        { 2, 3, 3, 6, 7, 14000.0f },
        { 10, 0, 3, 6, 1, 180.0f * 1.2f },
        { 10, 1, 3, 6, 1, 180.0f * 1.2f },
        { 8, 0, 3, 6, 1, 150.0f },
        { 2, 3, 6, 0, 3, 6000.0f },
    };

    for (const auto& c : cases)
    {
        VX1Processor processor;
        setRaw (processor, "xo1", c.xo1);
        setRaw (processor, "xo2", c.xo2);
        setRaw (processor, "xo3", c.xo3);
        setRaw (processor, "xo4", c.xo4);
        EXPECT_EQ (processor.getCrossoverFrequency (c.index), c.expected) << c.xo1 << " " << c.xo2 << " " << c.index;
    }

    // That float product is exactly 216.00002f, so the rows state it as 180 × 1.2 for EXPECT_EQ's
    // exact compare.
    EXPECT_EQ (180.0f * 1.2f, 216.00002f);
}

TEST (ParameterSet, RawCrossoverValuesOutsideTheTableAreHeldToIt)
{
    VX1Processor processor;
    // Stores straight into the atomic, bypassing the range; 42 must read as the top of the table
    // and −3 as its bottom.
    processor.parameterPointers.xo4->store (42.0f);
    EXPECT_EQ (processor.getCrossoverFrequency (3), 14000.0f);
    processor.parameterPointers.xo1->store (-3.0f);
    EXPECT_EQ (processor.getCrossoverFrequency (0), 30.0f);
}
