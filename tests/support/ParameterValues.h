#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a parameter to a value in its own range (a choice by its index), as the host would.
inline void setParameterValue (juce::AudioProcessorValueTreeState& parameters, const char* id, float value)
{
    auto* parameter = parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
