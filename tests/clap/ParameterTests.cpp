/*
 * Checks the params extension against a table of the processor's 28 parameters. It covers ids,
 * names, ranges, defaults and stepping, text conversions, refusal of unknown ids and missing
 * buffers, flush outside processing, and clamping. The helpers find parameters by text id through
 * expectedParameterId and fail the test when a conversion is refused. params is bound once to the
 * instance's extension, which relies on plugin being declared before it.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// One row of the table: the text id, the display name, the range and default in plain units, and
// whether the host should see the parameter as stepped.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    double min;
    double max;
    double defaultValue;
    bool stepped;
};

// The processor's parameter set in its order: floats in their own range, choices as indices, booleans 0 or 1.
const ExpectedParameter expectedParameters[] {
    { "comp", "Comp", 0, 100, 29, false },
    { "input", "In", -60, 12, 0, false },
    { "output", "Out", -60, 12, 0, false },
    { "release", "Release", 10, 2000, 270, false },
    { "attack", "Attack", 0.1, 100, 15, false },
    { "scfreq", "Sidechain Freq", 20, 20000, 32, false },
    { "dynamic", "Dynamic", 0, 100, 21, false },
    { "scamount", "Sidechain", 0, 100, 100, false },
    { "xo1", "Crossover 1", 0, 10, 2, true },
    { "xo2", "Crossover 2", 0, 7, 3, true },
    { "xo3", "Crossover 3", 0, 6, 3, true },
    { "xo4", "Crossover 4", 0, 6, 6, true },
    { "lofimode", "Lofi Mode", 0, 2, 1, true },
    { "lofiamt", "Lofi", 0, 100, 63, false },
    { "dither", "Dither", 0, 2, 2, true },
    { "autogain", "Gain Auto", 0, 1, 1, true },
    { "aphase", "Analog Phase", 0, 1, 0, true },
    { "afreq", "Phase Freq", 20, 1000, 80, false },
    { "ashift", "Phase Shift", 0, 2, 1, true },
    { "lowcut", "Low Cut", 0, 3, 0, true },
    { "mix", "Mix", 0, 100, 100, false },
    { "stereo", "Stereo", 0, 2, 1, true },
    { "oversample", "Oversample", 0, 2, 1, true },
    { "upward", "Upward", 0, 100, 31, false },
    { "autosub", "Automatic Sub", 0, 1, 1, true },
    { "loud", "Loud", 0, 1, 0, true },
    { "mask", "Mask", 0, 1, 0, true },
    { "knee", "Knee", 0, 1, 1, true },
};

class ClapParams : public ::testing::Test
{
protected:
    // The buffer starts zeroed, so a refused conversion yields an empty text besides failing the
    // expectation.
    std::string valueToText (const std::string& parameterId, double value)
    {
        char text[256] {};
        EXPECT_TRUE (params.value_to_text (plugin.get(), expectedParameterId (parameterId), value, text, sizeof (text)));
        return text;
    }

    double textToValue (const std::string& parameterId, const char* text)
    {
        // Starting at NaN makes an untouched output visible, because any comparison with NaN
        // fails.
        double value = std::nan ("");
        EXPECT_TRUE (params.text_to_value (plugin.get(), expectedParameterId (parameterId), text, &value));
        return value;
    }

    TestHost host;
    PluginInstance plugin { host };
    // A reference into the instance; it stays valid only as long as plugin.
    const clap_plugin_params_t& params = plugin.params();
};
} // namespace

TEST_F (ClapParams, ListsTheTwentyEightParametersWithIdsNamesRangesAndDefaults)
{
    ASSERT_EQ (params.count (plugin.get()), std::size (expectedParameters));

    for (uint32_t index = 0; index < std::size (expectedParameters); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);

        clap_param_info_t info {};
        ASSERT_TRUE (params.get_info (plugin.get(), index, &info));
        EXPECT_EQ (info.id, expectedParameterId (expected.id));
        EXPECT_STREQ (info.name, expected.name);
        // No parameter is placed in a module path; each path is empty.
        EXPECT_STREQ (info.module, "");
        // The ranges are single precision, widened for the host.
        EXPECT_EQ (info.min_value, static_cast<double> (static_cast<float> (expected.min)));
        EXPECT_EQ (info.max_value, static_cast<double> (static_cast<float> (expected.max)));
        // The tolerance scales with the range. For release (10 to 2000) it is 1e-4 x 1990 = 0.199.
        EXPECT_NEAR (info.default_value, expected.defaultValue, 1e-4 * (expected.max - expected.min));
        EXPECT_TRUE ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, expected.stepped);
        // A fresh instance holds each default as its current value.
        EXPECT_NEAR (plugin.valueOf (expected.id), info.default_value, 1e-9);
    }

    clap_param_info_t beyond {};
    // Index 28 is one past the last parameter.
    EXPECT_FALSE (params.get_info (plugin.get(), 28, &beyond));
}

TEST_F (ClapParams, IdsKeepAllThirtyTwoBitsOfTheHash)
{
    // "output" hashes to 0xC4111901: with bit 31 cleared, as in VST3, it would be 0x44111901.
    clap_param_info_t info {};
    ASSERT_TRUE (params.get_info (plugin.get(), 2, &info));
    EXPECT_EQ (info.id, 0xC4111901u);
}

TEST_F (ClapParams, ChoiceValueAndTextRoundTrip)
{
    EXPECT_EQ (valueToText ("oversample", 1.0), "4X");
    // A choice's text maps back to its index: 4X is choice 1 and 16X is choice 2.
    EXPECT_EQ (textToValue ("oversample", "4X"), 1.0);
    EXPECT_EQ (textToValue ("oversample", "16X"), 2.0);
    EXPECT_EQ (valueToText ("ashift", 2.0), "360\xC2\xB0");
    // The first phase-shift choice, index 0, reads back from its own text.
    EXPECT_EQ (textToValue ("ashift", "90\xC2\xB0"), 0.0);
    EXPECT_EQ (valueToText ("xo3", 3.0), "2.5K");
}

TEST_F (ClapParams, FloatValueSurvivesItsOwnText)
{
    // A float's text may be rounded, so the value read back only needs to be within 1e-4.
    EXPECT_NEAR (textToValue ("comp", valueToText ("comp", 55.3).c_str()), 55.3, 1e-4);
    EXPECT_NEAR (textToValue ("output", valueToText ("output", -12.5).c_str()), -12.5, 1e-4);
}

TEST_F (ClapParams, UnknownIdsAndMissingBuffersAreRefused)
{
    double value = 0.0;
    char text[16] {};
    EXPECT_FALSE (params.get_value (plugin.get(), 12345u, &value));
    EXPECT_FALSE (params.value_to_text (plugin.get(), 12345u, 0.0, text, sizeof (text)));
    EXPECT_FALSE (params.text_to_value (plugin.get(), 12345u, "1", &value));
    // A null buffer of size zero is refused even for a known id.
    EXPECT_FALSE (params.value_to_text (plugin.get(), expectedParameterId ("comp"), 1.0, nullptr, 0));
}

TEST_F (ClapParams, ShortTextBufferGetsWholeCharactersOnly)
{
    // Filled with 'x' so that any byte left unwritten would show up in the result.
    char text[4] { 'x', 'x', 'x', 'x' };
    ASSERT_TRUE (params.value_to_text (plugin.get(), expectedParameterId ("ashift"), 1.0, text, sizeof (text)));
    // "180°" needs five bytes with its terminator; the degree sign is not cut in half.
    EXPECT_STREQ (text, "180");
}

TEST_F (ClapParams, FlushAppliesValuesInPlainUnitsAndSendsNothingBack)
{
    InputEvents in;
    in.addParameterValue (0, "comp", 55.0);
    in.addParameterValue (0, "oversample", 2.0);
    in.addParameterValue (0, "loud", 1.0);
    // 999 is not a parameter id; flush skips it without failing.
    in.addParameterValue (0, 999u, 1.0);
    OutputEvents out;

    // Outside process, flush applies the values at once and, since they came from the host, queues
    // nothing to send back.
    params.flush (plugin.get(), in.get(), out.get());

    EXPECT_NEAR (plugin.valueOf ("comp"), 55.0, 1e-4);
    EXPECT_EQ (plugin.valueOf ("oversample"), 2.0);
    EXPECT_EQ (plugin.valueOf ("loud"), 1.0);
    EXPECT_TRUE (out.events().empty());
    // Nor does it ask the host for another flush.
    EXPECT_EQ (host.flushRequests, 0);
}

TEST_F (ClapParams, OutOfRangeValuesAreBroughtIntoRange)
{
    // Out-of-range values are clamped to the nearer end: comp 250 becomes 100, input -1000 becomes
    // -60, and xo1 40 becomes 10.
    plugin.setValues ({ { "comp", 250.0 }, { "input", -1000.0 }, { "xo1", 40.0 } });

    EXPECT_EQ (plugin.valueOf ("comp"), 100.0);
    EXPECT_EQ (plugin.valueOf ("input"), -60.0);
    EXPECT_EQ (plugin.valueOf ("xo1"), 10.0);
}
