#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

namespace vx::clap
{
// The processor's editor inside a host window on the host's main thread (JUCE's message thread): made
// on create, placed into the host's X11 window on set_parent, shown and hidden, deleted on destroy or
// before the processor goes.
class EditorEmbedding
{
public:
    bool create (juce::AudioProcessor& processor);
    void destroy();

    bool setScale (double scale);
    bool getSize (uint32_t& width, uint32_t& height) const;
    bool setParent (unsigned long x11Window);
    bool setVisible (bool shouldBeVisible);

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double scale = 1.0;
};
} // namespace vx::clap
