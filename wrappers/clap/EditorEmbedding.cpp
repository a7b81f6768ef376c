/*
 * Keeps at most one editor from the processor and applies the stored scale to it, whether the
 * scale is set before or after the editor is made. getSize, setParent and setVisible return false
 * while no editor exists, but setScale still stores a valid scale for the next create.
 */
#include "EditorEmbedding.h"

namespace vx::clap
{
bool EditorEmbedding::create (juce::AudioProcessor& processor)
{
    // A second create keeps the existing editor and still reports success.
    if (editor != nullptr)
        return true;

    // The processor tracks the editor it hands out; it is deleted here, before the processor.
    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return false;

    editor->setScaleFactor (static_cast<float> (scale));
    return true;
}

void EditorEmbedding::destroy()
{
    editor.reset();
}

bool EditorEmbedding::setScale (double newScale)
{
    // Written as a negated test so NaN, which fails every comparison, is refused along with zero
    // and negatives, leaving the old scale in place.
    if (! (newScale > 0.0))
        return false;

    scale = newScale;

    if (editor != nullptr)
        editor->setScaleFactor (static_cast<float> (scale));

    return true;
}

bool EditorEmbedding::getSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr)
        return false;

    // X11 sizes are physical pixels.
    width = static_cast<uint32_t> (juce::roundToInt (editor->getWidth() * scale));
    // Example: a 400 by 300 editor at scale 1.5 reports 600 by 450.
    height = static_cast<uint32_t> (juce::roundToInt (editor->getHeight() * scale));
    return true;
}

bool EditorEmbedding::setParent (unsigned long x11Window)
{
    // Zero is never a window, so it is refused before JUCE is asked to embed.
    if (editor == nullptr || x11Window == 0)
        return false;

    editor->addToDesktop (0, reinterpret_cast<void*> (x11Window));
    // Success is judged by whether JUCE actually put the editor on the desktop, not by the call
    // returning.
    return editor->isOnDesktop();
}

bool EditorEmbedding::setVisible (bool shouldBeVisible)
{
    if (editor == nullptr)
        return false;

    editor->setVisible (shouldBeVisible);
    return true;
}
} // namespace vx::clap
