/*
 * Shows a parameter's choices as segments and keeps index in step with it through a
 * ParameterAttachment. Parameter changes arrive in indexChanged, which stores the rounded value,
 * repaints and calls onChange. A press turns the clicked slice into a value that is set as one
 * gesture, and paint raises the segment at index.
 */
#include "editor/Segmented.h"

#include "editor/Colours.h"
#include "editor/Drawing.h"

namespace vx::ui
{
Segmented::Segmented (juce::RangedAudioParameter& parameter, juce::StringArray labelsToShow)
    : labels (std::move (labelsToShow)),
      attachment (parameter, [this] (float value) { indexChanged (value); }, nullptr)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // This syncs index with the parameter at once; onChange is still empty at this point, so no
    // callback runs for this first value.
    attachment.sendInitialUpdate();
}

void Segmented::indexChanged (float value)
{
    index = juce::roundToInt (value);
    repaint();

    if (onChange)
        onChange();
}

void Segmented::mouseDown (const juce::MouseEvent& event)
{
    const auto count = labels.size();

    if (count == 0 || getWidth() <= 0)
        return;

    // The hit slices share the whole width; the drawn margin and gaps do not matter here.
    const auto slice = (int) ((float) event.x / (float) getWidth() * (float) count);
    attachment.setValueAsCompleteGesture ((float) juce::jlimit (0, count - 1, slice));
}

void Segmented::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    drawRecessedWell (g, { 0.0f, 0.0f, width, height }, 4.0f, true);

    const auto count = labels.size();

    if (count == 0)
        return;

    const auto segmentHeight = juce::jmax (0.0f, height - 6.0f);
    // The segments leave six pixels of margin and 3 px gaps: a width of 152 with 3 labels leaves
    // (146 - 6) / 3, about 46.7 px per segment.
    const auto segmentWidth = (juce::jmax (0.0f, width - 6.0f) - 3.0f * (float) (count - 1)) / (float) count;
    g.setFont (makeMonoFont (9.0f, 0.5f));

    for (int segment = 0; segment < count; ++segment)
    {
        const auto x = 3.0f + (float) segment * (segmentWidth + 3.0f);

        // When index matches no segment, no segment is raised.
        if (segment == index)
        {
            juce::Path key;
            key.addRoundedRectangle (x, 3.0f, segmentWidth, segmentHeight, 2.0f);
            juce::DropShadow (colours::black.withAlpha ((juce::uint8) 0xb2), 3, { 0, 2 }).drawForPath (g, key);
            g.setGradientFill (makeSilverGradient (3.0f, 3.0f + segmentHeight));
            g.fillPath (key);
            g.setColour (colours::ink);
        }
        else
        {
            g.setColour (colours::legend);
        }

        g.drawText (labels[segment], juce::Rectangle<float> (x + 0.5f, 3.0f, segmentWidth, segmentHeight),
                    juce::Justification::centred, false);
    }
}
} // namespace vx::ui
