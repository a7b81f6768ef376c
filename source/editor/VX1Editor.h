#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VX1Processor;

// The plug-in's window.
class VX1Editor : public juce::AudioProcessorEditor
{
public:
    explicit VX1Editor (VX1Processor& processor);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VX1Editor)
};
