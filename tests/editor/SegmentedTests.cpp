/*
 * Checks the segmented choice selector against the shape parameter of the shared test processor.
 * The tests cover how a press at an x position picks a segment, which host gesture events one
 * press sends, whether changes made on the parameter elsewhere reach the selector, and what the
 * selector paints. Each test builds a fresh 152 by 26 px selector with four labels. Presses go in
 * as synthetic mouse events at mid-height, and results are read back from both the parameter and
 * the selector's index.
 */
#include "editor/Segmented.h"

#include "support/MouseEvents.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
class SegmentedTest : public ::testing::Test
{
protected:
    SegmentedTest()
    {
        // The slice and paint geometry the tests assume comes from this 152 px width: four press
        // slices of 38 px, and a 146 px inner run for the painted segments.
        selector.setBounds (0, 0, 152, 26);
    }

    void pressAt (int x)
    {
        selector.mouseDown (makeMouseEvent (selector, { (float) x, 13.0f }));
    }

    int parameterChoice()
    {
        // Reads the choice from the parameter rather than from the selector, so the tests see the
        // value the host would see.
        return juce::roundToInt (processor.getShape().convertFrom0to1 (processor.getShape().getValue()));
    }

    // Whether the silver key shows over segment i, read from its top strip, clear of the label.
    static bool segmentLooksSelected (const juce::Image& image, int segment, int count)
    {
        // For count 4 with 3 px gaps: (146 - 9) / 4 = 34.25 px per segment, inside a 3 px inset on
        // each side of the 152 px width.
        const auto segmentWidth = (146.0f - 3.0f * (float) (count - 1)) / (float) count;
        // For segment 1 this gives 3 + 37.25 + 17.125 = 57.375, which is truncated to pixel column
        // 57 below.
        const auto centreX = 3.0f + (float) segment * (segmentWidth + 3.0f) + segmentWidth * 0.5f;
        return image.getPixelAt ((int) centreX, 5).getBrightness() > 0.5f;
    }

    ParameterFixtureProcessor processor;
    vx::ui::Segmented selector { processor.getShape(), { "OFF", "SOFT", "HARD", "FOLD" } };
};
} // namespace

TEST_F (SegmentedTest, ShowsTheParameterFromConstruction)
{
    // The fixture's shape starts at choice 1, and the selector shows it without any press.
    EXPECT_EQ (selector.getIndex(), 1);
}

TEST_F (SegmentedTest, PressSelectsTheEqualSliceOfTheWholeWidth)
{
    // Four slices of 38 px; the drawn gaps sit at 37.25..40.25 and 74.5..77.5.
    struct Case
    {
        int x;
        int expected;
    };

    // The expected slice is x / 38 clamped to 0..3. For example, 113 / 38 = 2.97 gives 2 and 114
    // gives 3. A press at 39, inside a drawn gap, still selects 1, and -3 and 160 clamp to the end
    // slices.
    for (const auto& c : { Case { 0, 0 }, Case { 151, 3 }, Case { 37, 0 }, Case { 39, 1 }, Case { 75, 1 },
                           Case { 77, 2 }, Case { 113, 2 }, Case { 114, 3 }, Case { -3, 0 }, Case { 160, 3 } })
    {
        pressAt (c.x);
        EXPECT_EQ (parameterChoice(), c.expected) << "x " << c.x;
        EXPECT_EQ (selector.getIndex(), c.expected) << "x " << c.x;
    }
}

TEST_F (SegmentedTest, EachPressIsOneCompleteGesture)
{
    int changes = 0;
    selector.onChange = [&changes] { ++changes; };
    HostRecorder host (processor.getShape());

    pressAt (120);

    using Kind = HostRecorder::Kind;
    // x 120 lies in slice 3, the last of four choices, so the single value event carries
    // normalised 1.0 between its begin and end.
    EXPECT_EQ (host.kinds(), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end }));
    EXPECT_FLOAT_EQ (host.events[1].normalisedValue, 1.0f);
    EXPECT_EQ (changes, 1);
}

TEST_F (SegmentedTest, PressingTheSelectedSegmentSendsNothing)
{
    HostRecorder host (processor.getShape());
    // x 50 lies in slice 1, which is already selected, so not even a gesture begin reaches the
    // host.
    pressAt (50);
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (selector.getIndex(), 1);
}

TEST_F (SegmentedTest, FollowsChangesMadeElsewhere)
{
    int changes = 0;
    selector.onChange = [&changes] { ++changes; };

    // The value is set on the parameter directly rather than through the selector, yet onChange
    // must still fire exactly once.
    processor.getShape().setValueNotifyingHost (processor.getShape().convertTo0to1 (3.0f));

    EXPECT_EQ (selector.getIndex(), 3);
    EXPECT_EQ (changes, 1);
}

TEST_F (SegmentedTest, PaintsTheSilverKeyOnlyOverTheSelectedSegment)
{
    const auto image = selector.createComponentSnapshot (selector.getLocalBounds());

    for (int segment = 0; segment < 4; ++segment)
        EXPECT_EQ (segmentLooksSelected (image, segment, 4), segment == 1) << segment;
}

TEST_F (SegmentedTest, OutOfRangeValueShowsNoSelectedSegment)
{
    // A level of 35 rounds to an index far beyond three segments.
    vx::ui::Segmented misfit (processor.getLevel(), { "A", "B", "C" });
    misfit.setBounds (0, 0, 152, 26);
    // The index is not clamped to the label count, so 35 is reported as it stands.
    EXPECT_EQ (misfit.getIndex(), 35);

    const auto image = misfit.createComponentSnapshot (misfit.getLocalBounds());

    for (int segment = 0; segment < 3; ++segment)
        EXPECT_FALSE (segmentLooksSelected (image, segment, 3)) << segment;
}

TEST_F (SegmentedTest, ShowsThePointingHand)
{
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}
