#pragma once

#include "editor/PatchLayout.h"
#include "editor/RecessButton.h"
#include "processor/Routing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

class VX1Processor;

namespace vx::ui
{
// One undo step: routing, order and the nine parameters the page edits (normalised).
struct PatchSnapshot
{
    std::int32_t routingMask;
    ModuleOrder order;
    std::array<float, numShownSteps> values;
};

// A jack under the mouse; nothing hit reads as a source jack of row -1.
struct JackHit
{
    bool isSource = true;
    int row = -1;
    int band = -1;
};

// A crossover handle under the mouse and the band column it was hit in.
struct CrossoverHit
{
    int crossover = -1;
    int column = -1;
};

// The "ZI.ZER" patch bay: module routing, module order, module knobs and crossovers, with undo.
class PatchView : public juce::Component,
                  public juce::Timer
{
public:
    explicit PatchView (VX1Processor& processorToEdit);
    ~PatchView() override;

    std::function<void()> onClose;
    std::function<void()> onOpenSettings;

    // Slot of a module's row; fractional for the row being dragged, -1 when absent.
    float getRowSlot (int module) const;

    JackHit findJackAt (juce::Point<float> position) const;
    CrossoverHit findCrossoverHandleAt (juce::Point<float> position) const;
    int findGripAt (juce::Point<float> position) const;
    int findKnobAt (juce::Point<float> position) const;

    int getModuleStep (int module) const;
    void setModuleStep (int module, int step);
    int getCrossoverIndex (int crossover) const;
    void setCrossoverFromX (int crossover, int column, float x);

    void pushUndo();
    void undo();

    void resetToDefault();
    void clearRouting();
    void undoButtonClicked();

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void renderStaticLayer (juce::Graphics& g);
    const juce::Image& getStaticLayer() const noexcept { return staticLayer; }

    // Bands whose cable from this row is drawn: the routed ones, less a cable being moved.
    std::uint32_t getDrawnCableBands (int module) const noexcept;

    static juce::String formatModuleValue (int module, float value);
    static juce::String makeCrossoverRangeText (int column, const std::array<float, numCrossovers>& frequencies);

private:
    float getModuleValue (int module) const;
    int getShownSlot (int module) const;
    bool canStartCable (const JackHit& hit) const noexcept;
    void storeModuleOrder (const ModuleOrder& order);
    void moveDraggedRowTo (float mouseY);
    void releaseCable (juce::Point<float> position);

    static void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area);
    static void drawSteppedKnob (juce::Graphics& g, juce::Point<float> centre, int stepCount, int step, juce::Colour colour);
    static void drawJack (juce::Graphics& g, juce::Point<float> centre, bool withPlate, juce::Colour ringColour, float ringAlpha);
    static void drawGlossyDot (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);
    static void drawCable (juce::Graphics& g, const juce::Path& path, juce::Colour colour);
    static juce::Path makeRowCablePath (float x0, float x1, float y);
    static juce::Path makeCablePath (juce::Point<float> from, juce::Point<float> to);

    void paintCrossoverStrips (juce::Graphics& g, const std::array<float, numCrossovers>& frequencies);
    void paintModuleRow (juce::Graphics& g, int module);
    void paintLooseCable (juce::Graphics& g);

    juce::Array<PatchSnapshot> undoHistory;
    VX1Processor& processor;
    RecessButton defaultButton { "DEFAULT" };
    RecessButton clearButton { "CLEAR" };
    RecessButton undoButton { "UNDO" };
    RecessButton closeButton { "VX.1" };
    RecessButton settingsButton { "ZE.RIVODI" };
    std::array<juce::RangedAudioParameter*, numModules> moduleParameters {};
    std::array<juce::RangedAudioParameter*, numCrossovers> crossoverParameters {};
    std::uint32_t shownMask = 0;
    ModuleOrder shownOrder {};
    std::array<int, numShownSteps> shownSteps {};
    bool cableDragging = false;
    JackHit cableStart;
    juce::Point<float> lastMousePosition;
    int knobDragRow = -1;
    int rowDragModule = -1;
    int rowDragStartSlot = 0;
    float knobDragStartY = 0.0f;
    float rowDragStartY = 0.0f;
    int knobDragStartStep = 0;
    CrossoverHit crossoverDrag;
    juce::Image staticLayer;
    float staticLayerScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchView)
};

// A frequency as the range texts show it: 50, 2.5K, 14K.
juce::String formatCompactNumber (float value);
} // namespace vx::ui
