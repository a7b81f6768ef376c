#include "HostedPlugin.h"
#include "support/ControlJumps.h"
#include "support/ExpectedParameters.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace control_jumps;

// The built bundle as a host drives it: values go to the hosted parameters, bypass through the wrapper's own
// parameter, and a reset is the host switching processing off and on.
struct HostedPlayer
{
    void set (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
        {
            auto* parameter = findHostedParameter (*plugin, id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValue (normalisedValue (*parameter, id, value));
        }
    }

    void prepare (double rate, int blockSize) { plugin->prepareToPlay (rate, blockSize); }
    void process (juce::AudioBuffer<float>& block) { plugin->processBlock (block, midi); }
    void processBypassed (juce::AudioBuffer<float>& block) { plugin->processBlockBypassed (block, midi); }

    void reset()
    {
        const auto processor = findVst3AudioProcessor (*plugin);
        ASSERT_NE (processor, nullptr);
        processor->setProcessing (false);
        processor->setProcessing (true);
    }

    // A float through the plug-in's own text conversion (so a value past the range is held at its end), a choice
    // or switch by its index.
    static float normalisedValue (const juce::AudioProcessorParameter& parameter, const char* id, float value)
    {
        const auto expected = std::find_if (expectedParameters.begin(), expectedParameters.end(),
                                            [id] (const auto& entry) { return std::strcmp (entry.id, id) == 0; });

        if (expected->kind == ParameterKind::Float)
            return parameter.getValueForText (juce::String (value));

        return value / (expected->kind == ParameterKind::Bool ? 1.0f : (float) expected->choices.size() - 1.0f);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = loadBuiltPlugin();
    juce::MidiBuffer midi;
};

// The host only changes how values, bypass and resets reach the processor, whose tests run the whole table; here
// runs one jump of each kind, the loudest of each before they were mended.
std::vector<Jump> makeHostedJumps()
{
    const std::string names[] = { "Shift90To180At80HzAt44100Hz16X", "Shift90To180At80HzAt48000Hz4X",
                                  "Shift90To180At80HzAt192000Hz2X", "Freq1000To20HzAt360At44100Hz16X",
                                  "Freq1000To20HzAt360At44100Hz2X", "InputDownOutputUp", "InputUpOutputDown",
                                  "InputUpFromTheFloor", "GainsAndMixMovedLeavingBypass", "GainsAndMixMovedBackLeavingBypass",
                                  "GainsAndMixMovedAfterReset", "GainsAndMixMovedBackAfterReset" };
    auto jumps = makeJumps();
    jumps.erase (std::remove_if (jumps.begin(), jumps.end(),
                                 [&names] (const Jump& jump) { return std::find (std::begin (names), std::end (names), jump.name) == std::end (names); }),
                 jumps.end());
    return jumps;
}

class Vst3ControlJump : public ::testing::TestWithParam<Jump>
{
};
} // namespace

TEST_P (Vst3ControlJump, PeaksAtMostADecibelAboveTheLouderTwin)
{
    ASSERT_NE (HostedPlayer().plugin, nullptr);
    EXPECT_LE (liftOverLouderTwin ([] { return std::make_unique<HostedPlayer>(); }, GetParam()), allowedLiftDecibels);
}

INSTANTIATE_TEST_SUITE_P (Vst3, Vst3ControlJump, ::testing::ValuesIn (makeHostedJumps()),
                          [] (const ::testing::TestParamInfo<Jump>& info) { return info.param.name; });
