/*
 * Declares the main page component. Per panel control it keeps one parameter pointer, one
 * attachment and one 0 to 1 proportion, indexed as in panelParameterIds, plus the drag state and
 * the cached fixed art that paint uses.
 */
#pragma once

#include "editor/PanelGeometry.h"
#include "editor/RecessButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vx::ui
{
// The main page: five dynamics controls drawn as plates with silver handles, and the two page keys.
class PanelView : public juce::Component
{
public:
    explicit PanelView (juce::AudioProcessorValueTreeState& parameterTree);
    ~PanelView() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Each attachment calls it with the parameter's real value; it is the only writer of
    // proportions.
    void controlValueChanged (int controlIndex, float value);
    int findControlAt (juce::Point<float> position) const;
    float projectOntoTrack (int controlIndex, juce::Point<float> position) const;
    juce::Point<float> getHandlePosition (int controlIndex) const;
    juce::String formatControlValue (int controlIndex) const;
    // Draws the fixed art into any Graphics; paint calls it on a scaled image context.
    void renderStaticLayer (juce::Graphics& g);

    // The cached fixed art, null until the first paint; shared pixel data, so a copy tells whether it was rendered again.
    const juce::Image& getStaticLayer() const noexcept { return staticLayer; }

    // Invoked by the two keys; when left empty, a click does nothing.
    std::function<void()> onOpenSettings;
    std::function<void()> onOpenPatch;

private:
    float getValueForProportion (int controlIndex, float proportion) const;
    void moveDraggedHandleTo (juce::Point<float> position);
    void paintLabels (juce::Graphics& g) const;
    void paintHandle (juce::Graphics& g, int controlIndex) const;

    // Looked up by ID in the constructor and not changed afterwards.
    std::array<juce::RangedAudioParameter*, numPanelControls> controlParameters {};
    std::array<std::unique_ptr<juce::ParameterAttachment>, numPanelControls> attachments;
    // Handle positions along each track, 0 at trackStart and 1 at trackEnd, kept within 0..1
    // because they come from a snapped convertTo0to1.
    std::array<float, numPanelControls> proportions {};
    // Index of the control under drag, or -1 from a mouseUp until the next press on a control.
    std::int32_t draggedControl = -1;
    // Added to the projected pointer proportion during a drag, so a grabbed handle keeps its
    // distance from the pointer.
    float grabOffset = 0.0f;
    RecessButton patchButton { "ZI.ZER" };
    RecessButton settingsButton { "ZE.RIVODI" };
    juce::Image staticLayer;
    // Physical pixel scale the cached image was rendered at; 0 until the first render.
    float staticLayerScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelView)
};
} // namespace vx::ui
