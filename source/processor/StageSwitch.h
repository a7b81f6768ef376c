#pragma once

#include <algorithm>
#include <cmath>

// Switches a stage of the output chain on or off while audio plays, without a step and without replaying the past.
//
// Switched on, the stage starts from rest and runs unheard for its settle time while the output still plays the
// signal without it; then the two cross over linearly in 10 ms. Switched off, it crosses back in 10 ms and stops
// running, so an off stage costs nothing. A switch during a crossover turns it around from where it stands; one
// during the settle time cancels it. After a reset the next chunk takes its switch at once, the stage from rest, as
// a chain just prepared does.
class StageSwitch
{
public:
    static constexpr double crossfadeSeconds = 0.01;

    static int crossfadeStepsAt (double rate) noexcept { return std::max ((int) std::ceil (crossfadeSeconds * rate), 1); }

    void reset (double rate) noexcept
    {
        crossfadeSteps = crossfadeStepsAt (rate);
        stepShare = 1.0 / crossfadeSteps;
        on = false;
        position = settleStepsLeft = 0;
        takesSwitchAtOnce = true;
    }

    // Once per chunk, before its samples. True when the stage must start from rest: it did not run until now.
    bool prepareChunk (bool switchedOn, int settleSteps) noexcept
    {
        if (takesSwitchAtOnce)
        {
            takesSwitchAtOnce = false;
            on = switchedOn;
            position = on ? crossfadeSteps : 0;
            return on;
        }

        if (switchedOn == on)
            return false;

        const bool wasRunning = isRunning();
        on = switchedOn;
        settleStepsLeft = on && ! wasRunning ? std::max (settleSteps, 0) : 0;
        return on && ! wasRunning;
    }

    // The stage processes this chunk's samples: on, settling or crossing back.
    bool isRunning() const noexcept { return on || position > 0; }

    // What the output plays of one sample's signals without and with the stage.
    inline double blend (double without, double with) const noexcept
    {
        if (position == crossfadeSteps)
            return with;

        return without + position * stepShare * (with - without);
    }

    // After every channel's sample.
    inline void endSample() noexcept
    {
        if (settleStepsLeft > 0)
            --settleStepsLeft;
        else if (on)
            position = std::min (position + 1, crossfadeSteps);
        else
            position = std::max (position - 1, 0);
    }

private:
    int crossfadeSteps = 1;
    double stepShare = 1.0;
    bool on = false;
    // Steps of the crossover taken towards the stage: 0 plays the signal without it, crossfadeSteps the stage alone.
    int position = 0;
    int settleStepsLeft = 0;
    bool takesSwitchAtOnce = true;
};
