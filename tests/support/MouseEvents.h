#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A synthetic mouse event at a position in the component's own coordinates.
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, int numberOfClicks = 1);

// A synthetic release at a position, for a press that happened at downPosition.
juce::MouseEvent makeMouseUpEvent (juce::Component& component, juce::Point<float> position,
                                   juce::Point<float> downPosition, bool wasDragged);
