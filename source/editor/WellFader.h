#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vx::ui
{
// A horizontal fader with a silver thumb in a dark well. A drag is one change gesture; the thumb shows
// only what the parameter reports back.
class WellFader : public juce::Component
{
public:
    explicit WellFader (juce::RangedAudioParameter* parameter);

    // The attachment's report of the parameter's value in its own units.
    void valueChanged (float newValue);

    // The parameter's value in its own units as last reported; 0 before the first report.
    float getValue() const noexcept { return value; }

    float getProportion() const;
    float getThumbX() const;
    float xToProportion (float x) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onChange;

private:
    void moveTo (float x);

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    float value = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WellFader)
};
} // namespace vx::ui
