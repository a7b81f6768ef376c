/*
 * Adds triangular noise of one grid step to each sample of the first numChannels channels, then
 * rounds each to a grid of 1/steps; choice 2 or above leaves the bus untouched.
 */
#include "processor/Dither.h"
#include "processor/VX1Processor.h"

void VX1Processor::applyDither (juce::AudioBuffer<float>& mainBus, int numChannels, int numSamples)
{
    const int choice = readChoice (parameterPointers.dither->load(), ditherParameter);

    if (choice >= 2)
        return;

    // Choice 0 or below uses 2048 steps per unit of amplitude, choice 1 uses 32768.
    const float steps = choice <= 0 ? 2048.0f : 32768.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = mainBus.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const float u1 = ditherRandom.nextFloat();
            const float u2 = ditherRandom.nextFloat();
            samples[i] = ditherToGrid (samples[i], u1, u2, steps);
        }
    }
}
