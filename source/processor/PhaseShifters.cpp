#include "processor/PhaseShifters.h"

#include "processor/OutputFilterDesigns.h"
#include "processor/StageSwitch.h"

#include <algorithm>
#include <cmath>

namespace
{
// With the states kept, a downward move of a twelfth of an octave lifts a 30 Hz sine (the worst signal measured) by
// 0.6 dB for a moment, a sixth of an octave by 1.3 dB.
constexpr double largestGlideOctaves = 1.0 / 12.0;
// Sections started from rest are within 1 % of sections that always ran after two periods of their frequency
// (90° needs 0.9, 180° 1.3, 360° 1.9), so the crossfade mixes two settled outputs and never lifts the level.
constexpr double settlePeriods = 2.0;

void setCoefficients (BiquadSection& section, const BiquadSection& design) noexcept
{
    section.b0 = design.b0;
    section.b1 = design.b1;
    section.b2 = design.b2;
    section.a1 = design.a1;
    section.a2 = design.a2;
}
} // namespace

int PhaseShifters::settleSteps (float afreq, double rate) noexcept
{
    // fmax passes over a NaN frequency (a NaN "afreq"), which designs nothing that plays anyway.
    return (int) std::ceil (settlePeriods / std::fmax (limitPhaseFrequency (afreq, rate), 5.0) * rate);
}

void PhaseShifters::clear() noexcept
{
    for (auto& sections : channels)
        for (auto& section : sections)
            section.clearState();

    frequency = -1.0f;
    hasDesign = false;
    settleStepsLeft = crossfadeStepsLeft = 0;
    incomingShare = 1.0;
}

void PhaseShifters::prepareChunk (float afreq, int newShift, double rate) noexcept
{
    if (crossfading() || ! (std::abs (afreq - frequency) > 0.05f || newShift != shift))
        return;

    const double designFrequency = limitPhaseFrequency (afreq, rate);
    const bool glides = newShift == shift
                     && std::abs (std::log2 (designFrequency / limitPhaseFrequency (frequency, rate))) <= largestGlideOctaves;

    // Sections just cleared have nothing to hand over.
    const bool crossfades = ! glides && hasDesign;
    hasDesign = true;
    if (crossfades)
    {
        outgoing = channels;
        outgoingSecondSection = shift == 2;
    }

    frequency = afreq;
    shift = newShift;
    const auto first = shift == 0 ? designFirstOrderAllPass (designFrequency, rate) : designSecondOrderAllPass (designFrequency, rate);
    const auto second = designSecondOrderAllPass (designFrequency, rate);

    for (auto& sections : channels)
    {
        setCoefficients (sections[0], first);
        setCoefficients (sections[1], second);

        if (! glides)
            for (auto& section : sections)
                section.clearState();
    }

    if (crossfades)
    {
        settleStepsLeft = settleSteps (afreq, rate);
        crossfadeStepsLeft = StageSwitch::crossfadeStepsAt (rate);
        crossfadeStep = 1.0 / crossfadeStepsLeft;
        incomingShare = 0.0;
    }
}
