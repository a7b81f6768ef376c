#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vx::ui
{
// A row of labelled segments selecting one choice of a parameter; each press is one complete gesture.
class Segmented : public juce::Component
{
public:
    Segmented (juce::RangedAudioParameter& parameter, juce::StringArray labels);

    // The attachment's report of the parameter's value in its own units.
    void indexChanged (float value);

    // The selected segment; outside 0..N-1 when the parameter holds no segment's value.
    int getIndex() const noexcept { return index; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onChange;

private:
    juce::StringArray labels;
    int index = 0;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segmented)
};
} // namespace vx::ui
