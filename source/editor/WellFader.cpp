/*
 * A horizontal fader bound to one parameter through a ParameterAttachment. Drags and double clicks
 * send values to the parameter; the attachment's callback stores the reported value, repaints and
 * calls onChange. With a null parameter nothing is attached, mouse input is ignored and no thumb
 * is drawn. The thumb travels between x = 10 and width - 10.
 */
#include "editor/WellFader.h"

#include "editor/Drawing.h"

namespace vx::ui
{
WellFader::WellFader (juce::RangedAudioParameter* parameterToEdit)
    : parameter (parameterToEdit)
{
    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float newValue) { valueChanged (newValue); }, nullptr);
        // Pulls the parameter's current value in at once, so value is right before any change.
        attachment->sendInitialUpdate();
    }

    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void WellFader::valueChanged (float newValue)
{
    value = newValue;
    repaint();

    if (onChange)
        onChange();
}

float WellFader::getProportion() const
{
    if (parameter == nullptr)
        return 0.0f;

    const auto& range = parameter->getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (value));
}

float WellFader::getThumbX() const
{
    // Example: width 120 gives 100 px of travel; proportion 0.25 puts the thumb at 10 + 25 = 35.
    return 10.0f + ((float) getWidth() - 20.0f) * getProportion();
}

float WellFader::xToProportion (float x) const
{
    const auto travel = (float) getWidth() - 20.0f;

    // A fader 20 px wide or narrower has no travel, so this avoids dividing by zero.
    if (travel <= 0.0f)
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, (x - 10.0f) / travel);
}

void WellFader::mouseDown (const juce::MouseEvent& event)
{
    if (attachment == nullptr)
        return;

    // The thumb jumps to the pointer: there is no grab offset.
    dragging = true;
    attachment->beginGesture();
    moveTo (event.position.x);
}

void WellFader::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging)
        moveTo (event.position.x);
}

void WellFader::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    // dragging is set only once an attachment exists, so this closes the gesture mouseDown began.
    attachment->endGesture();
    dragging = false;
}

void WellFader::mouseDoubleClick (const juce::MouseEvent&)
{
    if (attachment == nullptr)
        return;

    // A double click arrives after the second release, so the reset is a gesture of its own.
    const auto& range = parameter->getNormalisableRange();
    // The default value is normalised, so it is clamped to 0..1 before conversion into the
    // parameter's units.
    const auto defaultProportion = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
    attachment->setValueAsCompleteGesture (range.snapToLegalValue (range.convertFrom0to1 (defaultProportion)));
}

void WellFader::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    drawRecessedWell (g, { 0.0f, 0.0f, width, height }, 4.0f, true);

    g.setColour (juce::Colour (0xff050505u));
    g.fillRoundedRectangle (10.0f, 12.0f, width - 20.0f, 2.0f, 1.0f);

    if (parameter != nullptr)
        drawSilverThumb (g, { getThumbX() - 6.0f, height * 0.5f - 10.0f, 12.0f, 20.0f });
}

void WellFader::moveTo (float x)
{
    const auto& range = parameter->getNormalisableRange();
    // Pointer x becomes a proportion, then a value in the parameter's units snapped to its legal
    // steps.
    attachment->setValueAsPartOfGesture (range.snapToLegalValue (range.convertFrom0to1 (xToProportion (x))));
}
} // namespace vx::ui
