/*
 * Shows five panel controls, each tied to one parameter through a ParameterAttachment whose
 * callback stores the value as a 0 to 1 proportion and repaints. Painting blits a cached image of
 * the fixed art (backdrop, tick rulers and plates), then draws labels and handles live on top. The
 * cached image is rebuilt only after resized or a change of pixel scale. A press picks a control
 * with findControlAt and opens a gesture; each drag projects the pointer onto the control's track
 * in design space and sends the resulting value, and releasing ends the gesture. Handle positions
 * always come from the stored proportions.
 */
#include "editor/PanelView.h"

#include "editor/Backdrop.h"
#include "editor/Colours.h"
#include "editor/Drawing.h"

#include <cmath>

namespace vx::ui
{
namespace
{
// A handle is grabbed, rather than jumped to, when the press lands this close to its centre.
constexpr float handleGrabRadius = 18.0f;

constexpr std::uint32_t plateColour = 0xff8c8c8c;
constexpr std::uint32_t wellColour = 0xff1c1c1c;
constexpr std::uint32_t trackSlotColour = 0xff050505;
constexpr std::uint32_t handleTopColour = 0xffd4d4d4;
constexpr std::uint32_t handleMiddleColour = 0xffbbbbbb;
constexpr std::uint32_t handleBottomColour = 0xff8e8e8e;
constexpr std::uint32_t handleEdgeColour = 0xff6a6a6a;
constexpr std::uint32_t handleCentreLineColour = 0xff222222;

// Handle size in the handle's own frame, before makeHandleTransform shears and rotates it.
constexpr float handleWidth = 34.0f;
constexpr float handleLength = 25.0f;
// Groove offsets along the handle's length, symmetric about the middle and leaving it free for the
// centre line drawn from -1 to 1.
constexpr std::array<float, 6> handleGrooveCentres { -9.0f, -6.0f, -3.0f, 3.0f, 6.0f, 9.0f };

juce::AffineTransform makeHandleTransform (const PanelControlGeometry& geometry, juce::Point<float> position)
{
    // Order matters: the shear (y gains x times the tangent of handleShear) and the rotation act
    // in the handle's own frame around its centre, and only then is it moved to the track point; a
    // handleShear of 0 leaves just rotation and translation.
    return juce::AffineTransform::shear (0.0f, std::tan (juce::degreesToRadians (geometry.handleShear)))
        .rotated (juce::degreesToRadians (geometry.handleAngle))
        .translated (position);
}

juce::Path makeHandleShape()
{
    juce::Path shape;
    // Centred on the origin, so the translation in makeHandleTransform puts the handle's middle on
    // the track point.
    shape.addRoundedRectangle (-0.5f * handleWidth, -0.5f * handleLength, handleWidth, handleLength, 2.5f);
    return shape;
}

void paintTickRuler (juce::Graphics& g, juce::Line<float> scaleLine)
{
    juce::Path line;
    line.addLineSegment (scaleLine, 0.0f);
    // The scale line is held in design coordinates; mapping it first makes the dash lengths and
    // stroke width below page units.
    line.applyTransform (getDesignTransform());

    // Each 1 px dash of a 5.5 px wide stroke is one tick; the closed sub-path makes both passes draw ticks.
    const float dashLengths[] { 1.0f, 6.5f };
    juce::Path ticks;
    // With 1 px dashes and 6.5 px gaps the ticks repeat every 7.5 px along the line, and the 5.5
    // px width sets how long each tick is across it.
    juce::PathStrokeType (5.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (ticks, line, dashLengths, 2, juce::AffineTransform(), 1.0f);

    g.setColour (colours::ink.withAlpha (0.45f));
    g.fillPath (ticks);
}

void paintPlate (juce::Graphics& g, const PanelControlGeometry& geometry)
{
    // Drawn in order: plate fill, its light edge, the dark well with its inner shadow, then the
    // track slot, so the slot sits on top of the well.
    const auto plate = makePolygonPath (geometry.outline);
    const auto well = makePolygonPath (geometry.well);

    g.setColour (juce::Colour (plateColour));
    g.fillPath (plate);
    g.setColour (colours::white.withAlpha (0.45f));
    g.strokePath (plate, juce::PathStrokeType (0.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (wellColour));
    g.fillPath (well);
    drawInnerShadow (g, well, colours::black.withAlpha (0.85f), 5, { 0, 0 });

    juce::Path trackSlot;
    // The track ends are mapped one by one, so the slot's 4 px stroke width is in page units.
    trackSlot.startNewSubPath (designToComponent (geometry.trackStart));
    trackSlot.lineTo (designToComponent (geometry.trackEnd));
    g.setColour (juce::Colour (trackSlotColour));
    g.strokePath (trackSlot, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

PanelView::PanelView (juce::AudioProcessorValueTreeState& parameterTree)
{
    // The index into panelParameterIds fixes each control's parameter; getPanelControlGeometry and
    // formatControlValue use the same index.
    for (int index = 0; index < numPanelControls; ++index)
    {
        auto* parameter = parameterTree.getParameter (panelParameterIds[(size_t) index]);
        controlParameters[(size_t) index] = parameter;
        // No undo manager is passed. The callback receives the parameter's real, not normalised,
        // value and hands it to controlValueChanged with the control index.
        attachments[(size_t) index] = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this, index] (float value) { controlValueChanged (index, value); }, nullptr);
        // Runs the callback straight away, so proportions hold the current values before the first
        // paint rather than the zero they start at.
        attachments[(size_t) index]->sendInitialUpdate();
    }

    // Each key forwards to its callback only when one has been set.
    settingsButton.onClick = [this] {
        if (onOpenSettings)
            onOpenSettings();
    };
    addAndMakeVisible (settingsButton);

    patchButton.onClick = [this] {
        if (onOpenPatch)
            onOpenPatch();
    };
    addAndMakeVisible (patchButton);
}

PanelView::~PanelView() = default;

void PanelView::controlValueChanged (int controlIndex, float value)
{
    // Snaps, then maps to 0..1. For a range of 0 to 100 a value of 25 stores 0.25, and
    // getHandlePosition turns that into a point a quarter of the way along the track.
    const auto range = controlParameters[(size_t) controlIndex]->getNormalisableRange();
    proportions[(size_t) controlIndex] = range.convertTo0to1 (range.snapToLegalValue (value));
    repaint();
}

// Scalar projection of the pointer onto the track in design space: 0 at trackStart, 1 at trackEnd,
// below 0 or above 1 beyond the ends, left unclamped here. With start (0,0), end (0,100) and the
// pointer at (30,50) the result is 5000 / 10000 = 0.5.
float PanelView::projectOntoTrack (int controlIndex, juce::Point<float> position) const
{
    const auto& geometry = getPanelControlGeometry()[(size_t) controlIndex];
    const auto design = componentToDesign (position);
    const auto track = geometry.trackEnd - geometry.trackStart;
    const auto offset = design - geometry.trackStart;
    return (offset.x * track.x + offset.y * track.y) / (track.x * track.x + track.y * track.y);
}

// Interpolates along the track by the stored proportion, then maps to page coordinates; for points
// on the track it undoes projectOntoTrack.
juce::Point<float> PanelView::getHandlePosition (int controlIndex) const
{
    const auto& geometry = getPanelControlGeometry()[(size_t) controlIndex];
    const float proportion = proportions[(size_t) controlIndex];
    return designToComponent (geometry.trackStart + (geometry.trackEnd - geometry.trackStart) * proportion);
}

// Handles are tried before plate outlines, so a press within handleGrabRadius of a handle picks
// that control even over another control's plate. Among several matches the lowest index wins, and
// -1 means neither a handle nor a plate was hit.
int PanelView::findControlAt (juce::Point<float> position) const
{
    for (int index = 0; index < numPanelControls; ++index)
        if (position.getDistanceFrom (getHandlePosition (index)) < handleGrabRadius)
            return index;

    for (int index = 0; index < numPanelControls; ++index)
        if (makePolygonPath (getPanelControlGeometry()[(size_t) index].outline).contains (position, 1.0f))
            return index;

    return -1;
}

// Clamps first, so proportions from projectOntoTrack beyond the track ends give the range's
// limits. Returns a real parameter value, as the attachment expects.
float PanelView::getValueForProportion (int controlIndex, float proportion) const
{
    const auto range = controlParameters[(size_t) controlIndex]->getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, proportion)));
}

// The cases follow panelParameterIds: 1 is release, 2 attack and 3 scfreq, and every other control
// is shown as a rounded percentage.
juce::String PanelView::formatControlValue (int controlIndex) const
{
    const float value = getValueForProportion (controlIndex, proportions[(size_t) controlIndex]);
    const juce::String rounded (juce::roundToInt (value));

    switch (controlIndex)
    {
        case 1:
            // For example 800 gives "800MS" and 1500 gives "1.50S".
            return value < 1000.0f ? rounded + "MS" : juce::String (value / 1000.0f, 2) + "S";
        case 2:
            // Below 10 one decimal is kept, so 4.5 gives "4.5MS" while 25 gives "25MS".
            return value < 10.0f ? juce::String (value, 1) + "MS" : rounded + "MS";
        case 3:
            // 440 gives "440 HZ" and 2500 gives "2.5K HZ".
            return value < 1000.0f ? rounded + " HZ" : juce::String (value / 1000.0f, 1) + "K HZ";
        default:
            return rounded + " %";
    }
}

void PanelView::mouseMove (const juce::MouseEvent& event)
{
    // The hand cursor marks anything a press could grab, whether handle or plate.
    setMouseCursor (findControlAt (event.position) >= 0 ? juce::MouseCursor::DraggingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void PanelView::mouseDown (const juce::MouseEvent& event)
{
    // A press outside every control leaves draggedControl at -1, so mouseDrag and mouseUp then do
    // nothing.
    draggedControl = findControlAt (event.position);

    if (draggedControl < 0)
        return;

    const bool onHandle = event.position.getDistanceFrom (getHandlePosition (draggedControl)) < handleGrabRadius;
    // On the handle the offset stops it jumping. With proportion 0.6 and the press projecting to
    // 0.55 the offset is 0.05, so dragging to a projection of 0.7 sets 0.75. Elsewhere on the
    // plate the offset is 0 and the handle jumps to the press.
    grabOffset = onHandle ? proportions[(size_t) draggedControl] - projectOntoTrack (draggedControl, event.position) : 0.0f;

    // The gesture opens before the first value is sent; moveDraggedHandleTo then applies the press
    // position at once.
    attachments[(size_t) draggedControl]->beginGesture();
    moveDraggedHandleTo (event.position);
}

void PanelView::mouseDrag (const juce::MouseEvent& event)
{
    if (draggedControl >= 0)
        moveDraggedHandleTo (event.position);
}

// proportions is not written here; the handle moves only when the attachment calls
// controlValueChanged. The repaint refreshes the dragged control's value label.
void PanelView::moveDraggedHandleTo (juce::Point<float> position)
{
    const float proportion = projectOntoTrack (draggedControl, position) + grabOffset;
    attachments[(size_t) draggedControl]->setValueAsPartOfGesture (getValueForProportion (draggedControl, proportion));
    repaint();
}

void PanelView::mouseUp (const juce::MouseEvent&)
{
    // Only a gesture that mouseDown opened is ended.
    if (draggedControl >= 0)
        attachments[(size_t) draggedControl]->endGesture();

    // Resetting draggedControl switches the label from its value back to its name, hence the
    // repaint.
    draggedControl = -1;
    repaint();
}

void PanelView::mouseDoubleClick (const juce::MouseEvent& event)
{
    const int controlIndex = findControlAt (event.position);

    if (controlIndex < 0)
        return;

    // getDefaultValue is normalised, so it is treated as a proportion and mapped through the range
    // like a drag position. The complete gesture wraps the single change.
    const float defaultProportion = controlParameters[(size_t) controlIndex]->getDefaultValue();
    attachments[(size_t) controlIndex]->setValueAsCompleteGesture (getValueForProportion (controlIndex, defaultProportion));
}

void PanelView::paint (juce::Graphics& g)
{
    // Physical pixels per page unit, never below 1.
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // The image is rebuilt when it is null (first paint or after resized) or when the scale has
    // moved by more than 0.01. At scale 2 a 760 px wide page gets a 1520 px image, rendered with a
    // scale of 2 and blitted back at 0.5.
    if (staticLayer.isNull() || std::abs (scale - staticLayerScale) > 0.01f)
    {
        staticLayerScale = scale;
        staticLayer = juce::Image (juce::Image::ARGB,
                                   juce::roundToInt ((float) getWidth() * scale),
                                   juce::roundToInt ((float) getHeight() * scale),
                                   true,
                                   juce::NativeImageType());
        juce::Graphics layerGraphics (staticLayer);
        layerGraphics.addTransform (juce::AffineTransform::scale (scale));
        renderStaticLayer (layerGraphics);
    }

    g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (1.0f / scale));

    // Labels and handles depend on proportions and draggedControl, so they are painted each time.
    // Handles come last and cover the labels where they overlap.
    paintLabels (g);

    for (int index = 0; index < numPanelControls; ++index)
        paintHandle (g, index);
}

void PanelView::paintLabels (juce::Graphics& g) const
{
    g.setFont (makeMonoFont (10.0f, 3.0f));

    for (int index = 0; index < numPanelControls; ++index)
    {
        const auto& geometry = getPanelControlGeometry()[(size_t) index];
        // Only the control being dragged shows its formatted value; the others show their names.
        const auto text = index == draggedControl ? formatControlValue (index) : juce::String (geometry.label);
        const auto anchor = designToComponent (geometry.labelAnchor);
        drawEngravedText (g, text, anchor.x + 1.5f, anchor.y, juce::Justification::horizontallyCentred, 1.0f);
    }
}

void PanelView::paintHandle (juce::Graphics& g, int controlIndex) const
{
    // The shadow comes from a transformed copy drawn in page coordinates before the graphics
    // transform is set, so its 3 px offset points straight down whatever the handle's angle.
    const auto transform = makeHandleTransform (getPanelControlGeometry()[(size_t) controlIndex], getHandlePosition (controlIndex));
    const auto shape = makeHandleShape();

    auto shadowShape = shape;
    shadowShape.applyTransform (transform);
    juce::DropShadow (colours::black.withAlpha (0.7f), 6, { 0, 3 }).drawForPath (g, shadowShape);

    // Restores the transform when the function returns, so the next handle starts untransformed.
    // Everything after it is drawn in the handle's own frame, so the gradient runs along the
    // handle's length and the grooves and centre line shear and rotate with it.
    juce::Graphics::ScopedSaveState savedState (g);
    g.addTransform (transform);

    juce::ColourGradient silver (juce::Colour (handleTopColour), 0.0f, -0.5f * handleLength,
                                 juce::Colour (handleBottomColour), 0.0f, 0.5f * handleLength, false);
    silver.addColour (0.5, juce::Colour (handleMiddleColour));
    g.setGradientFill (silver);
    g.fillPath (shape);

    g.setColour (juce::Colour (handleEdgeColour));
    g.strokePath (shape, juce::PathStrokeType (0.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (colours::dim.withAlpha (0.55f));

    for (const float grooveCentre : handleGrooveCentres)
        g.fillRect (juce::Rectangle<float> (-13.5f, grooveCentre - 0.5f, 27.0f, 1.0f));

    g.setColour (juce::Colour (handleCentreLineColour));
    // The centre line spans the full width, 2 thick, across the handle's middle, where the grooves
    // leave a gap.
    g.fillRect (juce::Rectangle<float> (-0.5f * handleWidth, -1.0f, handleWidth, 2.0f));
}

void PanelView::renderStaticLayer (juce::Graphics& g)
{
    drawBackdrop (g, 11);

    g.setFont (makeMonoFont (11.0f, 3.0f));
    drawEngravedText (g, "VX.1", 28.0f, 45.0f, juce::Justification::left, 0.6f);

    // Rulers go down before the plates, so a plate covers any part of a ruler that runs under it.
    for (const auto& geometry : getPanelControlGeometry())
        for (const auto& scaleLine : geometry.scaleLines)
            paintTickRuler (g, scaleLine);

    for (const auto& geometry : getPanelControlGeometry())
        paintPlate (g, geometry);
}

void PanelView::resized()
{
    patchButton.setBounds (520, 28, 102, 26);
    settingsButton.setBounds (630, 28, 102, 26);
    // Dropping the cached image makes the next paint render it again at the new size.
    staticLayer = juce::Image();
}
} // namespace vx::ui
