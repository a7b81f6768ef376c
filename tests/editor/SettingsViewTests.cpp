/*
 * Exercises the settings page built over a full VX1Processor's parameter tree. The tests cover the
 * static formatters for fader value texts, the fixed control bounds on a 760 by 420 px page, and
 * the dimming of controls that depend on other parameters. They also cover the credit link with
 * its hover and click rules. SettingsPage routes openLink into a string list, so a click records
 * the URL instead of opening it. Parameters are changed with setValueNotifyingHost on raw values,
 * which the page receives as changes made elsewhere, and controls are driven with synthetic mouse
 * events.
 */
#include "editor/Drawing.h"
#include "editor/SettingsView.h"
#include "processor/VX1Processor.h"
#include "support/MouseEvents.h"
#include "support/Snapshots.h"

#include <gtest/gtest.h>

namespace
{
// Components keep their alpha as a byte.
constexpr float alphaTolerance = 1.0f / 255.0f;

void setParameter (VX1Processor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    // Takes the value in the parameter's own units, such as a choice index, and converts it to the
    // 0..1 range that setValueNotifyingHost expects.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

struct SettingsPage
{
    SettingsPage()
    {
        page.setBounds (0, 0, 760, 420);
        // Records each URL the page asks to open, so the link tests can count opens.
        page.openLink = [this] (const juce::URL& url) { openedLinks.add (url.toString (false)); };
    }

    VX1Processor processor;
    // Declared after processor because members are constructed in declaration order and the page
    // needs the parameter tree when it is built.
    vx::ui::SettingsView page { processor.parameters };
    juce::StringArray openedLinks;
};
} // namespace

TEST (SettingsView, ValueTextsFollowTheRoundedFaderValue)
{
    // Each case pairs a formatter with a raw value. Values are rounded to whole numbers before
    // formatting, so 0.4 is still LINEAR and 80.4 shows as 80 HZ. Ties go to the even integer:
    // 62.5 gives 62 and 63.5 gives 64.
    const struct
    {
        juce::String (*format) (float);
        float value;
        const char* expected;
    } cases[] {
        { vx::ui::SettingsView::formatDynamic, 0.0f, "LINEAR" },
        { vx::ui::SettingsView::formatDynamic, 0.4f, "LINEAR" },
        { vx::ui::SettingsView::formatDynamic, 1.0f, "ADAPT 1 %" },
        { vx::ui::SettingsView::formatDynamic, 99.0f, "ADAPT 99 %" },
        { vx::ui::SettingsView::formatDynamic, 100.0f, "ADAPTIVE" },
        { vx::ui::SettingsView::formatUpward, 0.0f, "OFF" },
        { vx::ui::SettingsView::formatUpward, 31.0f, "31 %" },
        { vx::ui::SettingsView::formatHertz, 141.0f, "141 HZ" },
        { vx::ui::SettingsView::formatHertz, 80.4f, "80 HZ" },
        { vx::ui::SettingsView::formatPercent, 62.5f, "62 %" },
        { vx::ui::SettingsView::formatPercent, 63.5f, "64 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.expected) << c.value;
}

TEST (SettingsView, ControlsSitInTheirGridCells)
{
    SettingsPage fixture;
    fixture.page.resized();

    // Both page buttons are 102 px wide with an 8 px gap between them: 520 + 102 + 8 = 630.
    EXPECT_EQ (fixture.page.closeButton.getBounds(), juce::Rectangle<int> (520, 28, 102, 26));
    EXPECT_EQ (fixture.page.patchButton.getBounds(), juce::Rectangle<int> (630, 28, 102, 26));
    // Control cells are 152 by 26. Columns start at 28, 212, 396 and 580, a step of 184 px, and
    // the rows checked here start at 112, 176, 302 and 366.
    EXPECT_EQ (fixture.page.lofiModeSelector.getBounds(), juce::Rectangle<int> (28, 112, 152, 26));
    EXPECT_EQ (fixture.page.lofiFader.getBounds(), juce::Rectangle<int> (28, 176, 152, 26));
    EXPECT_EQ (fixture.page.dynamicFader.getBounds(), juce::Rectangle<int> (212, 302, 152, 26));
    EXPECT_EQ (fixture.page.shiftSelector.getBounds(), juce::Rectangle<int> (396, 366, 152, 26));
    EXPECT_EQ (fixture.page.maskSelector.getBounds(), juce::Rectangle<int> (580, 302, 152, 26));
}

TEST (SettingsView, DimmingFollowsTheSwitchingSelectorsWhateverChangesThem)
{
    SettingsPage fixture;
    auto& page = fixture.page;

    // With default parameters the lofi fader is live, while the frequency fader and the shift
    // selector are dimmed to alpha 0.35.
    EXPECT_FLOAT_EQ (page.lofiFader.getAlpha(), 1.0f);
    EXPECT_NEAR (page.freqFader.getAlpha(), 0.35f, alphaTolerance);
    EXPECT_NEAR (page.shiftSelector.getAlpha(), 0.35f, alphaTolerance);

    // Setting aphase to 1 brings both dependent controls to full alpha without any call on the
    // page.
    setParameter (fixture.processor, "aphase", 1.0f);
    EXPECT_FLOAT_EQ (page.freqFader.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (page.shiftSelector.getAlpha(), 1.0f);

    // x 1 falls in the first segment, so lofimode becomes 0 and the lofi fader dims.
    page.lofiModeSelector.mouseDown (makeMouseEvent (page.lofiModeSelector, { 1.0f, 10.0f }));
    EXPECT_FLOAT_EQ (fixture.processor.parameterPointers.lofimode->load(), 0.0f);
    EXPECT_NEAR (page.lofiFader.getAlpha(), 0.35f, alphaTolerance);

    // A dimmed fader still takes input: a press at x 5 sets lofiamt to 0.
    page.lofiFader.mouseDown (makeMouseEvent (page.lofiFader, { 5.0f, 13.0f }));
    page.lofiFader.mouseUp (makeMouseEvent (page.lofiFader, { 5.0f, 13.0f }));
    EXPECT_FLOAT_EQ (fixture.processor.parameterPointers.lofiamt->load(), 0.0f);

    setParameter (fixture.processor, "lofimode", 2.0f);
    EXPECT_FLOAT_EQ (page.lofiFader.getAlpha(), 1.0f);
}

TEST (SettingsView, AFreshPageOnALoadedStateShowsNoDimming)
{
    VX1Processor processor;
    // Both switches are set before the page exists, so the page must read them at construction
    // rather than wait for a change notification.
    setParameter (processor, "lofimode", 2.0f);
    setParameter (processor, "aphase", 1.0f);

    vx::ui::SettingsView page (processor.parameters);

    EXPECT_FLOAT_EQ (page.lofiFader.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (page.freqFader.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (page.shiftSelector.getAlpha(), 1.0f);
}

TEST (SettingsView, TheCreditLinkHoversOnlyInsideItsRectangle)
{
    // The credit rectangle is [580, 732) by [383, 395). So 731.9 and 394.9 count as inside, 732.0
    // and 395.0 as outside, and 579.9 and 382.9 fall short of it.
    const struct
    {
        float x, y;
        bool inside;
    } cases[] {
        { 580.0f, 383.0f, true }, { 731.9f, 394.9f, true }, { 650.0f, 390.0f, true },
        { 579.9f, 390.0f, false }, { 732.0f, 390.0f, false }, { 650.0f, 382.9f, false }, { 650.0f, 395.0f, false },
    };

    for (const auto& c : cases)
    {
        // A fresh page for each case, so hover state left by one case cannot carry into the next.
        SettingsPage fixture;
        fixture.page.mouseMove (makeMouseEvent (fixture.page, { c.x, c.y }));
        EXPECT_EQ (fixture.page.isCreditHovered(), c.inside) << c.x << ", " << c.y;

        // Leaving the page must clear the hover state wherever the pointer last was.
        fixture.page.mouseExit (makeMouseEvent (fixture.page, { 0.0f, 0.0f }));
        EXPECT_FALSE (fixture.page.isCreditHovered());
    }
}

TEST (SettingsView, OnlyAClickInsideTheLinkOpensTheMakersPage)
{
    const struct
    {
        juce::Point<float> release;
        bool dragged;
        bool opens;
    } cases[] {
        { { 600.0f, 390.0f }, false, true },
        { { 600.0f, 390.0f }, true, false },
        { { 732.0f, 390.0f }, false, false },
        { { 600.0f, 395.0f }, false, false },
    };

    for (const auto& c : cases)
    {
        SettingsPage fixture;
        // Every press starts inside the link at 600, 390, and the release point and drag flag
        // decide the result. A drag opens nothing, and neither does a release at x 732 or y 395,
        // just outside the rectangle.
        fixture.page.mouseUp (makeMouseUpEvent (fixture.page, c.release, { 600.0f, 390.0f }, c.dragged));

        if (c.opens)
        {
            ASSERT_EQ (fixture.openedLinks.size(), 1);
            // The recorded URL is compared in the same toString (false) form that the recorder
            // used.
            EXPECT_EQ (fixture.openedLinks[0], juce::URL (VX1_MAKER_URL).toString (false));
        }
        else
        {
            EXPECT_TRUE (fixture.openedLinks.isEmpty()) << c.release.toString();
        }
    }
}

TEST (SettingsView, EveryCreditLineSpansTheFourthColumn)
{
    const auto font = vx::ui::makeMonoFont (9.0f, 0.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "M", 0.0f, 0.0f);
    // The width of one glyph of the 9 pt mono font, used as the advance of every character in a
    // credit line.
    const float letterWidth = glyphs.getBoundingBox (0, -1, true).getWidth();

    for (const auto& line : vx::ui::SettingsView::getCreditLines())
    {
        // Returns one x position per character. The first sits at the column's left edge, 580, and
        // the last glyph ends at 580 + 152 = 732, so each line spans the full column.
        const auto positions = vx::ui::SettingsView::layoutCreditLine (line, letterWidth);
        ASSERT_EQ ((int) positions.size(), line.length());
        EXPECT_FLOAT_EQ (positions.front(), 580.0f) << line;
        EXPECT_NEAR (positions.back() + letterWidth, 732.0f, 1.0e-3f) << line;
    }

    // The fourth line, index 3, ends with code point 0x2197, which the layout counts as one
    // character like any other.
    EXPECT_EQ (vx::ui::SettingsView::getCreditLines()[3].getLastCharacter(), (juce::juce_wchar) 0x2197);
}

TEST (SettingsView, PageButtonsCallTheirCallbacksOnlyWhenFilled)
{
    SettingsPage fixture;
    // This click comes before any callback is assigned, so it must do nothing; the counters below
    // start from zero.
    fixture.page.closeButton.onClick();

    int closed = 0, patched = 0;
    fixture.page.onClose = [&] { ++closed; };
    fixture.page.onOpenPatch = [&] { ++patched; };
    fixture.page.closeButton.onClick();
    fixture.page.patchButton.onClick();

    EXPECT_EQ (closed, 1);
    EXPECT_EQ (patched, 1);
}

TEST (SettingsView, PaintsThePage)
{
    SettingsPage fixture;
    juce::Image image (juce::Image::RGB, 760, 420, true);
    juce::Graphics g (image);
    fixture.page.paintEntireComponent (g, true);
    saveSnapshotIfRequested (image, "settings-page");

    // A coarse check that painting reached the image: the top-left and bottom-right pixels differ.
    EXPECT_NE (image.getPixelAt (10, 10), image.getPixelAt (700, 400));
}
