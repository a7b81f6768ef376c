/*
 * Static PatchView helpers that paint the patch bay's parts in page coordinates with fixed
 * colours. Each part is built from layers whose order decides what covers what. A knob is tick
 * marks, shadow, gradient body, rim, cap and pointer. A jack is an optional plate, tinted ring,
 * body and hole. A cable is shadow, dark outline, coloured core and highlight. The two path
 * builders return cubic curves that sag below their ends, ready for drawCable.
 */
#include "editor/PatchView.h"

#include <algorithm>
#include <cmath>

// The drawing routines only the patch bay uses: panels, knobs, jacks, plugs and cables.
namespace vx::ui
{
namespace
{
// Circle helpers that take a centre and radius instead of a bounding box.
void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, thickness);
}
} // namespace

void PatchView::drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff1b1b1b));
    g.fillRoundedRectangle (area, 4.0f);

    // Inset by half a pixel so the 1 px edge stroke falls inside the fill; std::max keeps the size
    // at 0 for areas under 1 px wide or high.
    const juce::Rectangle<float> edge { area.getX() + 0.5f, area.getY() + 0.5f,
                                        std::max (area.getWidth() - 1.0f, 0.0f), std::max (area.getHeight() - 1.0f, 0.0f) };
    g.setColour (juce::Colour (0xcc3a3a3a));
    g.drawRoundedRectangle (edge, 4.0f, 1.0f);
}

void PatchView::drawSteppedKnob (juce::Graphics& g, juce::Point<float> centre, int stepCount, int step, juce::Colour colour)
{
    const float cx = centre.x;
    const float cy = centre.y;

    g.setColour (colour.withAlpha (0.45f));

    for (int tick = 0; tick < stepCount; ++tick)
    {
        // Ticks spread over 270 degrees from -135 to +135, where 0 is straight up and angles grow
        // clockwise (sin for x, minus cos for y). Ten steps put ticks 30 degrees apart; std::max
        // avoids dividing by zero for a single step, which sits at -135.
        const float angle = juce::degreesToRadians ((float) tick * 270.0f / (float) std::max (stepCount - 1, 1) - 135.0f);
        const float sine = std::sin (angle);
        const float cosine = std::cos (angle);
        g.drawLine (cx + 13.2f * sine, cy - 13.2f * cosine, cx + 15.8f * sine, cy - 15.8f * cosine, 1.0f);
    }

    g.setColour (juce::Colour (0x99000000));
    // Shadow disc slightly larger than the 10 px body and 1.2 px lower.
    fillCircle (g, { cx, cy + 1.2f }, 11.6f);

    // Radial gradient centred up and to the left of the centre, so the body is lightest there.
    juce::ColourGradient body (juce::Colour (0xffe2e2e2), cx - 3.0f, cy - 4.0f,
                               juce::Colour (0xff6a6a6a), cx + 10.0f, cy + 10.0f, true);
    body.addColour (0.55, juce::Colour (0xffa9a9a9));
    g.setGradientFill (body);
    fillCircle (g, centre, 10.0f);

    g.setColour (juce::Colour (0xff0a0a0a));
    strokeCircle (g, centre, 10.0f, 0.8f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd0d0d0), cx, cy - 10.0f,
                                             juce::Colour (0xff9c9c9c), cx, cy + 10.0f, false));
    fillCircle (g, centre, 7.4f);

    // Same angle formula as the ticks, so the pointer lines up with the tick of the given step.
    const float pointerAngle = juce::degreesToRadians ((float) step * 270.0f / (float) std::max (stepCount - 1, 1) - 135.0f);
    juce::Path pointer;
    // Before rotation the pointer runs from 8.4 to 3.4 above the centre, pointing up.
    pointer.addRoundedRectangle (-0.8f, -8.4f, 1.6f, 5.0f, 0.8f);
    pointer.applyTransform (juce::AffineTransform::rotation (pointerAngle).translated (cx, cy));
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillPath (pointer);
}

void PatchView::drawJack (juce::Graphics& g, juce::Point<float> centre, bool withPlate, juce::Colour ringColour, float ringAlpha)
{
    // The plated variant has a larger body and hole and sits on a 26 px dark square.
    const float bodyRadius = withPlate ? 9.5f : 8.0f;
    const float holeRadius = withPlate ? 5.0f : 4.2f;

    if (withPlate)
    {
        g.setColour (juce::Colour (0xff0c0c0c));
        g.fillRoundedRectangle (centre.x - 13.0f, centre.y - 13.0f, 26.0f, 26.0f, 4.0f);
    }

    // The ring lies 2.2 px outside the body, in the caller's colour and alpha.
    g.setColour (ringColour.withAlpha (ringAlpha));
    strokeCircle (g, centre, bodyRadius + 2.2f, 1.4f);

    juce::ColourGradient body (juce::Colour (0xff5a5a5a), centre.x - 0.2f * bodyRadius, centre.y - 0.3f * bodyRadius,
                               juce::Colour (0xff121212), centre.x + bodyRadius, centre.y + bodyRadius, true);
    body.addColour (0.6, juce::Colour (0xff2c2c2c));
    g.setGradientFill (body);
    fillCircle (g, centre, bodyRadius);

    g.setColour (juce::Colour (0xff030303));
    fillCircle (g, centre, holeRadius);
}

void PatchView::drawGlossyDot (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    g.setColour (colour);
    fillCircle (g, centre, radius);

    g.setColour (juce::Colour (0xff0a0a0a));
    strokeCircle (g, centre, radius, 1.2f);

    g.setColour (juce::Colour (0x8cffffff));
    fillCircle (g, { centre.x - 2.0f, centre.y - 2.3f }, 2.2f);
}

void PatchView::drawCable (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    // Every stroke uses the same path; only colour, width and offset change.
    const auto stroke = [&g, &path] (juce::Colour strokeColour, float width, juce::AffineTransform offset)
    {
        g.setColour (strokeColour);
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), offset);
    };

    // Order matters: the shadow 4 px below, then a 6 px dark outline, then the 4 px core leaving 1
    // px of outline on each side, then a 1 px highlight shifted up and left.
    stroke (juce::Colour (0x73000000), 6.0f, juce::AffineTransform::translation (0.0f, 4.0f));
    stroke (juce::Colour (0xff0a0a0a), 6.0f, {});
    stroke (colour, 4.0f, {});
    stroke (juce::Colour (0x4cffffff), 1.0f, juce::AffineTransform::translation (-0.6f, -0.8f));
}

// Both ends sit at height y, with control points at 30 % and 70 % of the span at a depth that
// grows with it: x0 100, x1 300 and y 200 give a sag of 200 + 10 + 12 = 222.
juce::Path PatchView::makeRowCablePath (float x0, float x1, float y)
{
    const float distance = x1 - x0;
    const float sag = y + 10.0f + 0.06f * distance;

    juce::Path path;
    path.startNewSubPath (x0, y);
    path.cubicTo (x0 + 0.3f * distance, sag, x0 + 0.7f * distance, sag, x1, y);
    return path;
}

// The curve dips below the lower end on screen (the larger y) by 16 plus terms for the vertical
// and horizontal spans. From (100, 100) to (300, 200) the control depth is 200 + 10 + 16 + 16 =
// 242. Control points sit at a quarter and three quarters of the horizontal span.
juce::Path PatchView::makeCablePath (juce::Point<float> from, juce::Point<float> to)
{
    const float dx = to.x - from.x;
    const float sag = std::max (from.y, to.y) + 0.1f * std::abs (to.y - from.y) + 0.08f * std::abs (dx) + 16.0f;

    juce::Path path;
    path.startNewSubPath (from);
    path.cubicTo (from.x + 0.25f * dx, sag, from.x + 0.75f * dx, sag, to.x, to.y);
    return path;
}
} // namespace vx::ui
