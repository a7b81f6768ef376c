#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx::ui
{
// The parameter the tree holds under the ID, or null when it holds none.
inline juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    return parameters.getParameter (id);
}
} // namespace vx::ui
