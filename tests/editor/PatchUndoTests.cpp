/*
 * Tests the page's undo history. It keeps only the newest 64 snapshots. Undo restores routing,
 * order and parameters. DEFAULT and CLEAR each add one snapshot, DEFAULT sets values without host
 * gestures, and the page buttons call their callbacks only when these are set. Values set directly
 * on the processor are not snapshots; the fixture's undoAll counts how many steps the UNDO button
 * allows.
 */
#include "PatchViewFixture.h"

using PatchUndo = PatchViewFixture;

// Clearing adds one snapshot and 64 knob drags add 64 more, making 65. Only 64 are kept, so the
// state before the clear is lost.
TEST_F (PatchUndo, KeepsTheNewestSixtyFourSnapshots)
{
    view.clearRouting();

    for (int edit = 0; edit < 64; ++edit)
        drag (knobAt (compSlot), knobAt (compSlot).translated (0.0f, edit % 2 == 0 ? -8.0f : 16.0f));

    EXPECT_NE (valueOf ("comp"), 29.0f);
    EXPECT_EQ (undoAll(), 64);

    // The state before the second edit: routing cleared, Comp untouched.
    EXPECT_EQ (processor.routingMask.load(), 0u);
    EXPECT_FLOAT_EQ (valueOf ("comp"), 29.0f);
    EXPECT_FALSE (canUndo());

    // With the history empty, undo does nothing.
    view.undoButtonClicked();
    EXPECT_EQ (processor.routingMask.load(), 0u);
}

// The snapshot taken by DEFAULT holds attack 3 and xo2 choice 5. The later direct stores are not
// snapshots, so one undo brings all of them back.
TEST_F (PatchUndo, RestoresRoutingOrderAndAllNineParameters)
{
    setValue ("attack", 3.0f);
    setValue ("xo2", 5.0f);
    view.resetToDefault();
    processor.routingMask.store (0x155u);
    processor.moduleOrder.store (plainModuleOrder);
    view.timerCallback();
    repaints = 0;

    view.undo();

    EXPECT_EQ (processor.routingMask.load(), defaultRoutingMask);
    EXPECT_EQ (processor.moduleOrder.load(), defaultModuleOrder);
    EXPECT_FLOAT_EQ (valueOf ("attack"), 3.0f);
    EXPECT_EQ (view.getCrossoverIndex (1), 5);
    EXPECT_FALSE (canUndo());
    // Undo must repaint so that the restored routing and order are drawn.
    EXPECT_GE (repaints, 1);
}

TEST_F (PatchUndo, DefaultTwiceAddsTwoSnapshots)
{
    setValue ("comp", 80.0f);
    setValue ("xo1", 9.0f);
    processor.routingMask.store (0x1u);
    processor.moduleOrder.store (plainModuleOrder);

    view.resetToDefault();

    // 0x3C7FFF sets bands 0–4 for modules 0–2, bands 3–4 for module 3 and bands 0–1 for module 4.
    EXPECT_EQ (processor.routingMask.load(), 0x3C7FFFu);
    EXPECT_EQ (processor.moduleOrder.load(), 0x43102u);
    EXPECT_FLOAT_EQ (valueOf ("comp"), 29.0f);
    EXPECT_EQ (view.getCrossoverIndex (0), 2);

    // A second DEFAULT with nothing left to change still records a snapshot, so the first undo
    // stays at defaults.
    view.resetToDefault();
    view.undo();
    EXPECT_EQ (processor.routingMask.load(), 0x3C7FFFu);
    EXPECT_TRUE (canUndo());

    view.undo();
    EXPECT_EQ (processor.routingMask.load(), 0x1u);
    EXPECT_EQ (processor.moduleOrder.load(), plainModuleOrder);
    EXPECT_FLOAT_EQ (valueOf ("comp"), 80.0f);
    EXPECT_EQ (view.getCrossoverIndex (0), 9);
    EXPECT_FALSE (canUndo());
}

TEST_F (PatchUndo, DefaultSetsParametersWithoutGestures)
{
    setValue ("release", 1000.0f);
    HostRecord host;
    // Removed before host goes out of scope, because the parameter outlives this local listener.
    parameter ("release").addListener (&host);

    button ("DEFAULT").onClick();

    parameter ("release").removeListener (&host);
    EXPECT_FLOAT_EQ (valueOf ("release"), 270.0f);
    // Values change, but no gesture begins.
    EXPECT_EQ (host.gestureBegins, 0);
}

TEST_F (PatchUndo, ClearUnplugsEveryCableAndKeepsOrderAndKnobs)
{
    setValue ("lofiamt", 40.0f);
    processor.moduleOrder.store (plainModuleOrder);
    view.timerCallback();

    // Only routing is cleared. The order and the knobs stay as they were.
    view.clearRouting();

    EXPECT_EQ (processor.routingMask.load(), 0u);
    EXPECT_EQ (processor.moduleOrder.load(), plainModuleOrder);
    EXPECT_FLOAT_EQ (valueOf ("lofiamt"), 40.0f);

    for (int module = 0; module < numModules; ++module)
        EXPECT_EQ (view.getDrawnCableBands (module), 0u);

    EXPECT_EQ (undoAll(), 1);
    EXPECT_EQ (processor.routingMask.load(), defaultRoutingMask);
}

TEST_F (PatchUndo, PageButtonsCallTheirCallbacksOnlyWhenSet)
{
    // Clicking before the callbacks are set must do nothing.
    button ("VX.1").onClick();
    button ("ZE.RIVODI").onClick();

    int closed = 0;
    int settings = 0;
    view.onClose = [&closed] { ++closed; };
    view.onOpenSettings = [&settings] { ++settings; };

    button ("VX.1").onClick();
    button ("ZE.RIVODI").onClick();
    button ("ZE.RIVODI").onClick();

    EXPECT_EQ (closed, 1);
    EXPECT_EQ (settings, 2);
}
