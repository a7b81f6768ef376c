/*
 * Checks vx::clap::splitBlockAtEvents, which walks a CLAP input event list against a block of
 * frames. It calls one callback per event and one per run of samples between event times, with
 * runs capped at maxRange. Most tests compare the step list that trace records. Two build the list
 * by hand to feed it out-of-order events or no list at all.
 */
#include "BlockSplitter.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs the splitter and writes down what it does: "e<time>" for an applied event, "r<start>+<length>"
// for a run of samples.
std::vector<std::string> trace (const InputEvents& events, uint32_t frames, uint32_t maxRange)
{
    // events.get() hands over the clap_input_events_t that the test host builds, and the two
    // lambdas record each step as a string.
    std::vector<std::string> steps;
    vx::clap::splitBlockAtEvents (
        events.get(), frames, maxRange,
        [&] (const clap_event_header_t& event) { steps.push_back ("e" + std::to_string (event.time)); },
        [&] (uint32_t start, uint32_t length) { steps.push_back ("r" + std::to_string (start) + "+" + std::to_string (length)); });
    return steps;
}

using Steps = std::vector<std::string>;
} // namespace

TEST (BlockSplitter, BlockWithoutEventsIsOneRun)
{
    EXPECT_EQ (trace (InputEvents(), 512, 512), (Steps { "r0+512" }));
}

TEST (BlockSplitter, RunsSplitAtEachEventTime)
{
    InputEvents events;
    // Parameter IDs and values are arbitrary; only event times show up in the recorded steps.
    events.addParameterValue (0, 1u, 0.0);
    events.addParameterValue (100, 1u, 0.0);
    events.addParameterValue (100, 2u, 0.0);
    events.addParameterValue (301, 1u, 0.0);

    // Events that share a time are all applied before the run that starts there. An event at time
    // 0 gets no empty run before it, and the last run ends at the frame count: 512 - 301 = 211.
    EXPECT_EQ (trace (events, 512, 512), (Steps { "e0", "r0+100", "e100", "e100", "r100+201", "e301", "r301+211" }));
}

TEST (BlockSplitter, RunsNeverExceedTheLongestPreparedBlock)
{
    InputEvents events;
    events.addParameterValue (150, 1u, 0.0);

    // Runs are cut every 64 frames: 0 to 150 becomes 64, 64 and 22 (150 - 128), and 150 to 300
    // does the same.
    EXPECT_EQ (trace (events, 300, 64), (Steps { "r0+64", "r64+64", "r128+22", "e150", "r150+64", "r214+64", "r278+22" }));
}

TEST (BlockSplitter, LateAndEmptyBlockEventsAreAppliedAfterTheLastRun)
{
    InputEvents events;
    events.addParameterValue (511, 1u, 0.0);
    events.addParameterValue (512, 1u, 0.0);
    events.addParameterValue (4000, 1u, 0.0);

    // The event at 511 splits off a one-sample final run. Events at or past the frame count, even
    // 4000, come after all runs.
    EXPECT_EQ (trace (events, 512, 512), (Steps { "r0+511", "e511", "r511+1", "e512", "e4000" }));
    // With zero frames there is no run at all, only the events in list order.
    EXPECT_EQ (trace (events, 0, 512), (Steps { "e511", "e512", "e4000" }));
}

TEST (BlockSplitter, EventStampedBeforeTheCurrentSampleIsAppliedAtOnce)
{
    // A host that sends events out of order: the one at 50 comes after the one at 200.
    struct Unsorted
    {
        // Raw headers listing size, time, space_id, type and flags; no payload follows, since only
        // the time is recorded.
        clap_event_header_t headers[2] { { sizeof (clap_event_header_t), 200, 0, CLAP_EVENT_PARAM_VALUE, 0 },
                                         { sizeof (clap_event_header_t), 50, 0, CLAP_EVENT_PARAM_VALUE, 0 } };
    } unsorted;

    // ctx points at the local headers. The size and get callbacks are captureless lambdas, which
    // convert to the C function pointers the list struct holds.
    clap_input_events_t list { &unsorted,
                               [] (const clap_input_events_t*) { return 2u; },
                               [] (const clap_input_events_t* l, uint32_t index)
                               { return static_cast<const clap_event_header_t*> (&static_cast<Unsorted*> (l->ctx)->headers[index]); } };

    std::vector<std::string> steps;
    vx::clap::splitBlockAtEvents (
        &list, 300, 300, [&] (const clap_event_header_t& event) { steps.push_back ("e" + std::to_string (event.time)); },
        [&] (uint32_t start, uint32_t length) { steps.push_back ("r" + std::to_string (start) + "+" + std::to_string (length)); });

    // The event at 50 lies behind the current sample 200, so it is applied at once with no run
    // between. The final run goes on from 200, not back from 50.
    EXPECT_EQ (steps, (Steps { "r0+200", "e200", "e50", "r200+100" }));
}

TEST (BlockSplitter, MissingEventListIsAnEmptyOne)
{
    std::vector<std::string> steps;
    // A null list acts as an empty one: the event callback never fires and the block is one run.
    vx::clap::splitBlockAtEvents (
        nullptr, 10, 512, [&] (const clap_event_header_t&) { steps.push_back ("e"); },
        [&] (uint32_t start, uint32_t length) { steps.push_back ("r" + std::to_string (start) + "+" + std::to_string (length)); });

    EXPECT_EQ (steps, (Steps { "r0+10" }));
}
