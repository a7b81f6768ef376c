/*
 * Drives a `PanelView` with the fixture's press, drag, release and double-click helpers. Each test
 * then checks the parameter values, the handle positions, the recorded gestures and the mouse
 * cursor. The fixture's `trackPoint(index, proportion, across)` is used as a point at a proportion
 * along a control's track, with the optional third argument as a sideways offset. `handlePointFor`
 * turns a value into the expected handle point. `gestures` records (control, begin-or-end) pairs,
 * and `valueChanges` counts parameter writes, so tests can show what input caused no change.
 */
#include "PanelFixture.h"

namespace
{
using Gesture = PanelFixture::Gesture;

// The tolerance is in page pixels and applies to both handle coordinates.
constexpr float pointTolerance = 1.0e-3f;

void expectPointNear (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, pointTolerance);
    EXPECT_NEAR (actual.y, expected.y, pointTolerance);
}

class PanelMouse : public PanelFixture
{
};

TEST_F (PanelMouse, HandlesStartAtTheParameterValues)
{
    // Default values in control order. The first loop checks the panel that the fixture built
    // before any value was touched.
    const float defaults[] { 29.0f, 270.0f, 15.0f, 32.0f, 63.0f };

    for (int index = 0; index < vx::ui::numPanelControls; ++index)
        expectPointNear (panel.getHandlePosition (index), handlePointFor (index, defaults[index]));

    // The values change before construction, so the new view must take its handles from the
    // parameters. COMP at 50 sits at proportion 0.5 and LOFI at 12.5 at 0.125.
    setValue (0, 50.0f);
    setValue (4, 12.5f);
    const vx::ui::PanelView freshPanel { processor.parameters };
    expectPointNear (freshPanel.getHandlePosition (0), trackPoint (0, 0.5f));
    expectPointNear (freshPanel.getHandlePosition (4), trackPoint (4, 0.125f));
}

// One grab. The press lands `pressAlong` pixels along the track and `pressAcross` off it. The drag
// then moves `dragProportion` of the track while drifting `dragAcross` sideways, and that drift
// must be ignored.
struct GrabCase
{
    int controlIndex;
    float startValue;
    float pressAcross;
    float pressAlong;
    float dragProportion;
    float dragAcross;
    float tolerance;
};

TEST_F (PanelMouse, PressNearAHandleKeepsItsValueAndThenFollowsTheProjectedMovement)
{
    // SIDECHAIN, the fourth control, gets a 0.1 tolerance because its skewed range spreads a
    // rounding error over more Hz.
    const GrabCase cases[] { { 0, 37.4f, 6.0f, 5.0f, 0.1f, 25.0f, 1.0e-3f },
                             { 3, 632.0f, -9.0f, 4.0f, 0.2f, 12.0f, 0.1f },
                             { 4, 63.0f, 5.0f, -11.0f, -0.3f, -14.0f, 1.0e-3f } };

    for (const auto& grab : cases)
    {
        SCOPED_TRACE (grab.controlIndex);
        gestures.clear();
        setValue (grab.controlIndex, grab.startValue);
        const float startValue = getValue (grab.controlIndex);
        const auto handle = panel.getHandlePosition (grab.controlIndex);
        auto& range = parameter (grab.controlIndex).getNormalisableRange();
        const float startProportion = range.convertTo0to1 (startValue);

        // `along` is the full-track vector. Dividing by its length gives a unit direction, so
        // `pressAlong` is measured in pixels.
        const auto along = trackPoint (grab.controlIndex, 1.0f) - trackPoint (grab.controlIndex, 0.0f);
        // The difference of two `trackPoint` calls with and without `across` isolates the sideways
        // offset alone.
        const auto pressPoint = handle + along / along.getDistanceFromOrigin() * grab.pressAlong
                                + trackPoint (grab.controlIndex, 0.0f, grab.pressAcross) - trackPoint (grab.controlIndex, 0.0f);
        // Presses closer than 18 px count as grabs here. The jump test below asserts the opposite
        // side of that distance.
        ASSERT_LT (pressPoint.getDistanceFrom (handle), 18.0f);

        press (pressPoint);
        // Grabbing keeps the value. The handle does not leap to the press point, so the press
        // offset is preserved for the drag.
        EXPECT_NEAR (getValue (grab.controlIndex), startValue, grab.tolerance);
        expectPointNear (panel.getHandlePosition (grab.controlIndex), handle);

        dragTo (pressPoint + trackPoint (grab.controlIndex, grab.dragProportion, grab.dragAcross) - trackPoint (grab.controlIndex, 0.0f));
        // Only the movement along the track counts. For LOFI, 63 sits at proportion 0.63, and 0.63
        // - 0.3 = 0.33 gives 33.
        const float expectedValue = range.snapToLegalValue (range.convertFrom0to1 (startProportion + grab.dragProportion));
        EXPECT_NEAR (getValue (grab.controlIndex), expectedValue, grab.tolerance);
        expectPointNear (panel.getHandlePosition (grab.controlIndex), handlePointFor (grab.controlIndex, getValue (grab.controlIndex)));

        release (pressPoint);
        // A drag adds no gesture entries. The press begins the gesture and the release ends it.
        EXPECT_EQ (gestures, (std::vector<Gesture> { { grab.controlIndex, true }, { grab.controlIndex, false } }));
    }
}

// One press on a plate far from its handle, at a track proportion and a sideways offset, with the
// value it should jump to.
struct JumpCase
{
    int controlIndex;
    float proportion;
    float across;
    float expectedValue;
};

TEST_F (PanelMouse, PressOnAPlateAwayFromTheHandleJumpsToTheNearestTrackPoint)
{
    // Putting COMP at 50 centres its handle, so its 0.3 and -0.04 presses lie at least 18 px away.
    setValue (0, 50.0f);
    // Proportions beyond the track clamp to the range ends: COMP -0.04 gives 0, RELEASE 1.05 gives
    // 2000, and SIDECHAIN -0.03 gives 20.
    const JumpCase cases[] { { 4, 0.2f, 10.0f, 20.0f },
                             { 4, 0.8743f, -15.0f, 87.4f },
                             { 0, 0.3f, 15.0f, 30.0f },
                             { 0, -0.04f, 0.0f, 0.0f },
                             { 1, 1.05f, -6.0f, 2000.0f },
                             { 3, -0.03f, 8.0f, 20.0f } };

    for (const auto& jump : cases)
    {
        SCOPED_TRACE (jump.controlIndex);
        gestures.clear();
        const auto pressPoint = trackPoint (jump.controlIndex, jump.proportion, jump.across);
        // Both preconditions must hold: the press is outside grab distance, yet still on the
        // control's plate.
        ASSERT_GE (pressPoint.getDistanceFrom (panel.getHandlePosition (jump.controlIndex)), 18.0f);
        ASSERT_EQ (panel.findControlAt (pressPoint), jump.controlIndex);

        press (pressPoint);
        // The tolerance is relative, but never below 1e-3, so zero and small targets still get a
        // nonzero band.
        EXPECT_NEAR (getValue (jump.controlIndex), jump.expectedValue, 1.0e-3f * juce::jmax (1.0f, jump.expectedValue));
        expectPointNear (panel.getHandlePosition (jump.controlIndex), handlePointFor (jump.controlIndex, jump.expectedValue));
        // Only the begin is expected, because the release comes after this check.
        EXPECT_EQ (gestures, (std::vector<Gesture> { { jump.controlIndex, true } }));
        release (pressPoint);
    }
}

TEST_F (PanelMouse, PressJustAboveTheCompPlateGrabsItsTopHandle)
{
    setValue (0, 100.0f);
    // This point is 0.2 px above the COMP plate's top edge, at 92, so it lies outside the outline.
    const juce::Point<float> pressPoint { 84.375f, 91.8f };
    ASSERT_FALSE (vx::ui::makePolygonPath (vx::ui::getPanelControlGeometry()[0].outline).contains (pressPoint, 1.0f));

    // It still hits COMP because the handle sits at the top of the track at value 100, close
    // enough to grab.
    EXPECT_EQ (panel.findControlAt (pressPoint), 0);
    press (pressPoint);
    EXPECT_FLOAT_EQ (getValue (0), 100.0f);

    // Dragging down by a quarter of 208.5 px drops COMP by a quarter of its 0..100 range, from 100
    // to 75.
    dragTo (pressPoint + juce::Point<float> (0.0f, 0.25f * 208.5f));
    EXPECT_NEAR (getValue (0), 75.0f, 1.0e-3f);
    release (pressPoint);
    EXPECT_EQ (gestures, (std::vector<Gesture> { { 0, true }, { 0, false } }));
}

TEST_F (PanelMouse, EachPlateIsItsControlsHitArea)
{
    // Each point lies inside one plate's page rectangle from the geometry test.
    EXPECT_EQ (panel.findControlAt ({ 90.0f, 300.0f }), 0);
    EXPECT_EQ (panel.findControlAt ({ 200.0f, 100.0f }), 1);
    EXPECT_EQ (panel.findControlAt ({ 300.0f, 200.0f }), 2);
    EXPECT_EQ (panel.findControlAt ({ 400.0f, 150.0f }), 3);
    EXPECT_EQ (panel.findControlAt ({ 670.0f, 310.0f }), 4);
    // (130, 200) falls in the gap between COMP, whose right edge is 105.75, and RELEASE, whose
    // left edge is 163.25.
    EXPECT_EQ (panel.findControlAt ({ 130.0f, 200.0f }), -1);
    // (690, 320) is inside LOFI's bounding box but outside its polygon, so hit testing follows the
    // plate's shape.
    EXPECT_EQ (panel.findControlAt ({ 690.0f, 320.0f }), -1);
}

TEST_F (PanelMouse, PressOnNothingStartsNoGesture)
{
    // After a press on nothing, a drag and release over COMP's track must still change nothing.
    for (const auto point : { juce::Point<float> { 20.0f, 400.0f }, juce::Point<float> { 130.0f, 200.0f }, juce::Point<float> { 740.0f, 100.0f } })
    {
        ASSERT_EQ (panel.findControlAt (point), -1);
        press (point);
        dragTo (trackPoint (0, 0.9f));
        release (trackPoint (0, 0.9f));
    }

    EXPECT_TRUE (gestures.empty());
    EXPECT_EQ (valueChanges, 0);
}

TEST_F (PanelMouse, DraggingPastEitherEndHoldsThatEndInOneGesturePerPress)
{
    const auto handle = panel.getHandlePosition (1);

    // A press on the handle grabs RELEASE. Going 1000 px either way clamps to 2000 and 10, and the
    // ±3 px sideways drift has no effect.
    press (handle);
    dragTo (handle + juce::Point<float> (3.0f, -1000.0f));
    EXPECT_FLOAT_EQ (getValue (1), 2000.0f);
    expectPointNear (panel.getHandlePosition (1), trackPoint (1, 1.0f));
    dragTo (handle + juce::Point<float> (-3.0f, 1000.0f));
    EXPECT_FLOAT_EQ (getValue (1), 10.0f);
    expectPointNear (panel.getHandlePosition (1), trackPoint (1, 0.0f));
    dragTo (handle);
    release (handle);
    // All three drags share the single press, so the whole sequence yields one gesture.
    EXPECT_EQ (gestures, (std::vector<Gesture> { { 1, true }, { 1, false } }));

    // This press jumps LOFI to 0.1 of its track. Dragging to -2 and 3 times the track length then
    // clamps to 0 and 100.
    press (trackPoint (4, 0.1f));
    dragTo (trackPoint (4, -2.0f));
    EXPECT_FLOAT_EQ (getValue (4), 0.0f);
    dragTo (trackPoint (4, 3.0f));
    EXPECT_FLOAT_EQ (getValue (4), 100.0f);
    release (trackPoint (4, 3.0f));
    EXPECT_EQ (gestures, (std::vector<Gesture> { { 1, true }, { 1, false }, { 4, true }, { 4, false } }));
}

TEST_F (PanelMouse, DoubleClickSetsTheDefaultAsOneCompleteGesture)
{
    const float defaults[] { 29.0f, 270.0f, 15.0f, 32.0f, 63.0f };
    const float others[] { 80.0f, 1500.0f, 2.0f, 5000.0f, 10.0f };

    for (int index = 0; index < vx::ui::numPanelControls; ++index)
    {
        SCOPED_TRACE (index);
        setValue (index, others[index]);
        gestures.clear();

        // Even controls are double-clicked on their handle and odd ones 9 px off the track, so
        // both kinds of hit reset the value.
        doubleClick (index % 2 == 0 ? panel.getHandlePosition (index) : trackPoint (index, 0.5f, 9.0f));
        EXPECT_NEAR (getValue (index), defaults[index], 1.0e-3f * defaults[index]);
        expectPointNear (panel.getHandlePosition (index), handlePointFor (index, defaults[index]));
        EXPECT_EQ (gestures, (std::vector<Gesture> { { index, true }, { index, false } }));
    }

    gestures.clear();
    valueChanges = 0;
    // A double-click on the empty page must neither start a gesture nor write any parameter.
    doubleClick ({ 20.0f, 400.0f });
    EXPECT_TRUE (gestures.empty());
    EXPECT_EQ (valueChanges, 0);
}

TEST_F (PanelMouse, HostAutomationMovesAHandleWithoutAnyGesture)
{
    // `setValueNotifyingHost` takes normalised values, so 0.25 maps to a quarter along LOFI's
    // track and 1.0 to ATTACK's far end.
    parameter (4).setValueNotifyingHost (0.25f);
    parameter (2).setValueNotifyingHost (1.0f);

    expectPointNear (panel.getHandlePosition (4), trackPoint (4, 0.25f));
    expectPointNear (panel.getHandlePosition (2), trackPoint (2, 1.0f));
    // No mouse input happened, so the handles move with no gesture recorded.
    EXPECT_TRUE (gestures.empty());
}

TEST_F (PanelMouse, CursorIsADraggingHandOverControlsOnly)
{
    panel.mouseMove (makeEvent (panel.getHandlePosition (3)));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);

    panel.mouseMove (makeEvent ({ 20.0f, 400.0f }));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor::NormalCursor);

    // A point on COMP's plate, 12 px off the track near its top, still shows the hand cursor.
    panel.mouseMove (makeEvent (trackPoint (0, 0.95f, 12.0f)));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
}
} // namespace
