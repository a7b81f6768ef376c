#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// The built bundle as JUCE's VST3 hosting finds it: one description per plug-in class.
juce::OwnedArray<juce::PluginDescription> findBuiltPluginTypes();

// A fresh instance of the built bundle, or null when the host cannot load it.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin();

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
