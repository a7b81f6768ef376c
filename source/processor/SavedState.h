#pragma once

#include "processor/Routing.h"

#include <juce_data_structures/juce_data_structures.h>

// The routing that a saved parameter tree carries, older layouts migrated.
struct SavedRouting
{
    std::uint32_t mask = defaultRoutingMask;
    ModuleOrder order {};
};

SavedRouting readSavedRouting (const juce::ValueTree& state);

// Removes every routing property, current or older, so the parameter tree never holds one.
void removeRoutingProperties (juce::ValueTree& state);

void writeSavedRouting (juce::ValueTree& state, std::uint32_t mask, std::uint32_t orderWord);
