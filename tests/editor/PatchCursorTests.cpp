/*
 * Each table row moves the mouse to one spot in the default patch layout and expects the cursor
 * rule for what lies there. Knobs show up-down and crossover handles left-right. Grips, source
 * jacks and connected band jacks show a hand, while open band jacks and empty space show the
 * normal cursor.
 */
#include "PatchViewFixture.h"

namespace
{
struct CursorCase
{
    const char* name;
    juce::Point<float> position;
    juce::MouseCursor::StandardCursorType cursor;
};

void PrintTo (const CursorCase& c, std::ostream* out) { *out << c.name; }

// Default order and routing: Comp in slot 1 on every band, Lofi in slot 3 on HIGH and AIR only.
const CursorCase cursorCases[] = {
    { "Knob", PatchViewFixture::knobAt (PatchViewFixture::compSlot), juce::MouseCursor::UpDownResizeCursor },
    { "CrossoverHandle", { 561.0f, 132.0f }, juce::MouseCursor::LeftRightResizeCursor },
    { "Grip", PatchViewFixture::gripAt (PatchViewFixture::lofiSlot), juce::MouseCursor::DraggingHandCursor },
    { "SourceJack", PatchViewFixture::sourceJackAt (PatchViewFixture::lofiSlot), juce::MouseCursor::DraggingHandCursor },
    { "ConnectedBandJack", PatchViewFixture::bandJackAt (PatchViewFixture::lofiSlot, 4), juce::MouseCursor::DraggingHandCursor },
    { "OpenBandJack", PatchViewFixture::bandJackAt (PatchViewFixture::lofiSlot, 0), juce::MouseCursor::NormalCursor },
    { "EmptySpace", PatchViewFixture::emptySpace, juce::MouseCursor::NormalCursor },
};

class PatchCursors : public PatchViewFixture,
                     public ::testing::WithParamInterface<CursorCase>
{
};
} // namespace

TEST_P (PatchCursors, FollowTheFirstRuleThatApplies)
{
    // Moving to (0, 0) first resets the cursor, so no case inherits the previous case's cursor.
    view.mouseMove (event ({ 0.0f, 0.0f }));
    view.mouseMove (event (GetParam().position));
    EXPECT_TRUE (view.getMouseCursor() == GetParam().cursor);
}

INSTANTIATE_TEST_SUITE_P (Table, PatchCursors, ::testing::ValuesIn (cursorCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
