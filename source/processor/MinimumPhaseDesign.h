#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A minimum-phase FIR for `rate` with the magnitude response of a stored 44.1 kHz response, faded
// out between 19 and 22.05 kHz: ceil(length x rate / 44100) samples in one channel. Allocates; for
// preparation only.
juce::AudioBuffer<float> designMinimumPhaseIr (const float* response, int length, double rate);
