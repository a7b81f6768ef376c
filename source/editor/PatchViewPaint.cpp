/*
 * Paints the patch bay in layers. A cached image holds the parts that do not depend on parameters:
 * the backdrop, title, column panels, band names, strip grooves and frequency ticks. Each paint
 * draws that image first and then the live parts over it. The live parts are the crossover strips
 * with their range text and handles, the module rows in shownOrder with the dragged row drawn
 * last, and the loose cable while one is held. The cache is rebuilt only when it is missing or
 * when the display's pixel scale moves by more than scaleTolerance.
 */
#include "editor/Backdrop.h"
#include "editor/Colours.h"
#include "editor/Drawing.h"
#include "editor/PatchView.h"

#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

namespace vx::ui
{
using namespace patchGeometry;

namespace
{
constexpr int backdropSeed = 37;
constexpr float scaleTolerance = 0.01f;
} // namespace

void PatchView::paint (juce::Graphics& g)
{
    // The scale is clamped to at least 1 so the cache is never coarser than logical pixels.
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    if (! staticLayer.isValid() || std::abs (scale - staticLayerScale) > scaleTolerance)
    {
        staticLayerScale = scale;
        const int width = juce::roundToInt ((float) getWidth() * scale);
        const int height = juce::roundToInt ((float) getHeight() * scale);
        // The old image is dropped before rebuilding, so a zero-sized component leaves no stale
        // image and the draw below is skipped.
        staticLayer = {};

        if (width > 0 && height > 0)
        {
            staticLayer = juce::Image (juce::Image::ARGB, width, height, true, juce::NativeImageType());
            juce::Graphics layer (staticLayer);
            // The layer is drawn in logical coordinates scaled up, then shrunk back when it is
            // drawn: at scale 2, a 400 by 300 view makes an 800 by 600 image that is drawn at 0.5.
            layer.addTransform (juce::AffineTransform::scale (scale));
            renderStaticLayer (layer);
        }
    }

    if (staticLayer.isValid())
        g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (1.0f / staticLayerScale));

    // The frequencies are read once per paint, so the range text, lit segments and handles all use
    // the same values.
    std::array<float, numCrossovers> frequencies {};

    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        frequencies[(size_t) crossover] = processor.getCrossoverFrequency (crossover);

    paintCrossoverStrips (g, frequencies);

    for (const auto module : shownOrder)
        if (module != rowDragModule)
            paintModuleRow (g, module);

    // The dragged row goes last so that it lies over the rows it passes.
    if (rowDragModule >= 0)
        paintModuleRow (g, rowDragModule);

    if (cableDragging)
        paintLooseCable (g);
}

void PatchView::renderStaticLayer (juce::Graphics& g)
{
    drawBackdrop (g, backdropSeed);

    g.setFont (makeMonoFont (11.0f, 3.0f));
    drawEngravedText (g, "ZI.ZER", 28.0f, 45.0f, juce::Justification::left, 0.6f);

    for (int column = 0; column < numBands; ++column)
    {
        const float x = getColumnX (column);
        drawInsetPanel (g, { x, 70.0f, columnWidth, 82.0f });
        drawInsetPanel (g, { x, 160.0f, columnWidth, 232.0f });

        g.setFont (makeMonoFont (10.0f, 3.0f));
        drawShadowedText (g, bandNames[(size_t) column], x + stripInset, 90.0f, juce::Justification::left, colours::legend);

        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (getStripX (column), 130.0f, stripLength, 4.0f, 2.0f);

        // Ticks mark each selectable frequency of the column's crossovers that falls inside the
        // column's strip range. columnShowsCrossover decides which of the two neighbours, column -
        // 1 and column, belong to this column.
        const auto& range = crossoverStripRanges[(size_t) column];
        g.setColour (juce::Colour (0x4cbbbbbb));

        for (int crossover = column - 1; crossover <= column; ++crossover)
        {
            if (! columnShowsCrossover (column, crossover))
                continue;

            const auto& choices = crossoverTables[(size_t) crossover];

            for (int index = 0; index < choices.count; ++index)
            {
                const float frequency = choices.values[index];

                if (frequency >= range.lowHz && frequency <= range.highHz)
                    g.fillRect (getStripPosition (column, frequency) - 0.5f, 138.0f, 1.0f, 3.0f);
            }
        }
    }
}

void PatchView::paintCrossoverStrips (juce::Graphics& g, const std::array<float, numCrossovers>& frequencies)
{
    for (int column = 0; column < numBands; ++column)
    {
        const float stripX = getStripX (column);

        g.setFont (makeMonoFont (7.5f, 1.0f));
        drawShadowedText (g, makeCrossoverRangeText (column, frequencies), stripX, 104.0f,
                          juce::Justification::left, juce::Colour (0x99bbbbbb));

        // The lit segment runs between the column's lower and upper crossover. The first column
        // starts it at the strip's left end and the last column ends it at the right end, because
        // each has no crossover on that side.
        const float left = column == 0 ? stripX : getStripPosition (column, frequencies[(size_t) (column - 1)]);
        const float right = column == numBands - 1 ? stripX + stripLength : getStripPosition (column, frequencies[(size_t) column]);
        g.setColour (juce::Colour (0x8cbbbbbb));
        // The width is held at zero or more, so crossed handles draw nothing rather than a
        // negative rectangle.
        g.fillRoundedRectangle (left, 131.0f, std::max (right - left, 0.0f), 2.0f, 1.0f);

        for (int crossover = column - 1; crossover <= column; ++crossover)
        {
            if (! columnShowsCrossover (column, crossover))
                continue;

            // Handles are 10 px wide and centred on the frequency's strip position; a dark copy 1
            // px lower forms the shadow under the silver body.
            const float handleX = getStripPosition (column, frequencies[(size_t) crossover]) - 5.0f;

            g.setColour (juce::Colour (0x80000000));
            g.fillRoundedRectangle (handleX, 125.0f, 10.0f, 14.0f, 1.5f);

            juce::ColourGradient silver (juce::Colour (0xffd4d4d4), 0.0f, 124.0f, juce::Colour (0xff8e8e8e), 0.0f, 138.0f, false);
            silver.addColour (0.5, juce::Colour (0xffbbbbbb));
            g.setGradientFill (silver);
            g.fillRoundedRectangle (handleX, 124.0f, 10.0f, 14.0f, 1.5f);

            g.setColour (juce::Colour (0xff2a2a2a));
            g.drawRoundedRectangle (handleX, 124.0f, 10.0f, 14.0f, 1.5f, 0.6f);
        }
    }
}

void PatchView::paintModuleRow (juce::Graphics& g, int module)
{
    // getRowSlot is fractional for the dragged row, so that row slides smoothly while the others
    // sit on whole slots.
    const float y = getRowY (getRowSlot (module));
    const auto& style = moduleRowStyles[(size_t) module];
    const juce::Colour colour (style.colour);

    drawInsetPanel (g, { 28.0f, y - 20.0f, 154.0f, 40.0f });

    // The grip dots brighten while this row is being dragged.
    g.setColour (juce::Colour (module == rowDragModule ? 0xccbbbbbb : 0x73bbbbbb));

    for (const float gripX : { 37.0f, 41.0f })
        for (const float gripY : { y - 6.0f, y - 2.0f, y + 2.0f, y + 6.0f })
            g.fillEllipse (gripX - 1.1f, gripY - 1.1f, 2.2f, 2.2f);

    g.setFont (makeMonoFont (8.0f, 1.0f));
    drawShadowedText (g, juce::String (getShownSlot (module) + 1) + " " + style.label, 52.0f, y - 3.0f,
                      juce::Justification::left, colours::legend);

    g.setFont (makeMonoFont (7.5f, 1.0f));
    drawShadowedText (g, formatModuleValue (module, getModuleValue (module)), 52.0f, y + 9.0f,
                      juce::Justification::left, juce::Colour (0x99bbbbbb));

    drawSteppedKnob (g, { knobX, y }, stepTables[(size_t) module].count, shownSteps[(size_t) module], colour);
    drawJack (g, { sourceJackX, y }, true, colour, 0.85f);

    // While a cable is being dragged, only its own row's band jacks light up, since those are the
    // only jacks releaseCable accepts; all others fade to 0.15.
    const float bandRingAlpha = ! cableDragging ? 0.55f : (cableStart.row == module ? 1.0f : 0.15f);

    for (int band = 0; band < numBands; ++band)
        drawJack (g, { getBandJackX (band), y }, false, colour, bandRingAlpha);

    // All cables are drawn before the plug dots, so each plug lies over the end of its cable.
    const auto cableBands = getDrawnCableBands (module);

    for (int band = 0; band < numBands; ++band)
        if ((cableBands & (1u << band)) != 0)
            drawCable (g, makeRowCablePath (sourceJackX, getBandJackX (band), y), colour);

    for (int band = 0; band < numBands; ++band)
        if ((cableBands & (1u << band)) != 0)
            drawGlossyDot (g, { getBandJackX (band), y }, 6.5f, colour);

    // The source plug shows when the row has any drawn cable or is the origin of the cable being
    // held.
    if (cableBands != 0 || (cableDragging && cableStart.row == module))
        drawGlossyDot (g, { sourceJackX, y }, 7.5f, colour);
}

void PatchView::paintLooseCable (juce::Graphics& g)
{
    const int module = cableStart.row;
    const float rowY = getRowY (getRowSlot (module));

    // The loose cable always runs from the source jack, even when it was picked up from a band
    // jack.
    drawCable (g, makeCablePath ({ sourceJackX, rowY }, lastMousePosition), juce::Colour (moduleRowStyles[(size_t) module].colour));

    // The 30 px ring marks the jack that the drag started from.
    const float startX = cableStart.isSource ? sourceJackX : getBandJackX (cableStart.band);
    g.setColour (juce::Colour (0xe6bbbbbb));
    g.drawEllipse (startX - 15.0f, rowY - 15.0f, 30.0f, 30.0f, 1.0f);
}
} // namespace vx::ui
