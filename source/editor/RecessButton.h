#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx::ui
{
// A push key sunk into a dark well; its text is the button's text, its action the button's onClick.
class RecessButton : public juce::Button
{
public:
    explicit RecessButton (const juce::String& buttonText);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecessButton)
};
} // namespace vx::ui
