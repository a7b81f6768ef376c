/*
 * Highway compiles LoudDrives once per SIMD target by re-including this file, and the code under
 * HWY_ONCE is built a single time. LOUD's filters are designed here, and the per-chunk output
 * settings are prepared here, with switched stages restarting from rest. prepareOutputChunk must
 * run before processOutputStage, and the output gains must be stepped before the stage runs. The
 * output stage works in passes of rowsPerPass samples. For each sample it mixes the five bands
 * with the dry signal, adds the lo-fi return and converts mid/side back to left/right. It then
 * applies LOUD, the DC blocker, the analog phase shifters and the low cut, with each switch
 * crossfading while it settles.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/OutputStage.cpp"
#include <hwy/foreach_target.h>

#include "processor/LaneMath-inl.h"

#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
// LOUD's drive of its side input s, 0.3 tanh (3 s) + 1.5 |s|, for `count` samples padded to
// whole vectors, in place.
void LoudDrives (float* samples, int count)
{
    const hn::ScalableTag<float> d;
    const auto three = hn::Set (d, 3.0f), tanhShare = hn::Set (d, 0.3f), linearShare = hn::Set (d, 1.5f);

    // The loop runs to the next whole multiple of the lane count, so the buffer must hold that
    // many floats. The drives rows hold rowsPerPass floats.
    for (int i = 0; i < count; i += (int) hn::Lanes (d))
    {
        const auto s = hn::Load (d, samples + i);
        // For example, s = 0.5 gives 0.3 x tanh(1.5) + 0.75, which is about 1.0215.
        hn::Store (hn::Add (hn::Mul (tanhShare, tanh (d, hn::Mul (three, s))), hn::Mul (linearShare, hn::Abs (s))), d, samples + i);
    }
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vx1
{
// This builds the per-target table that HWY_DYNAMIC_DISPATCH uses to pick the best available
// implementation at run time.
HWY_EXPORT (LoudDrives);
}

#include "processor/OutputFilterDesigns.h"
#include "processor/VX1Processor.h"

#include <cmath>

namespace
{
// The slowest of LOUD's filters, the 90 Hz shelf, decays with a time constant of 2.6 ms: started from rest, LOUD is
// within 0.05 % of one that always ran after 20 ms.
constexpr double loudSettleSeconds = 0.02;

// The low cut's one-pole high-pass started from rest is within 0.2 % (e^-2pi) of one that always ran after a period
// of its corner.
int lowCutSettleSteps (int choice, double rate) noexcept
{
    // Choice c puts the corner at 10c Hz, and one period of that corner is rate / (10c) steps. For
    // example, choice 3 at 88200 Hz gives 2940 steps.
    return choice > 0 ? (int) std::ceil (rate / (10.0 * choice)) : 0;
}
} // namespace

// Both channels get the same peak and shelf coefficients. The 160 Hz band-pass, at Q 0.9, starts
// with cleared states.
void VX1Processor::designLoudFilters()
{
    const auto peak = designLoudPeak (oversampledRate);
    const auto shelf = designLoudShelf (oversampledRate);
    loudPeak = { peak, peak };
    loudShelf = { shelf, shelf };
    loudBandPassStates = {};
    computeSvfCoefficients (loudBandPass, oversampledRate, 160.0, 0.9);
}

void VX1Processor::clearLoudStates()
{
    for (auto* section : { &loudPeak[0], &loudPeak[1], &loudShelf[0], &loudShelf[1] })
        section->clearState();

    loudBandPassStates = {};
}

OutputSettings VX1Processor::prepareOutputChunk()
{
    OutputSettings settings;
    settings.autoSub = readSwitch (parameterPointers.autosub->load(), autosubParameter);
    settings.mask = readSwitch (parameterPointers.mask->load(), maskParameter);
    settings.upward = parameterPointers.upward->load() / 100.0f;

    // A stage switched on starts from rest, so it never plays what it held before it was switched off.
    const bool loudOn = readSwitch (parameterPointers.loud->load(), loudParameter);
    // When the switch reports that the stage restarts, LOUD's filters are cleared. This keeps them
    // from replaying the state they held when the switch was turned off.
    if (loudSwitch.prepareChunk (loudOn, (int) std::ceil (loudSettleSeconds * oversampledRate)))
        clearLoudStates();
    settings.loud = loudSwitch.isRunning();

    const float afreq = parameterPointers.afreq->load();
    const bool phaseOn = readSwitch (parameterPointers.aphase->load(), aphaseParameter);
    if (phaseSwitch.prepareChunk (phaseOn, PhaseShifters::settleSteps (afreq, oversampledRate)))
        phaseShifters.clear();
    settings.analogPhase = phaseSwitch.isRunning();
    if (settings.analogPhase)
        phaseShifters.prepareChunk (afreq, readChoice (parameterPointers.ashift->load(), ashiftParameter), oversampledRate);

    const int lowCutChoice = readChoice (parameterPointers.lowcut->load(), lowcutParameter);
    if (lowCutSwitch.prepareChunk (lowCutChoice > 0, lowCutSettleSteps (lowCutChoice, oversampledRate)))
        lowCutStates = {};
    // The last nonzero choice is kept, so a low cut that is still fading out after being set to
    // off keeps its corner.
    if (lowCutChoice > 0)
        lowCutRunningChoice = lowCutChoice;
    settings.lowCut = lowCutSwitch.isRunning();

    const float fs = (float) oversampledRate;
    // The coefficient is exp(-2π x 10c / fs). For example, choice 3 at 88200 Hz gives about
    // 0.99786.
    settings.lowCutCoefficient = std::exp (-(10.0f * (float) lowCutRunningChoice) * 6.2831855f / fs);
    // 31.415928 is 2π x 5, which puts the DC blocker's corner at 5 Hz.
    settings.dcBlockerCoefficient = std::exp (-31.415928f / fs);
    return settings;
}

const float* VX1Processor::stepOutputGains (int numSamples)
{
    float* gains = outputGainBuffer.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
        gains[i] = outputGainSmoother.getNextValue();

    return gains;
}

void VX1Processor::processOutputStage (juce::dsp::AudioBlock<float>& mainBlock, const OutputSettings& settings,
                                       StereoMode stereoMode, bool lofiReturnRan, const float* outputGains, int numSamples)
{
    using namespace vx1;
    const int numChannels = std::min ((int) mainBlock.getNumChannels(), 2);
    const bool midSide = stereoMode == StereoMode::MidSide;
    const float* const* bands = bandBuffer.getArrayOfReadPointers();
    const float* const* dry = dryBuffer.getArrayOfReadPointers();
    const float* const* lofiReturn = lofiReturnBuffer.getArrayOfReadPointers();
    // For a mono block, both pointers go to channel 0. Both y values are still computed, but only
    // channel 0 is written.
    const std::array<float*, 2> outputs { mainBlock.getChannelPointer (0), mainBlock.getChannelPointer ((size_t) numChannels - 1) };
    // LOUD's driven side input of each channel for one pass, padded to whole vectors.
    alignas (64) std::array<std::array<float, rowsPerPass>, 2> drives {};

    for (int first = 0; first < numSamples; first += rowsPerPass)
    {
        const int count = std::min (rowsPerPass, numSamples - first);

        if (settings.loud)
        {
            for (int c = 0; c < 2; ++c)
            {
                // The side input is band 0 in left/right terms, after the inter-band stages.
                for (int i = 0; i < count; ++i)
                {
                    const int index = first + i;
                    // In mid/side mode, band 0 holds mid and band 1 holds side, so left is M + S
                    // and right is M - S.
                    drives[(size_t) c][(size_t) i] = ! midSide ? bands[c][index]
                                                   : c == 0    ? bands[0][index] + bands[1][index]
                                                               : bands[0][index] - bands[1][index];
                }

                HWY_DYNAMIC_DISPATCH (LoudDrives) (drives[(size_t) c].data(), count);
            }
        }

        for (int i = 0; i < count; ++i)
        {
            const int index = first + i;
            const double outputGain = outputGains[index];
            const float mix = mixSmoother.getNextValue();
            // From here on the samples go through low-frequency recursions, in double like their states.
            std::array<double, 2> y {};

            for (int c = 0; c < 2; ++c)
            {
                // The wet signal sums the five bands of channel c, which sit in lanes 2k + c.
                const float wet = bands[c][index] + bands[2 + c][index] + bands[4 + c][index] + bands[6 + c][index] + bands[8 + c][index];
                y[(size_t) c] = ((1.0f - mix) * dry[c][index] + mix * wet) * outputGain;

                // The lo-fi return took the output gain at its input.
                if (lofiReturnRan)
                    y[(size_t) c] += (double) mix * lofiReturn[c][index];
            }

            // This converts mid/side back to left/right: left is M + S and right is M - S.
            if (midSide)
                y = { y[1] + y[0], y[0] - y[1] };

            if (settings.loud)
            {
                for (int c = 0; c < 2; ++c)
                {
                    auto& states = loudBandPassStates[(size_t) c];
                    // The drive is scaled by the sample's output gain. The band-pass output is
                    // then added to y at a share of 0.35.
                    const double body = processSvf (loudBandPass, states[0], states[1], drives[(size_t) c][(size_t) i] * outputGain).band;
                    const double z = loudPeak[(size_t) c].processSample (loudShelf[(size_t) c].processSample (y[(size_t) c] + 0.35 * body));
                    // The filtered signal is scaled by 0.84. The switch crossfades between the
                    // plain and LOUD signals while it settles.
                    y[(size_t) c] = loudSwitch.blend (y[(size_t) c], 0.84 * z);
                }

                // The switch is advanced once per sample, after both channels, so both channels
                // use the same blend position.
                loudSwitch.endSample();
            }

            for (int c = 0; c < numChannels; ++c)
            {
                auto& dc = dcBlockerStates[(size_t) c];
                // A one-pole DC blocker: the current input minus the previous input, plus the
                // coefficient times the previous output.
                double v = y[(size_t) c] - dc.previousInput + settings.dcBlockerCoefficient * dc.previousOutput;
                dc.previousInput = y[(size_t) c];
                dc.previousOutput = v;

                if (settings.analogPhase)
                    v = phaseSwitch.blend (v, phaseShifters.processSample ((size_t) c, v));

                if (settings.lowCut)
                {
                    auto& lowCut = lowCutStates[(size_t) c];
                    // A one-pole high-pass: the coefficient times the sum of the previous output
                    // and the input difference.
                    const double w = settings.lowCutCoefficient * (lowCut.previousOutput + v - lowCut.previousInput);
                    lowCut.previousInput = v;
                    lowCut.previousOutput = w;
                    v = lowCutSwitch.blend (v, w);
                }

                outputs[(size_t) c][index] = (float) v;
            }

            // The phase shifters and their switch are advanced only after all channels have used
            // this sample's values.
            if (settings.analogPhase)
            {
                phaseShifters.endSample();
                phaseSwitch.endSample();
            }

            if (settings.lowCut)
                lowCutSwitch.endSample();
        }
    }
}
#endif
