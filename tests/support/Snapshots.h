#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes the image as <name>.png into the folder named by VX1_SNAPSHOT_DIR; does nothing when it is unset.
void saveSnapshotIfRequested (const juce::Image& image, const juce::String& name);
