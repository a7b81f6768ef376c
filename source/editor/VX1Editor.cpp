/*
 * Builds the window from three pages over the same processor and stacks them over the whole
 * window. Each page's callbacks call back here to choose which upper page shows over the main
 * panel; the settings and patch pages are never made visible here until a callback asks for them.
 */
#include "editor/VX1Editor.h"

#include "processor/VX1Processor.h"

VX1Editor::VX1Editor (VX1Processor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      panel (processorToEdit.parameters),
      settings (processorToEdit.parameters),
      patch (processorToEdit)
{
    panel.setVisible (true);

    // Children added later are drawn above earlier ones, so settings and patch lie over the panel.
    addChildComponent (panel);
    addChildComponent (settings);
    addChildComponent (patch);

    panel.onOpenSettings = [this] { showSettingsPage(); };
    panel.onOpenPatch = [this] { showPatchPage(); };
    settings.onClose = [this] { closeSettingsPage(); };
    settings.onOpenPatch = [this] { showPatchPage(); };
    patch.onClose = [this] { closePatchPage(); };
    patch.onOpenSettings = [this] { showSettingsPage(); };

    // setSize comes after the pages are added, so the resized call it triggers gives each page its
    // bounds.
    setSize (760, 420);
}

VX1Editor::~VX1Editor() = default;

// Every pixel of the window belongs to a page.
void VX1Editor::paint (juce::Graphics&) {}

void VX1Editor::resized()
{
    for (auto* page : std::initializer_list<juce::Component*> { &panel, &settings, &patch })
        page->setBounds (getLocalBounds());
}

// The upper pages hide each other first, so at most one of them covers the main panel.
void VX1Editor::showSettingsPage()
{
    patch.setVisible (false);
    settings.setVisible (true);
}

void VX1Editor::showPatchPage()
{
    settings.setVisible (false);
    patch.setVisible (true);
}

void VX1Editor::closeSettingsPage()
{
    settings.setVisible (false);
}

void VX1Editor::closePatchPage()
{
    patch.setVisible (false);
}
