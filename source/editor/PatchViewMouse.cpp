/*
 * Turns mouse input on the patch bay into edits. A press tests, in order, for a knob, a crossover
 * handle, a row grip and then a jack, and arms one drag state. Later drag events update the
 * parameter, the module order or the loose cable. The release closes the parameter gesture or
 * commits the cable to the routing mask, and puts every armed field back to its idle value. Knob,
 * crossover and grip drags push an undo snapshot at the press, while a cable drag pushes one only
 * when its drop changes the routing.
 */
#include "editor/PatchView.h"

#include "processor/VX1Processor.h"

// How the patch bay answers the mouse: the press picks one drag, drag events act on it, the release ends it.
namespace vx::ui
{
using namespace patchGeometry;

namespace
{
// Vertical pixels per knob step: 24 px of upward drag adds three steps.
constexpr float knobPixelsPerStep = 8.0f;
} // namespace

bool PatchView::canStartCable (const JackHit& hit) const noexcept
{
    if (hit.row < 0)
        return false;

    // Routing keeps five bits per row, at bit 5 * row + band, so row 2 band 3 is bit 13. A source
    // jack can always start a cable, but a band jack can only do so when its band is routed, which
    // lets the existing cable be picked up.
    return hit.isSource || (shownMask & (1u << (5 * hit.row + hit.band))) != 0;
}

void PatchView::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.position;

    // The cursor priority matches the order in mouseDown, so the cursor shows the drag that a
    // press would start.
    if (findKnobAt (position) >= 0)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (findCrossoverHandleAt (position).crossover >= 0)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else if (findGripAt (position) >= 0 || canStartCable (findJackAt (position)))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void PatchView::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.position;
    lastMousePosition = position;

    // This is assigned even on a miss so that it reads -1 and the later tests run; crossoverDrag
    // below works the same way.
    knobDragRow = findKnobAt (position);

    if (knobDragRow >= 0)
    {
        knobDragStartY = position.y;
        knobDragStartStep = getModuleStep (knobDragRow);
        // The snapshot is taken before the gesture so that one undo restores the value from before
        // the whole drag; mouseUp closes the gesture.
        pushUndo();
        moduleParameters[(size_t) knobDragRow]->beginChangeGesture();
        return;
    }

    crossoverDrag = findCrossoverHandleAt (position);

    if (crossoverDrag.crossover >= 0)
    {
        pushUndo();
        crossoverParameters[(size_t) crossoverDrag.crossover]->beginChangeGesture();
        return;
    }

    const int grip = findGripAt (position);

    if (grip >= 0)
    {
        pushUndo();
        rowDragModule = grip;
        // The starting slot and Y position anchor moveDraggedRowTo, so the row follows the pointer
        // relative to where it was grabbed.
        rowDragStartSlot = getShownSlot (grip);
        rowDragStartY = position.y;
        repaint();
        return;
    }

    const auto jack = findJackAt (position);

    // No undo is pushed here, because releaseCable pushes one only when the drop changes the
    // routing.
    if (canStartCable (jack))
    {
        cableStart = jack;
        cableDragging = true;
        repaint();
    }
}

void PatchView::moveDraggedRowTo (float mouseY)
{
    // The target slot is the start slot plus the drag measured in rows, rounded and clamped: from
    // slot 1, moving 1.6 rows down gives 2.6, which becomes slot 3.
    const int target = juce::jlimit (0, numModules - 1,
                                     juce::roundToInt ((mouseY - rowDragStartY) / rowSpacing + (float) rowDragStartSlot));
    // This reads the processor's order rather than shownOrder, so each step builds on the order
    // that was last stored.
    const auto current = decodeModuleOrder (processor.moduleOrder.load());

    if (current[(size_t) target] == rowDragModule)
        return;

    // Puts the dragged module at the target and fills the other slots with the remaining modules
    // in their old order, skipping the dragged one: [A,B,C,D] with B moved to slot 3 gives
    // [A,C,D,B].
    ModuleOrder reordered {};
    size_t source = 0;

    for (size_t slot = 0; slot < reordered.size(); ++slot)
    {
        if ((int) slot == target)
        {
            reordered[slot] = static_cast<std::uint8_t> (rowDragModule);
            continue;
        }

        if (current[source] == rowDragModule)
            ++source;

        reordered[slot] = current[source++];
    }

    storeModuleOrder (reordered);
    // shownOrder is updated here too, so the painted rows move without waiting for the timer.
    shownOrder = reordered;
}

void PatchView::mouseDrag (const juce::MouseEvent& event)
{
    const auto position = event.position;
    lastMousePosition = position;

    if (knobDragRow >= 0)
    {
        // Dragging upward raises the step. The offset is counted from the press, not from the last
        // event, so rounding errors do not add up.
        const int step = knobDragStartStep + juce::roundToInt ((knobDragStartY - position.y) / knobPixelsPerStep);
        setModuleStep (knobDragRow, step);
        // Called directly so that the shown knob step and value text refresh during the drag.
        timerCallback();
    }
    else if (crossoverDrag.crossover >= 0)
    {
        setCrossoverFromX (crossoverDrag.crossover, crossoverDrag.column, position.x);
        repaint();
    }
    else if (rowDragModule >= 0)
    {
        moveDraggedRowTo (position.y);
        repaint();
    }
    else if (cableDragging)
    {
        // The loose cable follows lastMousePosition, which is set above.
        repaint();
    }
}

void PatchView::releaseCable (juce::Point<float> position)
{
    // Cleared first, so every path below ends the drag, including a drop that changes nothing.
    cableDragging = false;

    const auto hit = findJackAt (position);
    const int module = cableStart.row;
    // Only the band jacks on the cable's own row count as a target; any other drop either unplugs
    // the cable or does nothing.
    const bool onOwnBandJack = hit.row == module && ! hit.isSource;
    const auto bitOf = [module] (int band) { return 1u << (5 * module + band); };

    if (cableStart.isSource)
    {
        if (onOwnBandJack)
        {
            pushUndo();
            // From the source jack, a drop toggles that band: it plugs an empty jack or unplugs a
            // routed one.
            processor.routingMask.fetch_xor (bitOf (hit.band));
        }
    }
    else if (! (onOwnBandJack && hit.band == cableStart.band))
    {
        pushUndo();
        auto mask = processor.routingMask.load() & ~bitOf (cableStart.band);

        if (onOwnBandJack)
            mask |= bitOf (hit.band);

        // Only the bits in routingMaskBits are stored.
        processor.routingMask.exchange (mask & routingMaskBits);
    }

    timerCallback();
    repaint();
}

void PatchView::mouseUp (const juce::MouseEvent& event)
{
    if (knobDragRow >= 0)
    {
        moduleParameters[(size_t) knobDragRow]->endChangeGesture();
        knobDragRow = -1;
    }
    else if (crossoverDrag.crossover >= 0)
    {
        crossoverParameters[(size_t) crossoverDrag.crossover]->endChangeGesture();
        // Resetting gives crossover -1, which is the idle value.
        crossoverDrag = {};
        repaint();
    }
    else if (rowDragModule >= 0)
    {
        rowDragModule = -1;
        repaint();
    }
    else if (cableDragging)
    {
        releaseCable (event.position);
    }
}

void PatchView::mouseDoubleClick (const juce::MouseEvent& event)
{
    juce::RangedAudioParameter* parameter = nullptr;
    const int knob = findKnobAt (event.position);

    if (knob >= 0)
        parameter = moduleParameters[(size_t) knob];
    else if (const auto handle = findCrossoverHandleAt (event.position); handle.crossover >= 0)
        parameter = crossoverParameters[(size_t) handle.crossover];

    if (parameter == nullptr)
        return;

    // A double-click on a knob, or else on a crossover handle, resets that parameter to its
    // default as one host-notified change, and no undo snapshot is taken.
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    timerCallback();
}
} // namespace vx::ui
