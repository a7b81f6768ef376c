/*
 * Builds synthetic left-button mouse events for tests. Both public helpers forward to one private
 * builder, which takes the desktop's main mouse source and the default pressure, orientation,
 * rotation and tilt.
 */
#include "support/MouseEvents.h"

namespace
{
// The component is both the event component and the originator, so positions stay in its own
// coordinates. The event time and the mouse-down time are the same instant.
juce::MouseEvent makeEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                            int numberOfClicks, bool wasDragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             downPosition,
                             now,
                             numberOfClicks,
                             wasDragged);
}
} // namespace

juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, int numberOfClicks)
{
    // A press or click: the down position equals the position and the event is never marked as
    // dragged.
    return makeEvent (component, position, position, numberOfClicks, false);
}

juce::MouseEvent makeMouseUpEvent (juce::Component& component, juce::Point<float> position,
                                   juce::Point<float> downPosition, bool wasDragged)
{
    // A release always reports a single click, whatever the press was.
    return makeEvent (component, position, downPosition, 1, wasDragged);
}
