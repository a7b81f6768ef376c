/*
 * Runs table-driven checks of the page's timer poll. Each case changes processor state, then polls
 * twice. The first poll must repaint only if something drawn has changed, and the second must add
 * nothing. Further tests pin the 50 ms timer to visibility, show that changes made while hidden
 * are picked up on the first poll after showing, and show that knob drag events run the same poll.
 */
#include "PatchViewFixture.h"

#include <functional>

namespace
{
// name doubles as the test-name suffix and as the printed parameter.
struct PollCase
{
    const char* name;
    std::function<void (VX1Processor&)> change;
    int expectedRepaints;
};

// Found by gtest through argument-dependent lookup, so failure messages show the case name instead
// of raw bytes.
void PrintTo (const PollCase& c, std::ostream* out) { *out << c.name; }

class PatchPoll : public PatchViewFixture,
                  public ::testing::WithParamInterface<PollCase>
{
};

// Takes a plain value and converts it to the normalised range before notifying the host.
void setParameter (VX1Processor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Comp starts at 29 (see the undo tests). The display is stepped, so 31 keeps the shown value and
// 33 moves it. "OrderWordThatDecodesTheSame" sets bit 20, which lies above the five 4-bit slot
// fields (for example 0x43102 becomes 0x143102), so the decoded order is unchanged.
const PollCase pollCases[] = {
    { "NothingChanged", [] (VX1Processor&) {}, 0 },
    { "CompStaysNearestToItsStep", [] (VX1Processor& p) { setParameter (p, "comp", 31.0f); }, 0 },
    { "CompReachesTheNextStep", [] (VX1Processor& p) { setParameter (p, "comp", 33.0f); }, 1 },
    { "ReleaseStaysNearestToItsStep", [] (VX1Processor& p) { setParameter (p, "release", 280.0f); }, 0 },
    { "ReleaseReachesTheNextStep", [] (VX1Processor& p) { setParameter (p, "release", 400.0f); }, 1 },
    { "CrossoverChoice", [] (VX1Processor& p) { setParameter (p, "xo3", 4.0f); }, 1 },
    { "RoutingWord", [] (VX1Processor& p) { p.routingMask.store (0x1FFFFFFu); }, 1 },
    { "ModuleOrder", [] (VX1Processor& p) { p.moduleOrder.store (plainModuleOrder); }, 1 },
    { "OrderWordThatDecodesTheSame", [] (VX1Processor& p) { p.moduleOrder.store (defaultModuleOrder | 0x100000u); }, 0 },
    { "EverythingAtOnce", [] (VX1Processor& p) {
          p.routingMask.store (0u);
          p.moduleOrder.store (plainModuleOrder);
          // Three changes seen in one poll must still cost only one repaint.
          setParameter (p, "scamount", 0.0f); }, 1 },
};
} // namespace

TEST_P (PatchPoll, RepaintsOnlyWhenWhatItShowsChanged)
{
    GetParam().change (processor);

    view.timerCallback();
    EXPECT_EQ (repaints, GetParam().expectedRepaints);

    // The poll must remember what it drew, so an unchanged state does not repaint again.
    view.timerCallback();
    EXPECT_EQ (repaints, GetParam().expectedRepaints);
}

INSTANTIATE_TEST_SUITE_P (Changes, PatchPoll, ::testing::ValuesIn (pollCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

using PatchPolling = PatchViewFixture;

TEST_F (PatchPolling, TimerRunsOnlyWhileVisible)
{
    EXPECT_TRUE (view.isTimerRunning());
    EXPECT_EQ (view.getTimerInterval(), 50);

    // Hiding stops the timer and showing restarts it.
    view.setVisible (false);
    EXPECT_FALSE (view.isTimerRunning());

    view.setVisible (true);
    EXPECT_TRUE (view.isTimerRunning());
}

TEST_F (PatchPolling, NewPageDoesNotPollUntilShown)
{
    // Visibility alone starts polling, so a page that was never shown has no timer.
    vx::ui::PatchView hidden { processor };
    EXPECT_FALSE (hidden.isTimerRunning());
}

TEST_F (PatchPolling, FirstPollAfterShowingTakesInChangesMadeWhileHidden)
{
    view.setVisible (false);
    processor.routingMask.store (bit (ModuleId::Sidechain, 4));
    processor.moduleOrder.store (plainModuleOrder);
    view.setVisible (true);
    // Repaints caused by showing the page are not counted here.
    repaints = 0;

    // Showing does not refresh the drawn state. Comp still shows all five cables until the poll
    // runs.
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Comp), 0b11111u);
    view.timerCallback();

    EXPECT_EQ (repaints, 1);
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Comp), 0u);
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Sidechain), 0b10000u);
    // Under the plain order Comp sits in slot 0.
    EXPECT_FLOAT_EQ (view.getRowSlot ((int) ModuleId::Comp), 0.0f);
}

TEST_F (PatchPolling, KnobDragEventsRunThePoll)
{
    press (knobAt (compSlot));
    // A 1 px knob move keeps the displayed step, so nothing repaints. At 8 px the step changes,
    // and the release adds no repaint.
    dragTo (knobAt (compSlot).translated (0.0f, -1.0f));
    EXPECT_EQ (repaints, 0);

    dragTo (knobAt (compSlot).translated (0.0f, -8.0f));
    EXPECT_EQ (repaints, 1);
    release (knobAt (compSlot).translated (0.0f, -8.0f));
    EXPECT_EQ (repaints, 1);
}
