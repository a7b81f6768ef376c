#pragma once

#include "HostedPlugin.h"
#include "support/ControlJumps.h"
#include "support/ExpectedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

// The built bundle as a host drives it: values go to the hosted parameters, bypass through the wrapper's own
// parameter, and a reset is the host switching processing off and on.
struct HostedPlayer
{
    void set (const control_jumps::Settings& settings)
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
