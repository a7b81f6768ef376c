#pragma once

#include "processor/BiquadSection.h"

#include <array>
#include <cstddef>

// The analog phase all-passes of both channels: section 1 a first-order (90°) or second-order all-pass, section 2 the
// second-order one that 360° adds, designed for the "afreq" value and "ashift" choice they remember.
//
// A small move of the frequency takes new coefficients and keeps the states, so a sweep glides. A new shift or a
// jump of more than a twelfth of an octave cannot: states left by another structure or far-off poles ring at the new
// poles, which sit next to z = 1 at the oversampled rate, far louder than the signal. Such a design goes to sections
// started from rest; they settle for two periods of their frequency while the old sections play on, then take over
// in a 10 ms crossfade. Changes that arrive meanwhile wait for the crossfade to end.
class PhaseShifters
{
public:
    using Sections = std::array<BiquadSection, 2>;

    // How long sections started from rest with the design for a raw "afreq" value take to settle.
    static int settleSteps (float afreq, double rate) noexcept;

    // Back to rest, with no design in use: the next one starts from rest at once. The remembered shift stays.
    void clear() noexcept;

    // Once per chunk that the stage runs, before its samples: the design for a raw "afreq" value and an "ashift"
    // choice.
    void prepareChunk (float afreq, int shift, double rate) noexcept;

    // One sample of a channel; after the sample of every channel, endSample().
    inline double processSample (size_t channel, double x) noexcept
    {
        const double incoming = runSections (channels[channel], shift == 2, x);

        if (! crossfading())
            return incoming;

        const double old = runSections (outgoing[channel], outgoingSecondSection, x);
        return old + incomingShare * (incoming - old);
    }

    inline void endSample() noexcept
    {
        if (! crossfading())
            return;

        if (settleStepsLeft > 0)
            --settleStepsLeft;
        else
            incomingShare = --crossfadeStepsLeft == 0 ? 1.0 : incomingShare + crossfadeStep;
    }

    // Per channel, the sections of the design in use.
    std::array<Sections, 2> channels {};
    float frequency = -1.0f;
    int shift = -1;

private:
    // From a jump until the new sections have taken over, settling included.
    bool crossfading() const noexcept { return incomingShare < 1.0; }

    static double runSections (Sections& sections, bool secondSection, double x) noexcept
    {
        const double y = sections[0].processSample (x);
        return secondSection ? sections[1].processSample (y) : y;
    }

    bool hasDesign = false;
    std::array<Sections, 2> outgoing {};
    bool outgoingSecondSection = false;
    int settleStepsLeft = 0;
    int crossfadeStepsLeft = 0;
    double crossfadeStep = 0.0;
    double incomingShare = 1.0;
};
