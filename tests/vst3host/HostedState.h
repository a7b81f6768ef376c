#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's host keeps a VST3 plug-in's state as a binary-XML "VST3PluginState" whose "IComponent" child holds
// the component's stream in base64; the JUCE wrapper writes that stream as the processor's own blob followed
// by the wrapper's private block.
struct ComponentState
{
    juce::MemoryBlock processorBlob;
    juce::MemoryBlock wrapperBlock;
};

// Splits the component stream out of a host state; both parts are empty when the state has no such stream.
ComponentState readComponentState (const juce::MemoryBlock& hostState);

// The host state with its component stream replaced by this processor blob and wrapper block.
juce::MemoryBlock writeComponentState (const juce::MemoryBlock& hostState, const ComponentState& component);

// The processor's XML inside a host state, or null when it does not parse.
std::unique_ptr<juce::XmlElement> readProcessorXml (const juce::MemoryBlock& hostState);

// The host state with the processor's blob rebuilt from this XML and the wrapper block kept.
juce::MemoryBlock writeProcessorXml (const juce::MemoryBlock& hostState, const juce::XmlElement& processorXml);
