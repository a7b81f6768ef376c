#include "HostedPlugin.h"

juce::OwnedArray<juce::PluginDescription> findBuiltPluginTypes()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, VX1_VST3_BUNDLE);
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin()
{
    const auto types = findBuiltPluginTypes();

    if (types.isEmpty())
        return nullptr;

    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*types.getFirst(), 44100.0, 512, error);
}
