#pragma once

#include "editor/RecessButton.h"
#include "editor/Segmented.h"
#include "editor/WellFader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace vx::ui
{
// The "ZE.RIVODI" page: a grid of selectors and faders for the settings the other pages don't offer,
// and the credit block whose last line links to the maker's web page.
class SettingsView : public juce::Component
{
public:
    explicit SettingsView (juce::AudioProcessorValueTreeState& parameters);
    ~SettingsView() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static juce::Rectangle<int> getCellBounds (int column, int row, int dx, int width);
    static juce::Rectangle<float> getCreditBounds();

    // The four credit lines, and where each letter of a line starts so the line spans the fourth column.
    static juce::StringArray getCreditLines();
    static std::vector<float> layoutCreditLine (const juce::String& line, float letterWidth);

    // The texts the page shows beside the fader cells, from the fader's value in its own units.
    static juce::String formatPercent (float value);
    static juce::String formatHertz (float value);
    static juce::String formatDynamic (float value);
    static juce::String formatUpward (float value);

    std::function<void()> onClose;
    std::function<void()> onOpenPatch;

    // Opens the credit link; replaceable so the link can be observed without starting a browser.
    std::function<void (const juce::URL&)> openLink = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    RecessButton patchButton { "ZI.ZER" };
    RecessButton closeButton { "VX.1" };
    Segmented lofiModeSelector;
    Segmented ditherSelector;
    Segmented gainSelector;
    Segmented stereoSelector;
    Segmented oversampleSelector;
    Segmented autoSubSelector;
    Segmented loudSelector;
    Segmented maskSelector;
    Segmented kneeSelector;
    Segmented phaseSelector;
    Segmented shiftSelector;
    Segmented lowCutSelector;
    WellFader lofiFader;
    WellFader mixFader;
    WellFader freqFader;
    WellFader upwardFader;
    WellFader dynamicFader;

    bool isCreditHovered() const noexcept { return creditHover; }

private:
    void updateDimming();
    void setCreditHover (bool hovering);

    bool creditHover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsView)
};
} // namespace vx::ui
