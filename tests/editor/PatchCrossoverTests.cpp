/*
 * Tests dragging crossover handles in the patch view. A handle's x comes from `getStripPosition`
 * for its column and current frequency, and its row is y 132. The drag target treats each column
 * as starting at 202 + 110 * column and spanning 78 px, with `targetT` running from 0 to 1 across
 * it. The chosen index is the one nearest the target that keeps a 1.2 ratio to the neighbouring
 * crossover. Each drag must send one host gesture and leave one undo step. A double-click resets
 * with neither.
 */
#include "PatchViewFixture.h"

namespace
{
// The fields give the starting indexes of xo1 and xo2, which crossover and column the handle is
// taken from, the target position across that column, and the resulting index.
struct CrossoverCase
{
    const char* name;
    int xo1Index;
    int xo2Index;
    int crossover;
    int column;
    float targetT;
    int expectedIndex;
};

void PrintTo (const CrossoverCase& c, std::ostream* out) { *out << c.name; }

// xo1: 30 40 50 60 70 80 90 100 120 150 180; xo2: 150 200 250 300 400 500 600 700.
const CrossoverCase crossoverCases[] = {
    // 180 Hz would not stay below 200 / 1.2.
    { "UpperNeighbourHoldsXo1At150", 7, 1, 0, 1, 1.0f, 9 },
    // 150 Hz would not stay above 1.2 x 150.
    { "LowerNeighbourLiftsXo2To200", 9, 3, 1, 1, 0.0f, 1 },
    // The left column's axis ends at 250 Hz: the far right of SUB gives 180 Hz.
    { "Xo1AtTheRightEndOfSub", 2, 7, 0, 0, 1.0f, 10 },
    { "Xo1AtTheLeftEndOfSub", 2, 3, 0, 0, 0.0f, 0 },
    { "Xo2AtTheRightEndOfMid", 2, 3, 1, 2, 1.0f, 7 },
};

class PatchCrossovers : public PatchViewFixture,
                        public ::testing::WithParamInterface<CrossoverCase>
{
};

float handleX (VX1Processor& processor, int crossover, int column)
{
    return vx::ui::patchGeometry::getStripPosition (column, processor.getCrossoverFrequency (crossover));
}
} // namespace

TEST_P (PatchCrossovers, DragPicksTheNearestSpacedChoice)
{
    const auto& c = GetParam();
    setValue ("xo1", (float) c.xo1Index);
    setValue ("xo2", (float) c.xo2Index);
    const char* id = crossoverParameterIds[(size_t) c.crossover];
    HostRecord host;
    // `HostRecord` counts the value changes and gesture begins and ends that reach this parameter.
    parameter (id).addListener (&host);

    const juce::Point<float> handle { handleX (processor, c.crossover, c.column), 132.0f };
    // This confirms the press lands on the intended handle before dragging, so a miss fails here
    // rather than in the result.
    EXPECT_EQ (view.findCrossoverHandleAt (handle).crossover, c.crossover);
    EXPECT_EQ (view.findCrossoverHandleAt (handle).column, c.column);

    drag (handle, { 202.0f + 110.0f * (float) c.column + 78.0f * c.targetT, 60.0f });

    parameter (id).removeListener (&host);
    EXPECT_EQ (view.getCrossoverIndex (c.crossover), c.expectedIndex);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    EXPECT_EQ (undoAll(), 1);
    // A single undo restores the value that moved, and the check reads back both crossovers to
    // confirm neither has moved.
    EXPECT_EQ (view.getCrossoverIndex (0), c.xo1Index);
    EXPECT_EQ (view.getCrossoverIndex (1), c.xo2Index);
}

INSTANTIATE_TEST_SUITE_P (Table, PatchCrossovers, ::testing::ValuesIn (crossoverCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

using PatchCrossoverHandles = PatchViewFixture;

TEST_F (PatchCrossoverHandles, DragThatKeepsTheChoiceSetsNothing)
{
    HostRecord host;
    parameter ("xo3").addListener (&host);
    const juce::Point<float> handle { handleX (processor, 2, 3), 132.0f };

    // A 1 px drag keeps the same choice, so no value is written, yet the press still begins a
    // gesture.
    drag (handle, handle.translated (1.0f, 0.0f));

    parameter ("xo3").removeListener (&host);
    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_EQ (host.gestureBegins, 1);
}

TEST_F (PatchCrossoverHandles, HitAreaIsTwelvePixelsUpAndDownAndUnderEightAcross)
{
    const float x = handleX (processor, 3, 4);

    // The hit area is y 120 to 144 inclusive (132 ± 12), and 144.5 misses. Across, 7.9 px hits and
    // 8 px misses.
    EXPECT_EQ (view.findCrossoverHandleAt ({ x, 120.0f }).crossover, 3);
    EXPECT_EQ (view.findCrossoverHandleAt ({ x, 144.0f }).crossover, 3);
    EXPECT_EQ (view.findCrossoverHandleAt ({ x, 144.5f }).crossover, -1);
    EXPECT_EQ (view.findCrossoverHandleAt ({ x + 7.9f, 132.0f }).crossover, 3);
    EXPECT_EQ (view.findCrossoverHandleAt ({ x - 8.0f, 132.0f }).crossover, -1);
}

TEST_F (PatchCrossoverHandles, DoubleClickResetsWithoutGestureOrSnapshot)
{
    setValue ("xo4", 2.0f);
    HostRecord host;
    parameter ("xo4").addListener (&host);

    // Crossover 3 is xo4. The double-click sets it back to index 6 from 2.
    doubleClick ({ handleX (processor, 3, 4), 132.0f });

    parameter ("xo4").removeListener (&host);
    EXPECT_EQ (view.getCrossoverIndex (3), 6);
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_FALSE (canUndo());
}
