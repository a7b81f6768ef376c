#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's own headers are not written for this project's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <cstdint>

// The built bundle as JUCE's VST3 hosting finds it: one description per plug-in class.
juce::OwnedArray<juce::PluginDescription> findBuiltPluginTypes();

// A fresh instance of the built bundle, or null when the host cannot load it.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin();

// A VST3 parameter's ID is the 32-bit string hash of its parameter ID with bit 31 cleared.
std::uint32_t vst3ParameterId (const char* parameterId);

// The hosted parameter of a VX.1 parameter ID, or null.
juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const char* parameterId);

// The plug-in's VST3 audio processor, which a host switches on and off and asks for the latency; JUCE's hosting
// hides it behind the instance.
Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> findVst3AudioProcessor (juce::AudioPluginInstance& plugin);

// A test that starts with one freshly loaded instance.
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
