#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Parameter children of a loaded state, made safe before the parameter tree takes them over. The tree connects every
// child of the root whose "id" names a parameter, whatever the child's type, and reads its "value" as a double.

// What a saved value must become before the parameter tree reads it, or nothing when it can be read as it is:
// the default for a non-finite value, the nearest end of the range for a value outside it.
std::optional<float> findSafeParameterValue (double savedValue, const juce::RangedAudioParameter& parameter) noexcept;

// Keeps one child per parameter: the last, which is the one the parameter tree would end up reading and writing.
void removeDuplicateParameterChildren (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

// Rewrites every parameter child's value that is non-finite or outside its parameter's range.
void replaceUnsafeParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);
