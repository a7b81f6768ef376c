/*
 * A gtest fixture for the main panel: a fresh processor, a PanelView sized to the page and bound
 * to that processor's parameters, and synthetic mouse input passed straight to the panel's
 * handlers. The fixture listens to each panel control's parameter and records every value change
 * and every gesture start and end, keyed by control index. trackPoint and handlePointFor turn
 * control indices and values into page points, from the layout's coordinates.
 */
#pragma once

#include "editor/PanelView.h"
#include "processor/VX1Processor.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <vector>

// A main panel on a fresh processor's parameters, with synthetic mouse input and a log of the change gestures.
class PanelFixture : public ::testing::Test, private juce::AudioProcessorParameter::Listener
{
public:
    struct Gesture
    {
        // The panel control index from findControl, or -1 for a parameter that is not one of the
        // panel's.
        int controlIndex;
        bool starting;

        // Equality lets tests compare a whole gesture log with EXPECT_EQ.
        bool operator== (const Gesture& other) const { return controlIndex == other.controlIndex && starting == other.starting; }
    };

protected:
    PanelFixture()
    {
        panel.setSize (760, 420);

        // Listeners are added here and removed in the destructor, whose body runs while the
        // processor members still exist.
        for (int index = 0; index < vx::ui::numPanelControls; ++index)
            parameter (index).addListener (this);
    }

    ~PanelFixture() override
    {
        for (int index = 0; index < vx::ui::numPanelControls; ++index)
            parameter (index).removeListener (this);
    }

    juce::RangedAudioParameter& parameter (int controlIndex)
    {
        return *processor.parameters.getParameter (vx::ui::panelParameterIds[(size_t) controlIndex]);
    }

    void setValue (int controlIndex, float value)
    {
        // Takes a value in the parameter's own range, converts it to 0..1, and notifies listeners,
        // so valueChanges counts it.
        parameter (controlIndex).setValueNotifyingHost (parameter (controlIndex).convertTo0to1 (value));
    }

    float getValue (int controlIndex)
    {
        return parameter (controlIndex).convertFrom0to1 (parameter (controlIndex).getValue());
    }

    // The page point of a track at proportion t, offset sideways by `across` page pixels, from the layout's own numbers.
    static juce::Point<float> trackPoint (int controlIndex, float t, float across = 0.0f)
    {
        // Five tracks, one per control; the first three run straight up, so t = 0 is the bottom:
        // control 0 at t = 0.5 is (84.375, 213.75).
        const juce::Point<float> starts[] { { 84.375f, 318.0f }, { 184.625f, 196.25f }, { 280.625f, 196.25f }, { 311.7f, 309.175f }, { 465.0f, 210.0f } };
        const juce::Point<float> ends[] { { 84.375f, 109.5f }, { 184.625f, 109.5f }, { 280.625f, 109.5f }, { 435.65f, 118.325f }, { 669.55f, 309.775f } };
        const auto start = starts[controlIndex];
        const auto along = ends[controlIndex] - start;
        // The unit normal to the track; for control 0, along is (0, -208.5), so the normal is (1,
        // 0) and a positive across moves right.
        const auto sideways = juce::Point<float> (-along.y, along.x) / along.getDistanceFromOrigin();
        return start + along * t + sideways * across;
    }

    // The page point of a handle showing `value`.
    juce::Point<float> handlePointFor (int controlIndex, float value)
    {
        // The handle is placed at the parameter's 0..1 value as a proportion of the track.
        return trackPoint (controlIndex, parameter (controlIndex).convertTo0to1 (value));
    }

    juce::MouseEvent makeEvent (juce::Point<float> position, int clicks = 1) { return makeMouseEvent (panel, position, clicks); }

    void press (juce::Point<float> position) { panel.mouseDown (makeEvent (position)); }
    void dragTo (juce::Point<float> position) { panel.mouseDrag (makeEvent (position)); }
    void release (juce::Point<float> position) { panel.mouseUp (makeEvent (position)); }
    void doubleClick (juce::Point<float> position) { panel.mouseDoubleClick (makeEvent (position, 2)); }

    VX1Processor processor;
    vx::ui::PanelView panel { processor.parameters };
    std::vector<Gesture> gestures;
    int valueChanges = 0;

private:
    // Linear search over the panel's controls, mapping a host parameter index back to a control
    // index.
    int findControl (int parameterIndex)
    {
        for (int index = 0; index < vx::ui::numPanelControls; ++index)
            if (parameter (index).getParameterIndex() == parameterIndex)
                return index;

        return -1;
    }

    // Counts changes from every parameter the fixture listens to.
    void parameterValueChanged (int, float) override { ++valueChanges; }

    void parameterGestureChanged (int parameterIndex, bool starting) override
    {
        gestures.push_back ({ findControl (parameterIndex), starting });
    }
};
