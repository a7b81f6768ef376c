/*
 * Checks how patch-view knobs react to vertical drags. A drag moves a parameter between discrete
 * steps, is clamped at the first and last step, and sends one host gesture with one undo step. A
 * press with no drag still adds a gesture and a snapshot. Each drag event writes the parameter,
 * and a double-click resets to the default with no gesture or undo step. `HostRecord` listeners
 * count what reaches the host, and `undoAll` returns how many undo steps it undid.
 */
#include "PatchViewFixture.h"

namespace
{
struct KnobCase
{
    // `slot` is the knob's row in the default module order. `pixelsUp` is positive for upward
    // drags.
    const char* id;
    int slot;
    float start;
    float pixelsUp;
    float expected;
};

void PrintTo (const KnobCase& c, std::ostream* out)
{
    *out << c.id << " from " << c.start << " dragged " << c.pixelsUp << " px up";
}

class PatchKnobs : public PatchViewFixture,
                   public ::testing::WithParamInterface<KnobCase>
{
};
} // namespace

TEST_P (PatchKnobs, DragSetsTheStepAwayFromTheNearestStep)
{
    const auto& c = GetParam();
    setValue (c.id, c.start);
    HostRecord host;
    parameter (c.id).addListener (&host);

    const auto knob = knobAt (c.slot);
    // A negative y offset moves the mouse upward on screen.
    drag (knob, knob.translated (0.0f, -c.pixelsUp));

    parameter (c.id).removeListener (&host);
    EXPECT_NEAR (valueOf (c.id), c.expected, c.expected * 1.0e-5f);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    EXPECT_EQ (undoAll(), 1);
    // After undo the value returns to its start, within a relative tolerance plus 0.05.
    EXPECT_NEAR (valueOf (c.id), c.start, c.start * 1.0e-5f + 0.05f);
}

INSTANTIATE_TEST_SUITE_P (
    Steps, PatchKnobs,
    ::testing::Values (
        // A small drag lands on the step nearest to the old value (log distance for the times).
        KnobCase { "comp", 1, 29.0f, 4.0f, 30.0f },
        KnobCase { "attack", 2, 15.0f, 4.0f, 20.0f },
        KnobCase { "release", 0, 270.0f, 4.0f, 300.0f },
        KnobCase { "release", 0, 270.0f, 0.0f, 300.0f },
        // Eight pixels a step, halves to the even step.
        KnobCase { "comp", 1, 50.0f, 12.0f, 60.0f },
        KnobCase { "comp", 1, 50.0f, 20.0f, 60.0f },
        KnobCase { "comp", 1, 50.0f, -12.0f, 40.0f },
        KnobCase { "comp", 1, 50.0f, -4.0f, 50.0f },
        KnobCase { "scamount", 4, 50.0f, 8.0f, 60.0f },
        KnobCase { "lofiamt", 3, 63.0f, 16.0f, 75.0f },
        // Far beyond the ends keeps the first or the last step.
        KnobCase { "comp", 1, 29.0f, 1000.0f, 100.0f },
        KnobCase { "comp", 1, 29.0f, -1000.0f, 0.0f },
        KnobCase { "attack", 2, 15.0f, -1000.0f, 0.1f },
        KnobCase { "release", 0, 270.0f, 1000.0f, 2000.0f }));

using PatchKnobPresses = PatchViewFixture;

TEST_F (PatchKnobPresses, PressWithoutDragChangesNothingButAddsASnapshotAndAnEmptyGesture)
{
    HostRecord host;
    parameter ("comp").addListener (&host);

    // A press with no movement leaves COMP at its default of 29 but still opens and closes a
    // gesture.
    press (knobAt (compSlot));
    release (knobAt (compSlot));

    parameter ("comp").removeListener (&host);
    EXPECT_FLOAT_EQ (valueOf ("comp"), 29.0f);
    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    EXPECT_EQ (undoAll(), 1);
}

TEST_F (PatchKnobPresses, EveryDragEventWritesTheParameter)
{
    HostRecord host;
    parameter ("comp").addListener (&host);

    press (knobAt (compSlot));
    dragTo (knobAt (compSlot).translated (0.0f, -1.0f));
    dragTo (knobAt (compSlot).translated (0.0f, -2.0f));
    dragTo (knobAt (compSlot).translated (0.0f, -3.0f));
    release (knobAt (compSlot));

    parameter ("comp").removeListener (&host);
    // Three drag events of 1, 2 and 3 px produce three host value notifications.
    EXPECT_EQ (host.valueChanges, 3);
}

TEST_F (PatchKnobPresses, DoubleClickResetsWithoutGestureOrSnapshot)
{
    setValue ("comp", 50.0f);
    setValue ("release", 1200.0f);
    HostRecord host;
    parameter ("comp").addListener (&host);

    // Only the double-clicked knob resets: COMP returns to 29 while release stays at 1200. The
    // result is one value change, no gesture, no undo step, and a repaint.
    doubleClick (knobAt (compSlot));

    parameter ("comp").removeListener (&host);
    EXPECT_FLOAT_EQ (valueOf ("comp"), 29.0f);
    EXPECT_FLOAT_EQ (valueOf ("release"), 1200.0f);
    EXPECT_EQ (host.valueChanges, 1);
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_FALSE (canUndo());
    EXPECT_GE (repaints, 1);
}

TEST_F (PatchKnobPresses, DoubleClickAwayFromKnobsAndHandlesDoesNothing)
{
    setValue ("comp", 50.0f);

    doubleClick (emptySpace);
    // A grip is not a knob or a handle, so a double-click there changes nothing and leaves no undo
    // step.
    doubleClick (gripAt (compSlot));

    EXPECT_FLOAT_EQ (valueOf ("comp"), 50.0f);
    EXPECT_FALSE (canUndo());
}
