/*
 * Edits the processor's routing mask, module order and module and crossover parameters from the
 * patch bay. While the page is visible, timerCallback polls that state every 50 ms into shownMask,
 * shownOrder and shownSteps and repaints only when something differs; edits call it directly to
 * refresh at once. Hit tests place rows through getRowSlot, so a row being dragged is found where
 * it is drawn. Default and clear push an undo snapshot before changing anything, and undo pops the
 * last one. Knobs snap to the module's step table, and crossover handles snap to the nearest
 * allowed frequency kept apart from their neighbours.
 */
#include "editor/PatchView.h"

#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

namespace vx::ui
{
using namespace patchGeometry;

namespace
{
constexpr int pollIntervalMs = 50;
constexpr float crossoverSpacing = 1.2f;

// Attack and release steps span several orders of magnitude, so their nearest step is judged by
// ratio rather than by difference.
bool isLogarithmicKnob (int module) noexcept
{
    return module == static_cast<int> (ModuleId::Attack) || module == static_cast<int> (ModuleId::Release);
}
} // namespace

PatchView::PatchView (VX1Processor& processorToEdit)
    : processor (processorToEdit)
{
    defaultButton.onClick = [this] { resetToDefault(); };
    clearButton.onClick = [this] { clearRouting(); };
    undoButton.onClick = [this] { undoButtonClicked(); };
    closeButton.onClick = [this] { if (onClose) onClose(); };
    settingsButton.onClick = [this] { if (onOpenSettings) onOpenSettings(); };

    for (auto* button : { &defaultButton, &clearButton, &undoButton, &closeButton, &settingsButton })
        addAndMakeVisible (*button);

    // Stays disabled until pushUndo records a snapshot.
    undoButton.setEnabled (false);

    for (int module = 0; module < numModules; ++module)
        moduleParameters[(size_t) module] = processor.parameters.getParameter (moduleRowStyles[(size_t) module].parameterId);

    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        crossoverParameters[(size_t) crossover] = processor.parameters.getParameter (crossoverParameterIds[(size_t) crossover]);

    // Starting from the processor's current state, the first poll repaints only on a real change.
    shownMask = processor.routingMask.load();
    shownOrder = decodeModuleOrder (processor.moduleOrder.load());
}

PatchView::~PatchView() = default;

// A module's slot is its position in shownOrder, or -1 when the order does not hold it.
int PatchView::getShownSlot (int module) const
{
    const auto found = std::find (shownOrder.begin(), shownOrder.end(), static_cast<std::uint8_t> (module));
    return found == shownOrder.end() ? -1 : static_cast<int> (found - shownOrder.begin());
}

float PatchView::getRowSlot (int module) const
{
    // While a row is dragged it follows the mouse in fractional slots: starting at slot 1 and
    // moved 24 px down, it sits at slot 1.5.
    if (module == rowDragModule)
        return (float) rowDragStartSlot + (lastMousePosition.y - rowDragStartY) / rowSpacing;

    return (float) getShownSlot (module);
}

// Returns the first module whose knob lies within knobHitRadius, or -1.
int PatchView::findKnobAt (juce::Point<float> position) const
{
    for (int module = 0; module < numModules; ++module)
        if (position.getDistanceFrom ({ knobX, getRowY (getRowSlot (module)) }) < knobHitRadius)
            return module;

    return -1;
}

int PatchView::findGripAt (juce::Point<float> position) const
{
    // The grip strip is checked horizontally first, then each row within gripHalfHeight of its
    // centre.
    if (position.x < gripLeft || position.x > gripRight)
        return -1;

    for (int module = 0; module < numModules; ++module)
        if (std::abs (position.y - getRowY (getRowSlot (module))) < gripHalfHeight)
            return module;

    return -1;
}

JackHit PatchView::findJackAt (juce::Point<float> position) const
{
    for (int module = 0; module < numModules; ++module)
    {
        const float rowY = getRowY (getRowSlot (module));

        // Within each row the source jack is tested before the band jacks. A source hit carries
        // band -1, and no hit returns the default JackHit.
        if (position.getDistanceFrom ({ sourceJackX, rowY }) < sourceJackHitRadius)
            return { true, module, -1 };

        for (int band = 0; band < numBands; ++band)
            if (position.getDistanceFrom ({ getBandJackX (band), rowY }) < bandJackHitRadius)
                return { false, module, band };
    }

    return {};
}

CrossoverHit PatchView::findCrossoverHandleAt (juce::Point<float> position) const
{
    if (std::abs (position.y - stripCentreY) > handleHitHalfHeight)
        return {};

    for (int column = 0; column < numBands; ++column)
    {
        // Each crossover handle appears in two neighbouring columns. The first match wins, and its
        // column is returned so that a drag maps x with that column's strip.
        for (int crossover = column - 1; crossover <= column; ++crossover)
        {
            if (! columnShowsCrossover (column, crossover))
                continue;

            const float handleX = getStripPosition (column, processor.getCrossoverFrequency (crossover));

            if (std::abs (position.x - handleX) < handleHitHalfWidth)
                return { crossover, column };
        }
    }

    return {};
}

float PatchView::getModuleValue (int module) const
{
    const auto* parameter = moduleParameters[(size_t) module];
    const auto& range = parameter->getNormalisableRange();
    // The stored value is normalised; clamping, mapping and snapping give the real value that the
    // step tables hold.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
}

// Finds the nearest step, keeping the earlier one on ties. For attack at 4, |log(4/3)| ≈ 0.29 and
// |log(4/5)| ≈ 0.22, so 5 wins. A linear knob at 4 between 3 and 5 would keep 3.
int PatchView::getModuleStep (int module) const
{
    const float value = getModuleValue (module);
    const auto& steps = stepTables[(size_t) module];
    const bool logarithmic = isLogarithmicKnob (module);
    int nearest = 0;
    float bestDistance = 1.0e9f;

    for (int step = 0; step < steps.count; ++step)
    {
        const float distance = logarithmic ? std::abs (std::log (value / steps.values[step]))
                                           : std::abs (value - steps.values[step]);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            nearest = step;
        }
    }

    return nearest;
}

void PatchView::setModuleStep (int module, int step)
{
    const auto& steps = stepTables[(size_t) module];
    auto* parameter = moduleParameters[(size_t) module];
    const auto& range = parameter->getNormalisableRange();
    // Out-of-range steps are clamped into the table before the value is snapped and sent to the
    // host.
    const float value = steps.values[juce::jlimit (0, steps.count - 1, step)];
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

int PatchView::getCrossoverIndex (int crossover) const
{
    const auto* parameter = crossoverParameters[(size_t) crossover];
    const auto& range = parameter->getNormalisableRange();
    // A crossover's real value is a choice index, rounded to the nearest integer.
    return juce::roundToInt (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()))));
}

void PatchView::setCrossoverFromX (int crossover, int column, float x)
{
    const auto& strip = crossoverStripRanges[(size_t) column];
    // Strip x becomes a frequency on the column's log axis, and the choice nearest by ratio is
    // picked.
    const float t = juce::jlimit (0.0f, 1.0f, (x - getStripX (column)) / stripLength);
    const float frequency = strip.lowHz * std::pow (strip.highHz / strip.lowHz, t);

    const auto& choices = crossoverTables[(size_t) crossover];
    int choice = 0;
    float bestDistance = 1.0e9f;

    for (int index = 0; index < choices.count; ++index)
    {
        const float distance = std::abs (std::log (choices.values[index] / frequency));

        if (distance < bestDistance)
        {
            bestDistance = distance;
            choice = index;
        }
    }

    // A choice must exceed 1.2 times the lower neighbour. With that neighbour at 500, the index
    // climbs until its frequency is above 600 or it reaches the table's end.
    const float lowerLimit = crossover >= 1 ? crossoverSpacing * processor.getCrossoverFrequency (crossover - 1) : 0.0f;

    while (choices.values[choice] <= lowerLimit && choice < choices.count - 1)
        ++choice;

    // Applied last so that the upper neighbour wins when both limits cannot be met.
    const float upperLimit = crossover <= 2 ? processor.getCrossoverFrequency (crossover + 1) / crossoverSpacing : 1.0e9f;

    while (choices.values[choice] >= upperLimit && choice > 0)
        --choice;

    // An unchanged choice sends nothing, so moves within one choice do not notify the host.
    if (choice == getCrossoverIndex (crossover))
        return;

    auto* parameter = crossoverParameters[(size_t) crossover];
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) choice)));
}

void PatchView::storeModuleOrder (const ModuleOrder& order)
{
    // The order is packed, decoded and packed again, so what is stored is the packed form of the
    // decoded order rather than the raw input.
    processor.moduleOrder.exchange (packModuleOrder (decodeModuleOrder (packModuleOrder (order))));
}

void PatchView::pushUndo()
{
    // Holds the mask, the order and normalised values: modules first, then crossovers from index
    // numModules on.
    PatchSnapshot snapshot {};
    snapshot.routingMask = static_cast<std::int32_t> (processor.routingMask.load());
    snapshot.order = decodeModuleOrder (processor.moduleOrder.load());

    for (int module = 0; module < numModules; ++module)
        snapshot.values[(size_t) module] = moduleParameters[(size_t) module]->getValue();

    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        snapshot.values[(size_t) (numModules + crossover)] = crossoverParameters[(size_t) crossover]->getValue();

    undoHistory.add (snapshot);

    // Beyond undoLimit (64) snapshots, the oldest is dropped.
    if (undoHistory.size() > undoLimit)
        undoHistory.remove (0);

    undoButton.setEnabled (true);
}

void PatchView::undo()
{
    if (undoHistory.isEmpty())
        return;

    const auto snapshot = undoHistory.removeAndReturn (undoHistory.size() - 1);
    // Only the bits in routingMaskBits are restored.
    processor.routingMask.exchange (static_cast<std::uint32_t> (snapshot.routingMask) & routingMaskBits);
    storeModuleOrder (snapshot.order);

    for (int module = 0; module < numModules; ++module)
        moduleParameters[(size_t) module]->setValueNotifyingHost (snapshot.values[(size_t) module]);

    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        crossoverParameters[(size_t) crossover]->setValueNotifyingHost (snapshot.values[(size_t) (numModules + crossover)]);

    // The button is disabled again once the history is empty, and timerCallback pulls the restored
    // state into the shown copy.
    undoButton.setEnabled (! undoHistory.isEmpty());
    timerCallback();
    repaint();
}

void PatchView::resetToDefault()
{
    pushUndo();
    processor.routingMask.exchange (defaultRoutingMask);
    storeModuleOrder (decodeModuleOrder (defaultModuleOrder));

    // getDefaultValue is normalised, matching setValueNotifyingHost.
    for (auto* parameter : moduleParameters)
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (auto* parameter : crossoverParameters)
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    timerCallback();
}

void PatchView::clearRouting()
{
    pushUndo();
    // Clears every cable but keeps the module order and all values.
    processor.routingMask.exchange (0);
    timerCallback();
}

void PatchView::undoButtonClicked()
{
    undo();
}

void PatchView::visibilityChanged()
{
    // Polling runs only while the page is visible.
    if (isVisible())
        startTimer (pollIntervalMs);
    else
        stopTimer();
}

void PatchView::resized()
{
    defaultButton.setBounds (defaultButtonBounds);
    clearButton.setBounds (clearButtonBounds);
    undoButton.setBounds (undoButtonBounds);
    closeButton.setBounds (closeButtonBounds);
    settingsButton.setBounds (settingsButtonBounds);
    staticLayer = {};
}

void PatchView::timerCallback()
{
    bool changed = false;
    const auto mask = processor.routingMask.load();

    if (mask != shownMask)
    {
        shownMask = mask;
        changed = true;
    }

    const auto order = decodeModuleOrder (processor.moduleOrder.load());

    if (order != shownOrder)
    {
        shownOrder = order;
        changed = true;
    }

    for (int index = 0; index < numShownSteps; ++index)
    {
        // Entries below numModules are knob steps and the rest are crossover choice indices; any
        // difference from the last poll triggers the repaint.
        const int step = index < numModules ? getModuleStep (index) : getCrossoverIndex (index - numModules);

        if (step != shownSteps[(size_t) index])
        {
            shownSteps[(size_t) index] = step;
            changed = true;
        }
    }

    if (changed)
        repaint();
}

std::uint32_t PatchView::getDrawnCableBands (int module) const noexcept
{
    // Five bits per module, one per band: module 2 reads bits 10 to 14 of the mask.
    auto bands = (shownMask >> (5 * module)) & 31u;

    // While a cable drag that began at one of this row's band jacks is in progress, that band's
    // bit is cleared, so the mask's cable for it is not drawn.
    if (cableDragging && ! cableStart.isSource && cableStart.row == module)
        bands &= ~(1u << cableStart.band);

    return bands;
}
} // namespace vx::ui
