/*
 * Paints a push key as a recessed well, with its text centred in a mono font and drawn brighter
 * while the key is hovered.
 */
#include "editor/RecessButton.h"

#include "editor/Colours.h"
#include "editor/Drawing.h"

namespace vx::ui
{
RecessButton::RecessButton (const juce::String& buttonText)
    : juce::Button (buttonText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RecessButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    drawRecessedWell (g, bounds, 4.0f, ! down);

    // Long texts get tighter letter spacing so they still fit the key.
    const auto label = getButtonText();
    // ZE.RIVODI has nine characters, so it gets a spacing of 1.5, while DEFAULT keeps 3.
    g.setFont (makeMonoFont (11.0f, label.length() > 8 ? 1.5f : 3.0f));
    g.setColour (highlighted ? colours::white.withAlpha ((juce::uint8) 0xe6) : colours::legend);
    g.drawText (label, bounds.translated (1.5f, 0.5f), juce::Justification::centred, false);
}
} // namespace vx::ui
