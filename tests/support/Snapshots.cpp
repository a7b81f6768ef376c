/*
 * Writes an image as a PNG only when VX1_SNAPSHOT_DIR is set, and reports a failed write as a
 * non-fatal test failure.
 */
#include "support/Snapshots.h"

#include <gtest/gtest.h>

void saveSnapshotIfRequested (const juce::Image& image, const juce::String& name)
{
    const auto folderPath = juce::SystemStats::getEnvironmentVariable ("VX1_SNAPSHOT_DIR", {});

    if (folderPath.isEmpty())
        return;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderPath);
    folder.createDirectory();

    const auto file = folder.getChildFile (name + ".png");
    // Deleted first because JUCE's FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        ADD_FAILURE() << "could not write the snapshot " << file.getFullPathName();
}
