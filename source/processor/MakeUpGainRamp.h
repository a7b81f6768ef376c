#pragma once

#include <algorithm>
#include <cmath>

// Seconds a rising make-up gain takes: 0.1 s, or three attack time constants when the attack is slower, so
// that the gain reduction it makes up for has built up (to within 5 %) by the time it is all there. At most
// 0.3 s, three of the longest attack's 100 ms; NaN gives 0.1 s.
inline float makeUpRiseSeconds (float attackMilliseconds) noexcept
{
    return std::min (std::max (0.1f, 0.003f * attackMilliseconds), 0.3f);
}

// The automatic make-up gain in dB, stepped once per oversampled sample along straight ramps. A rising
// target ramps in slowly; a falling one is reached within 1.5 ms, the time constant of the band gains'
// smoothing, so it never outlasts the gain reduction it made up for and no change of a setting leaves the
// output lifted.
class MakeUpGainRamp
{
public:
    static constexpr double fallSeconds = 0.0015;

    // A ramp under way keeps the time it has left.
    void setSampleRate (double newRate) noexcept
    {
        if (stepsLeft > 0 && rate > 0.0)
            startRamp ((int) std::ceil (stepsLeft * newRate / rate));

        rate = newRate;
    }

    // Back to 0 dB with nothing to ramp, for band gains that restart from rest.
    void restart() noexcept
    {
        current = target = 0.0f;
        stepsLeft = 0;
    }

    // A value that means nothing (NaN) counts as no make-up.
    void setTargetValue (float newTarget, float riseSeconds) noexcept
    {
        if (std::isnan (newTarget))
            newTarget = 0.0f;

        if (newTarget == target)
            return;

        target = newTarget;
        startRamp ((int) std::floor ((target > current ? (double) riseSeconds : fallSeconds) * rate));
    }

    float getNextValue() noexcept
    {
        // Step by step as the framework's linear smoother does, so renders with a plain rise stay as they were.
        if (stepsLeft > 0)
            current = --stepsLeft == 0 ? target : current + step;

        return current;
    }

    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

private:
    void startRamp (int steps) noexcept
    {
        stepsLeft = std::max (steps, 0);

        if (stepsLeft == 0)
            current = target;
        else
            step = (target - current) / (float) stepsLeft;
    }

    double rate = 0.0;
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int stepsLeft = 0;
};
