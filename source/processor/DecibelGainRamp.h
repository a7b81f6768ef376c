#pragma once

#include <algorithm>
#include <cmath>

// A gain factor stepped once per oversampled sample along a straight line in dB. The input and output gains ramp
// this way over the same steps, so when one rises as the other falls their product moves straight from its old
// value to its new one; ramped linearly in gain it would pass far above both. Silence (a gain of 0) stands at
// -120 dB while the gain moves and is exact at either end, so two gains crossing the floor in opposite directions
// stay inaudible together.
class DecibelGainRamp
{
public:
    static constexpr double silentGain = 1.0e-6;

    // The length of every later ramp; the gain jumps to its target.
    void reset (int numSteps) noexcept
    {
        rampSteps = std::max (numSteps, 0);
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float gain) noexcept
    {
        current = target = gain;
        stepsLeft = 0;
    }

    void setTargetValue (float gain) noexcept
    {
        if (gain == target)
            return;

        target = gain;
        stepsLeft = rampSteps;

        if (stepsLeft == 0)
        {
            current = target;
            return;
        }

        current = std::max (current, silentGain);
        ratio = std::pow (std::max ((double) target, silentGain) / current, 1.0 / stepsLeft);
    }

    float getNextValue() noexcept
    {
        if (stepsLeft > 0)
            current = --stepsLeft == 0 ? target : current * ratio;

        return (float) current;
    }

private:
    // Double, so that a ramp of 184,000 steps lands where it aims.
    double current = 0.0;
    double ratio = 1.0;
    float target = 0.0f;
    int rampSteps = 0;
    int stepsLeft = 0;
};
