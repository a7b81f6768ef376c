/*
 * Builds the settings page. Each setting is a Segmented selector or a fader bound to a parameter
 * looked up by ID, placed in a grid of four columns and five rows. paint draws the backdrop, then
 * each cell's label and, for the faders, the value text above the controls. Dimming follows two
 * selectors: the lofi amount fades when lofi mode is on its first choice, and phase frequency and
 * shift fade when phase is on its first choice. That dimming is applied both as child alpha in
 * updateDimming and as label alpha in paint. Under the grid, the credit lines are spread letter by
 * letter across the last column; the last line highlights on hover, and a click passes
 * VX1_MAKER_URL to openLink.
 */
#include "editor/SettingsView.h"

#include "editor/Backdrop.h"
#include "editor/Drawing.h"
#include "editor/ParameterLookup.h"

namespace vx::ui
{
namespace
{
// These are the left edges of the four columns, 184 px apart; rowY holds the tops of the five
// rows, 63.5 px apart.
constexpr float columnX[] { 28.0f, 212.0f, 396.0f, 580.0f };
constexpr float rowY[] { 94.0f, 157.5f, 221.0f, 284.5f, 348.0f };
constexpr float cellWidth = 152.0f;
constexpr int controlHeight = 26;
constexpr int pageSeed = 23;
constexpr float dimmedAlpha = 0.35f;
// This area holds the credit bounds with a 2 px margin. Hover only changes the fourth credit line,
// so only this strip is repainted.
const juce::Rectangle<int> creditRepaintArea { 578, 381, 156, 16 };

juce::StringArray labelsFrom (std::initializer_list<const char*> texts)
{
    juce::StringArray labels;
    for (auto* text : texts)
        labels.add (juce::String::fromUTF8 (text));
    return labels;
}

void drawCellText (juce::Graphics& g, float x0, float x1, int row, const juce::String& label, const juce::String& value, float alpha)
{
    // The label and value share a baseline 10 px under the row top, and the controls start lower,
    // at rowY + 18.
    const float baseline = rowY[row] + 10.0f;
    g.setFont (makeMonoFont (10.0f, 2.0f));
    drawEngravedText (g, label, x0, baseline, juce::Justification::left, alpha);

    // An empty value draws only the label, as it does for the selector cells.
    if (value.isNotEmpty())
    {
        g.setFont (makeMonoFont (9.0f, 1.0f));
        drawEngravedText (g, value, x1, baseline, juce::Justification::right, alpha * 0.7f);
    }
}

void drawCell (juce::Graphics& g, int column, int row, const juce::String& label, const juce::String& value, float alpha)
{
    const float x0 = columnX[column];
    drawCellText (g, x0, x0 + cellWidth, row, label, value, alpha);
}

void drawCreditBlock (juce::Graphics& g, bool linkHovered)
{
    const auto font = makeMonoFont (9.0f, 0.0f);
    g.setFont (font);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "M", 0.0f, 0.0f);
    // The width of one M sets how far from the cell's right edge the last letter starts.
    const float letterWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    const auto lines = SettingsView::getCreditLines();

    for (int line = 0; line < lines.size(); ++line)
    {
        const auto& text = lines[line];
        const auto positions = SettingsView::layoutCreditLine (text, letterWidth);
        const float baseline = 354.48f + 12.506663f * (float) line;
        // Only the fourth line, the link text, brightens on hover.
        const float alpha = (line == 3 && linkHovered) ? 1.0f : 0.8f;

        // Each character is drawn separately at its laid-out position, which spreads every line
        // across the full cell width.
        for (int k = 0; k < (int) positions.size(); ++k)
            drawEngravedText (g, juce::String::charToString (text[k]), positions[(size_t) k], baseline,
                              juce::Justification::left, alpha);
    }
}
} // namespace

SettingsView::SettingsView (juce::AudioProcessorValueTreeState& parameters)
    : lofiModeSelector (*findParameter (parameters, "lofimode"), labelsFrom ({ "OFF", "SAMPLER", "TAPE" })),
      ditherSelector (*findParameter (parameters, "dither"), labelsFrom ({ "12", "16", "24" })),
      gainSelector (*findParameter (parameters, "autogain"), labelsFrom ({ "MAN", "AUTO" })),
      stereoSelector (*findParameter (parameters, "stereo"), labelsFrom ({ "STEREO", "DUAL", "M/S" })),
      oversampleSelector (*findParameter (parameters, "oversample"), labelsFrom ({ "2X", "4X", "16X" })),
      autoSubSelector (*findParameter (parameters, "autosub"), labelsFrom ({ "OFF", "ON" })),
      loudSelector (*findParameter (parameters, "loud"), labelsFrom ({ "OFF", "ON" })),
      maskSelector (*findParameter (parameters, "mask"), labelsFrom ({ "OFF", "ON" })),
      kneeSelector (*findParameter (parameters, "knee"), labelsFrom ({ "SOFT", "HARD" })),
      phaseSelector (*findParameter (parameters, "aphase"), labelsFrom ({ "OFF", "ON" })),
      shiftSelector (*findParameter (parameters, "ashift"), labelsFrom ({ "90\xc2\xb0", "180\xc2\xb0", "360\xc2\xb0" })),
      lowCutSelector (*findParameter (parameters, "lowcut"), labelsFrom ({ "OFF", "10", "20", "30" })),
      lofiFader (findParameter (parameters, "lofiamt")),
      mixFader (findParameter (parameters, "mix")),
      freqFader (findParameter (parameters, "afreq")),
      upwardFader (findParameter (parameters, "upward")),
      dynamicFader (findParameter (parameters, "dynamic"))
{
    // The buttons forward to the owner's callbacks only when those callbacks are set.
    patchButton.onClick = [this] {
        if (onOpenPatch)
            onOpenPatch();
    };
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };

    for (auto* child : std::initializer_list<juce::Component*> { &patchButton, &closeButton, &lofiModeSelector, &lofiFader,
                                                                  &ditherSelector, &gainSelector, &mixFader, &stereoSelector,
                                                                  &oversampleSelector, &kneeSelector, &upwardFader,
                                                                  &autoSubSelector, &loudSelector, &maskSelector,
                                                                  &phaseSelector, &freqFader, &shiftSelector,
                                                                  &lowCutSelector, &dynamicFader })
        addAndMakeVisible (child);

    // Only these two selectors drive the dimming.
    lofiModeSelector.onChange = [this] { updateDimming(); };
    phaseSelector.onChange = [this] { updateDimming(); };

    // The faders repaint the page because their value text is painted here, not by the fader
    // itself.
    for (auto* fader : { &lofiFader, &mixFader, &freqFader, &upwardFader, &dynamicFader })
        fader->onChange = [this] { repaint(); };

    // This call is needed once here, because the selectors' initial updates ran before their
    // onChange was set.
    updateDimming();
}

SettingsView::~SettingsView() = default;

juce::Rectangle<int> SettingsView::getCellBounds (int column, int row, int dx, int width)
{
    // dx shifts the cell to the right; the control sits 18 px below the row top, under its label,
    // with a height of controlHeight.
    return { juce::roundToInt (columnX[column] + (float) dx), juce::roundToInt (rowY[row] + 18.0f), width, controlHeight };
}

juce::Rectangle<float> SettingsView::getCreditBounds()
{
    return { 580.0f, 383.0f, 152.0f, 12.0f };
}

juce::StringArray SettingsView::getCreditLines()
{
    return { "VX.1 VERSION 1.1", "DESIGNED & PROGRAMMED", "BY ORRIN VESK.",
             juce::String (VX1_MAKER_HOST).toUpperCase() + " " + juce::String::fromUTF8 ("\xe2\x86\x97") };
}

std::vector<float> SettingsView::layoutCreditLine (const juce::String& line, float letterWidth)
{
    const int count = line.length();
    // The spacing makes the last letter end at the cell's right edge: 16 letters with a
    // letterWidth of 6 give (152 - 6) / 15, about 9.7 px. The max keeps one-letter lines from
    // dividing by zero, and an empty line yields no positions.
    const float pitch = (cellWidth - letterWidth) / (float) std::max (count - 1, 1);
    std::vector<float> positions;

    for (int k = 0; k < count; ++k)
        positions.push_back (columnX[3] + (float) k * pitch);

    return positions;
}

juce::String SettingsView::formatPercent (float value)
{
    return juce::String (juce::roundToInt (value)) + " %";
}

juce::String SettingsView::formatHertz (float value)
{
    return juce::String (juce::roundToInt (value)) + " HZ";
}

juce::String SettingsView::formatDynamic (float value)
{
    // The value is rounded before the tests, so 99.6 reads ADAPTIVE and 42.4 reads ADAPT 42 %.
    const int whole = juce::roundToInt (value);

    if (whole == 0)
        return "LINEAR";

    if (whole == 100)
        return "ADAPTIVE";

    return "ADAPT " + juce::String (whole) + " %";
}

juce::String SettingsView::formatUpward (float value)
{
    const int whole = juce::roundToInt (value);
    // A value of 0.4 rounds to 0 and reads OFF.
    return whole == 0 ? juce::String ("OFF") : juce::String (whole) + " %";
}

void SettingsView::resized()
{
    closeButton.setBounds (520, 28, 102, 26);
    patchButton.setBounds (630, 28, 102, 26);

    // Each cell binds a control to a grid position. Column 3 leaves rows 0, 1 and 4 empty, and row
    // 4 there is where the credit lines are drawn.
    const struct
    {
        juce::Component& control;
        int column, row;
    } cells[] {
        { lofiModeSelector, 0, 0 }, { lofiFader, 0, 1 }, { ditherSelector, 0, 2 }, { gainSelector, 0, 3 }, { mixFader, 0, 4 },
        { stereoSelector, 1, 0 }, { oversampleSelector, 1, 1 }, { kneeSelector, 1, 2 }, { dynamicFader, 1, 3 },
        { upwardFader, 1, 4 }, { autoSubSelector, 2, 0 }, { lowCutSelector, 2, 1 }, { phaseSelector, 2, 2 },
        { freqFader, 2, 3 }, { shiftSelector, 2, 4 }, { loudSelector, 3, 2 }, { maskSelector, 3, 3 },
    };

    for (const auto& cell : cells)
        cell.control.setBounds (getCellBounds (cell.column, cell.row, 0, (int) cellWidth));
}

void SettingsView::paint (juce::Graphics& g)
{
    drawBackdrop (g, pageSeed);

    g.setFont (makeMonoFont (11.0f, 3.0f));
    drawEngravedText (g, "ZE.RIVODI", 28.0f, 45.0f, juce::Justification::left, 0.6f);

    // This is the same rule as in updateDimming, applied here to the painted labels.
    const float lofiAlpha = lofiModeSelector.getIndex() == 0 ? dimmedAlpha : 1.0f;
    const float phaseAlpha = phaseSelector.getIndex() == 0 ? dimmedAlpha : 1.0f;

    drawCell (g, 0, 0, "LOFI MODE", {}, 1.0f);
    drawCell (g, 0, 1, "LOFI", formatPercent (lofiFader.getValue()), lofiAlpha);
    drawCell (g, 0, 2, "DITHER BIT", {}, 1.0f);
    drawCell (g, 0, 3, "GAIN", {}, 1.0f);
    drawCell (g, 0, 4, "MIX", formatPercent (mixFader.getValue()), 1.0f);
    drawCell (g, 1, 0, "STEREO", {}, 1.0f);
    drawCell (g, 1, 1, "OVERSAMPLE", {}, 1.0f);
    drawCell (g, 1, 2, "KNEE", {}, 1.0f);
    drawCell (g, 1, 3, "DYNAMIC", formatDynamic (dynamicFader.getValue()), 1.0f);
    drawCell (g, 1, 4, "UPWARD", formatUpward (upwardFader.getValue()), 1.0f);
    drawCell (g, 2, 0, "AUTOMATIC SUB", {}, 1.0f);
    drawCell (g, 2, 1, "LOW CUT HZ", {}, 1.0f);
    drawCell (g, 2, 2, "PHASE", {}, 1.0f);
    drawCell (g, 2, 3, "FREQ", formatHertz (freqFader.getValue()), phaseAlpha);
    drawCell (g, 2, 4, "SHIFT", {}, phaseAlpha);
    drawCell (g, 3, 2, "LOUD", {}, 1.0f);
    drawCell (g, 3, 3, "MASK", {}, 1.0f);

    drawCreditBlock (g, creditHover);
}

void SettingsView::mouseMove (const juce::MouseEvent& event)
{
    // setCreditHover repaints only when the hover state actually changes, so moves that stay
    // inside or outside the box repaint nothing.
    const bool hovering = getCreditBounds().contains (event.position);
    setCreditHover (hovering);
    setMouseCursor (hovering ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void SettingsView::mouseExit (const juce::MouseEvent&)
{
    // Leaving the view clears the highlight, because mouseMove no longer arrives once the mouse is
    // outside.
    setCreditHover (false);
}

void SettingsView::mouseUp (const juce::MouseEvent& event)
{
    // A press that drags before it is released does not open the link.
    if (getCreditBounds().contains (event.position) && ! event.mouseWasDraggedSinceMouseDown())
        openLink (juce::URL (VX1_MAKER_URL));
}

void SettingsView::updateDimming()
{
    // This dims the child controls themselves; paint dims their labels by the same test.
    lofiFader.setAlpha (lofiModeSelector.getIndex() == 0 ? dimmedAlpha : 1.0f);
    const float phaseAlpha = phaseSelector.getIndex() == 0 ? dimmedAlpha : 1.0f;
    freqFader.setAlpha (phaseAlpha);
    shiftSelector.setAlpha (phaseAlpha);
    repaint();
}

void SettingsView::setCreditHover (bool hovering)
{
    if (hovering == creditHover)
        return;

    creditHover = hovering;
    repaint (creditRepaintArea);
}
} // namespace vx::ui
