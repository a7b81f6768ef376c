#pragma once

#include "editor/PanelView.h"
#include "editor/PatchView.h"
#include "editor/SettingsView.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VX1Processor;

// The plug-in's window: three pages stacked over the whole window, the main panel at the back.
class VX1Editor : public juce::AudioProcessorEditor
{
public:
    explicit VX1Editor (VX1Processor& processorToEdit);
    ~VX1Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    vx::ui::PanelView panel;
    vx::ui::SettingsView settings;
    vx::ui::PatchView patch;

private:
    void showSettingsPage();
    void showPatchPage();
    void closeSettingsPage();
    void closePatchPage();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VX1Editor)
};
