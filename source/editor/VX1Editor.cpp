#include "editor/VX1Editor.h"

#include "processor/VX1Processor.h"

VX1Editor::VX1Editor (VX1Processor& processor)
    : juce::AudioProcessorEditor (processor)
{
    setSize (760, 420);
}

void VX1Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffbdbdbd));
}
