/*
 * Helpers that reach the built VST3 bundle through JUCE's hosting. They scan it, load a fresh
 * instance from the first description, map a VX.1 parameter ID to its hosted parameter, and fetch
 * the raw VST3 audio processor behind the instance.
 */
#include "HostedPlugin.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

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
    // Starts at 44.1 kHz with 512-sample blocks. The error text is dropped, so a failed load shows
    // only as null.
    return format.createInstanceFromDescription (*types.getFirst(), 44100.0, 512, error);
}

std::uint32_t vst3ParameterId (const char* parameterId)
{
    std::uint32_t hash = 0;

    // The IDs are plain ASCII, so each byte is a code point.
    for (auto* character = parameterId; *character != 0; ++character)
        hash = 31u * hash + static_cast<std::uint8_t> (*character);

    // Example: "ab" folds to 97 × 31 + 98 = 3105, whose bit 31 is already clear.
    return hash & 0x7FFFFFFFu;
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const char* parameterId)
{
    // Hosted IDs are the decimal text of the hash, so the match compares strings.
    const juce::String hostedId (vst3ParameterId (parameterId));

    for (int index = 0; index < plugin.getParameters().size(); ++index)
        if (auto* hosted = plugin.getHostedParameter (index); hosted != nullptr && hosted->getParameterID() == hostedId)
            return hosted;

    return nullptr;
}

Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> findVst3AudioProcessor (juce::AudioPluginInstance& plugin)
{
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    plugin.getExtensions (finder);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    if (finder.component != nullptr)
        finder.component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));

    // queryInterface hands back a counted reference, and false makes the IPtr adopt it rather than
    // add another, so it is released once. With no VST3 client, or no such interface, the result
    // is null.
    return Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> (processor, false);
}
