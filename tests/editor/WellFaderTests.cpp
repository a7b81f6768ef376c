/*
 * Tests the horizontal fader against the level parameter of the shared test processor. A pointer x
 * maps to a proportion of a 132 px travel from x 10 to x 142, and the result snaps to the
 * parameter's 5-step grid. The tests also cover how presses, drags and double-clicks group into
 * host gestures. expectedLevelAt rebuilds the mapping independently, so the cases can state plain
 * numbers. The thumb shows only what the parameter reports, and a fader built without a parameter
 * paints no thumb and ignores the pointer.
 */
#include "editor/WellFader.h"

#include "support/MouseEvents.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
using Kind = HostRecorder::Kind;
using Fixture = ParameterFixtureProcessor;

class WellFaderTest : public ::testing::Test
{
protected:
    WellFaderTest()
    {
        // A width of 152 px, with a 10 px margin on each side, leaves the 132 px travel that the
        // helpers assume.
        fader.setBounds (0, 0, 152, 26);
    }

    float level()
    {
        return processor.getLevel().convertFrom0to1 (processor.getLevel().getValue());
    }

    void setLevel (float newLevel)
    {
        processor.getLevel().setValueNotifyingHost (processor.getLevel().convertTo0to1 (newLevel));
    }

    // Presses at mid-height. clicks sets the click count, 2 for the second press of a
    // double-click.
    juce::MouseEvent eventAt (float x, int clicks = 1) { return makeMouseEvent (fader, { x, 13.0f }, clicks); }

    // The value a press at x should send: the proportion along the 132 px travel, snapped to the 5-step grid.
    static float expectedLevelAt (float x)
    {
        // Clamped, so presses left of x 10 or right of x 142 land on the minimum or maximum.
        const auto proportion = juce::jlimit (0.0f, 1.0f, (x - 10.0f) / 132.0f);
        const auto raw = Fixture::levelMinimum + proportion * (Fixture::levelMaximum - Fixture::levelMinimum);
        // Worked for x 40: proportion 30 / 132 = 0.227, raw 20 + 0.227 * 60 = 33.6, and round
        // (13.6 / 5) = 3 steps gives 35.
        return Fixture::levelMinimum + Fixture::levelInterval * std::round ((raw - Fixture::levelMinimum) / Fixture::levelInterval);
    }

    Fixture processor;
    // Built after processor because members are constructed in declaration order and the fader
    // takes a pointer to the level parameter.
    vx::ui::WellFader fader { &processor.getLevel() };
};
} // namespace

TEST_F (WellFaderTest, ShowsTheParameterFromConstruction)
{
    EXPECT_FLOAT_EQ (fader.getValue(), Fixture::levelDefault);
    // The default level sits a quarter of the way along the travel, so the thumb starts at 10 + 33
    // = 43.
    EXPECT_FLOAT_EQ (fader.getProportion(), 0.25f);
    EXPECT_FLOAT_EQ (fader.getThumbX(), 10.0f + 132.0f * 0.25f);
}

TEST_F (WellFaderTest, PressJumpsToTheSnappedValueUnderThePointer)
{
    struct Case
    {
        float x;
        float expected;
    };

    for (const auto& c : { Case { 0.0f, 20.0f }, Case { 10.0f, 20.0f }, Case { 142.0f, 80.0f }, Case { 151.0f, 80.0f },
                           Case { 40.0f, 35.0f }, Case { 100.0f, 60.0f }, Case { 77.0f, 50.0f }, Case { 20.5f, 25.0f } })
    {
        EXPECT_FLOAT_EQ (expectedLevelAt (c.x), c.expected) << "x " << c.x;

        // Each case starts away from the value the press should reach, so the press always changes
        // the parameter. A press onto the current value sends nothing and would prove nothing.
        setLevel (c.expected == 50.0f ? 65.0f : 50.0f);
        fader.mouseDown (eventAt (c.x));
        fader.mouseUp (eventAt (c.x));

        EXPECT_FLOAT_EQ (level(), c.expected) << "x " << c.x;
        EXPECT_FLOAT_EQ (fader.getValue(), c.expected) << "x " << c.x;
    }
}

TEST_F (WellFaderTest, DragIsOneGestureFromPressToRelease)
{
    HostRecorder host (processor.getLevel());

    fader.mouseDown (eventAt (30.0f));
    fader.mouseDrag (eventAt (60.0f));
    fader.mouseDrag (eventAt (61.0f));
    fader.mouseDrag (eventAt (120.0f));
    fader.mouseUp (eventAt (120.0f));
    // A drag after the release belongs to no gesture and must send nothing.
    fader.mouseDrag (eventAt (20.0f));

    // 61 px snaps to the same step as 60 px, so it sends nothing.
    EXPECT_EQ (host.kinds(), (std::vector<Kind> { Kind::begin, Kind::value, Kind::value, Kind::value, Kind::end }));

    const auto& range = processor.getLevel().getNormalisableRange();
    // The expected levels are 30, 45 and 70 for x 30, 60 and 120, compared in normalised form.
    EXPECT_FLOAT_EQ (host.events[1].normalisedValue, range.convertTo0to1 (expectedLevelAt (30.0f)));
    EXPECT_FLOAT_EQ (host.events[2].normalisedValue, range.convertTo0to1 (expectedLevelAt (60.0f)));
    EXPECT_FLOAT_EQ (host.events[3].normalisedValue, range.convertTo0to1 (expectedLevelAt (120.0f)));
    EXPECT_FLOAT_EQ (level(), expectedLevelAt (120.0f));
}

TEST_F (WellFaderTest, DoubleClickResetsToDefaultAsItsOwnGesture)
{
    setLevel (70.0f);
    HostRecorder host (processor.getLevel());

    fader.mouseDown (eventAt (100.0f));
    fader.mouseUp (eventAt (100.0f));
    // The first press at x 100 gives 60. The second press lands on 60 again, and the double-click
    // then resets the level to the default of 35.
    fader.mouseDown (eventAt (100.0f, 2));
    fader.mouseUp (eventAt (100.0f, 2));
    fader.mouseDoubleClick (eventAt (100.0f, 2));

    // Both presses open and close their own gestures; the second lands on the same value and sends none.
    EXPECT_EQ (host.kinds(), (std::vector<Kind> { Kind::begin, Kind::value, Kind::end,
                                                  Kind::begin, Kind::end,
                                                  Kind::begin, Kind::value, Kind::end }));
    EXPECT_FLOAT_EQ (level(), Fixture::levelDefault);
    EXPECT_FLOAT_EQ (fader.getValue(), Fixture::levelDefault);
}

TEST_F (WellFaderTest, ThumbFollowsOnlyWhatTheParameterReports)
{
    int changes = 0;
    fader.onChange = [&changes] { ++changes; };

    setLevel (80.0f);
    EXPECT_FLOAT_EQ (fader.getValue(), 80.0f);
    // 80 is the maximum, so the thumb sits at the end of the travel, 10 + 132.
    EXPECT_FLOAT_EQ (fader.getThumbX(), 142.0f);
    EXPECT_EQ (changes, 1);

    // A press on the current value changes nothing, so nothing is reported and the thumb stays.
    fader.mouseDown (eventAt (150.0f));
    fader.mouseUp (eventAt (150.0f));
    EXPECT_EQ (changes, 1);
    EXPECT_FLOAT_EQ (fader.getThumbX(), 142.0f);
}

TEST_F (WellFaderTest, ProportionOfPointerIsClampedToTheTravel)
{
    struct Case
    {
        float x;
        float expected;
    };

    // 43 is 33 px into the travel, and 33 / 132 = 0.25.
    for (const auto& c : { Case { -5.0f, 0.0f }, Case { 10.0f, 0.0f }, Case { 43.0f, 0.25f }, Case { 142.0f, 1.0f }, Case { 200.0f, 1.0f } })
        EXPECT_FLOAT_EQ (fader.xToProportion (c.x), c.expected) << "x " << c.x;
}

TEST_F (WellFaderTest, PaintsTheThumbAtTheParameterPosition)
{
    setLevel (80.0f);
    const auto image = fader.createComponentSnapshot (fader.getLocalBounds());

    // Thumb centred at x 142 spans 136..148 and 3..23; the track elsewhere stays dark.
    EXPECT_GT (image.getPixelAt (142, 6).getBrightness(), 0.5f);
    // x 60 is well left of the thumb, where only the dark track shows.
    EXPECT_LT (image.getPixelAt (60, 6).getBrightness(), 0.2f);
}

TEST (WellFaderWithoutParameter, PaintsNoThumbAndIgnoresThePointer)
{
    // A null parameter is accepted; the pointer calls below must then change nothing and paint no
    // thumb.
    vx::ui::WellFader fader (nullptr);
    fader.setBounds (0, 0, 152, 26);

    fader.mouseDown (makeMouseEvent (fader, { 80.0f, 13.0f }));
    fader.mouseUp (makeMouseEvent (fader, { 80.0f, 13.0f }));
    fader.mouseDoubleClick (makeMouseEvent (fader, { 80.0f, 13.0f }, 2));

    const auto image = fader.createComponentSnapshot (fader.getLocalBounds());

    // Scans the whole run inside a 3 px inset, where any thumb would show up as a bright pixel.
    for (int x = 3; x < 149; ++x)
        ASSERT_LT (image.getPixelAt (x, 6).getBrightness(), 0.2f) << x;
}

TEST_F (WellFaderTest, ShowsTheLeftRightResizeCursor)
{
    EXPECT_TRUE (fader.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
}
