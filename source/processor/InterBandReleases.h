#pragma once

#include "processor/BandLanes.h"
#include "processor/InterBandStages.h"
#include "processor/InterBandState.h"

#include <array>

// An inter-band stage switched off (AUTOMATIC SUB, MASK, or UPWARD turned to 0) takes the gain it applied back to
// 0 dB along a straight line in dB over 10 ms instead of dropping it at once; then its gain states are cleared. Switched
// on again meanwhile, the stage goes on from where the line stands. The stage's gain states hold still while it
// releases: they are where the line starts.
class InterBandReleases
{
public:
    // Every release lasts 10 ms at `rate`; one under way keeps how far along it is.
    void setRate (double rate) noexcept;

    // Nothing releasing, for gain states that restart from rest.
    void reset() noexcept;

    // Once per chunk, before the stages run: starts the release of each stage just switched off and ends it for each
    // switched on again.
    void prepareChunk (const InterBandSwitches& switches, std::array<InterBandState, numBands>& states) noexcept;

    bool isReleasing() const noexcept;

    // The releasing gains over numSamples samples of the ten band channels, in place; lofiGains is null in the lanes
    // of bands whose lo-fi pass did not run.
    void process (std::array<InterBandState, numBands>& states, const std::array<float*, numBandLanes>& bands,
                  const std::array<float*, numBandLanes>& lofiGains, int numSamples) noexcept;

private:
    enum Stage
    {
        autoSub,
        mask,
        upward,
        numStages
    };

    using States = std::array<InterBandState, numBands>;

    // The gain in dB that a stage applies to a band, from its states.
    static double gainOf (Stage stage, const States& states, int band) noexcept;
    static void scale (Stage stage, States& states, double factor) noexcept;
    static bool holdsGain (Stage stage, const States& states) noexcept;

    std::array<bool, numStages> wasOn {};
    std::array<int, numStages> stepsLeft {};
    int releaseSteps = 1;
};
