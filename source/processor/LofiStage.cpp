/*
 * Applies lo-fi colouring to the band lanes chosen by a mask, in passes of samplesPerPass samples.
 * Each pass copies the lanes into zero-padded scratch, follows envelopes and draws hiss in SAMPLER
 * mode, saturates with optional quantising and sample-and-hold, then splits each lane into a wet
 * share and a dry band written back with gain 1. Highway compiles the per-target part for each
 * vector target and HWY_DYNAMIC_DISPATCH picks one at run time. Envelope, hold phase and held
 * value persist in LofiStates across calls. The once-compiled part turns mode and amount into
 * settings and filter shape and rests idle lane states.
 */
#undef HWY_TARGET_INCLUDE
// foreach_target re-includes this file once per enabled target, compiling the part outside
// HWY_ONCE in each target's own HWY_NAMESPACE.
#define HWY_TARGET_INCLUDE "processor/LofiStage.cpp"
#include <hwy/foreach_target.h>

#include "processor/LaneMath-inl.h"
#include "processor/LofiStage.h"

#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
namespace
{
using Tag = hn::ScalableTag<float>;
constexpr int samplesPerPass = rowsPerPass;

// One pass's samples of each lane, padded to whole vectors.
struct alignas (64) LaneSamples
{
    std::array<std::array<float, samplesPerPass>, numBandLanes> lanes {};

    float* operator[] (int lane) noexcept { return lanes[(size_t) lane].data(); }
};

struct LofiPass
{
    // input holds band samples and later the dry share; shaped holds the shaped signal and later
    // the wet share.
    LaneSamples input, envelope, noise, shaped;
    // The set lanes in rising order, numActive of them.
    std::array<int, numBandLanes> active {};
    int numActive = 0;
    // Pass start, real samples in the pass, and that count rounded up to whole vectors.
    int first = 0, count = 0, padded = 0;
};

// The envelope of every lane: coefficient envelopeAttack while |a| rises above it, envelopeRelease
// otherwise; envelope = (1 - c) |a| + c envelope. The lanes run side by side for their chains to overlap.
void followEnvelopes (const LofiSettings& settings, std::array<float, numBandLanes>& envelopes, LofiPass& pass)
{
    // Scalar per sample, as each envelope value depends on the last; only the real count is
    // followed, so padding never moves the envelope.
    for (int i = 0; i < pass.count; ++i)
    {
        for (int index = 0; index < pass.numActive; ++index)
        {
            const int lane = pass.active[(size_t) index];
            float& envelope = envelopes[(size_t) lane];
            const float magnitude = std::abs (pass.input[lane][i]);
            const float coefficient = magnitude > envelope ? settings.envelopeAttack : settings.envelopeRelease;
            envelope = (1.0f - coefficient) * magnitude + coefficient * envelope;
            pass.envelope[lane][i] = envelope;
        }
    }
}

// juce::Random::nextFloat for each lane from its own place in the sequence.
void drawNoise (std::uint64_t* seeds, LofiPass& pass)
{
    for (int i = 0; i < pass.count; ++i)
    {
        for (int index = 0; index < pass.numActive; ++index)
        {
            const int lane = pass.active[(size_t) index];
            auto& seed = seeds[lane];
            // The same step and modulus as advanceRandomSeed; the top 32 of the 48 bits are scaled
            // into the unit range.
            seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
            const float value = static_cast<float> (static_cast<std::uint32_t> (seed >> 16)) / 4294967296.0f;
            // Float rounding can make the quotient exactly 1.0f; it is pulled just below 1.
            pass.noise[lane][i] = value == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : value;
        }
    }
}

// The crush's sample-and-hold: holdPhase += holdStep; at 1 or more the quantised value is held
// and the phase wraps; y = held + (q - held) (1 - crush).
void holdSteps (const LofiSettings& settings, LofiStates& states, LofiPass& pass)
{
    // Scalar because hold phase and held value carry across samples. Example: with holdStep 0.5
    // the held value is refreshed every second sample, and with crush 1 the output is the held
    // value alone.
    for (int i = 0; i < pass.count; ++i)
    {
        for (int index = 0; index < pass.numActive; ++index)
        {
            const int lane = pass.active[(size_t) index];
            auto& state = states[(size_t) lane / 2][(size_t) lane % 2];
            const float quantised = pass.shaped[lane][i];
            state.holdPhase += settings.holdStep;

            if (state.holdPhase >= 1.0f)
            {
                state.heldValue = quantised;
                state.holdPhase -= 1.0f;
            }

            pass.shaped[lane][i] = state.heldValue + (quantised - state.heldValue) * (1.0f - settings.crush);
        }
    }
}

// y = saturateNormalised (x, drive, bias) with x = a in TAPE mode and
// x = ((0.1 levelDrive + 1) / (levelDrive envelope + 1)) a in SAMPLER mode; with crush,
// y = round (steps y) / steps (halves away from zero), held afterwards.
void shape (Tag d, const LofiSettings& settings, const SaturationConstants& saturation, LofiPass& pass)
{
    const bool sampler = settings.mode == 1;
    const auto drive = hn::Set (d, saturation.drive), bias = hn::Set (d, saturation.bias);
    const auto biasOffset = hn::Set (d, saturation.biasOffset), driveRoot = hn::Set (d, saturation.driveRoot);
    const auto levelDrive = hn::Set (d, settings.levelDrive), unityGain = hn::Set (d, 0.1f * settings.levelDrive + 1.0f);
    const auto one = hn::Set (d, 1.0f), steps = hn::Set (d, settings.steps);

    for (int index = 0; index < pass.numActive; ++index)
    {
        const int lane = pass.active[(size_t) index];

        // Runs over padded, reading the zero-filled tail; values past count are never copied out.
        for (int i = 0; i < pass.padded; i += (int) hn::Lanes (d))
        {
            auto x = hn::Load (d, pass.input[lane] + i);
            if (sampler)
                x = hn::Mul (hn::Div (unityGain, hn::Add (hn::Mul (levelDrive, hn::Load (d, pass.envelope[lane] + i)), one)), x);

            auto y = hn::Div (hn::Sub (tanh (d, hn::Add (hn::Mul (x, drive), bias)), biasOffset), driveRoot);
            // Example: crush 1 gives 2^11 = 2048 steps per unit.
            if (sampler && settings.crush > 0.0f)
                y = hn::Div (roundHalfAwayFromZero (d, hn::Mul (steps, y)), steps);

            hn::Store (y, d, pass.shaped[lane] + i);
        }
    }
}

// The hiss, (r - 0.5) x hiss x (4 envelope + 0.2); then the wet share y x wet replaces y and the
// band keeps (1 - wet) a.
void share (Tag d, const LofiSettings& settings, LofiPass& pass)
{
    // noise is filled only under this same condition, so other modes never read it.
    const bool hisses = settings.mode == 1 && settings.hiss > 0.0f;
    const auto half = hn::Set (d, 0.5f), hiss = hn::Set (d, settings.hiss), four = hn::Set (d, 4.0f), floor = hn::Set (d, 0.2f);
    const auto wet = hn::Set (d, settings.wet), dry = hn::Set (d, 1.0f - settings.wet);

    for (int index = 0; index < pass.numActive; ++index)
    {
        const int lane = pass.active[(size_t) index];

        for (int i = 0; i < pass.padded; i += (int) hn::Lanes (d))
        {
            auto y = hn::Load (d, pass.shaped[lane] + i);
            if (hisses)
            {
                const auto noise = hn::Mul (hn::Sub (hn::Load (d, pass.noise[lane] + i), half), hiss);
                y = hn::Add (y, hn::Mul (noise, hn::Add (hn::Mul (four, hn::Load (d, pass.envelope[lane] + i)), floor)));
            }

            hn::Store (hn::Mul (y, wet), d, pass.shaped[lane] + i);
            // Example: wet 1 zeroes the dry band, leaving the lane all wet.
            hn::Store (hn::Mul (dry, hn::Load (d, pass.input[lane] + i)), d, pass.input[lane] + i);
        }
    }
}
} // namespace

void ProcessLofiLanes (const LofiSettings& settings, const SaturationConstants& saturation, LaneMask lanes, const LofiLanes& channels,
                       LofiStates& states, std::uint64_t* seeds, int numSamples)
{
    const Tag d;
    const int width = (int) hn::Lanes (d);
    const bool sampler = settings.mode == 1;
    LofiPass pass;
    std::array<float, numBandLanes> envelopes {};

    // Each running lane's envelope is loaded from its state, indexed by lane / 2 and lane % 2.
    for (int lane = 0; lane < numBandLanes; ++lane)
    {
        if ((lanes >> lane) & 1u)
        {
            pass.active[(size_t) pass.numActive++] = lane;
            envelopes[(size_t) lane] = states[(size_t) lane / 2][(size_t) lane % 2].envelope;
        }
    }

    for (pass.first = 0; pass.first < numSamples; pass.first += samplesPerPass)
    {
        pass.count = std::min (samplesPerPass, numSamples - pass.first);
        // Example: count 13, width 8 gives 16.
        pass.padded = (pass.count + width - 1) / width * width;

        for (int index = 0; index < pass.numActive; ++index)
        {
            const int lane = pass.active[(size_t) index];
            const float* band = channels.band[(size_t) lane] + pass.first;
            std::fill (std::copy (band, band + pass.count, pass.input[lane]), pass.input[lane] + pass.padded, 0.0f);
        }

        if (sampler)
        {
            followEnvelopes (settings, envelopes, pass);
            if (settings.hiss > 0.0f)
                drawNoise (seeds, pass);
        }

        shape (d, settings, saturation, pass);
        // Holds run only when quantising; restIdleLofiStates clears hold state while crush is off.
        if (sampler && settings.crush > 0.0f)
            holdSteps (settings, states, pass);
        share (d, settings, pass);

        for (int index = 0; index < pass.numActive; ++index)
        {
            const int lane = pass.active[(size_t) index];
            std::copy (pass.shaped[lane], pass.shaped[lane] + pass.count, channels.wet[(size_t) lane] + pass.first);
            std::copy (pass.input[lane], pass.input[lane] + pass.count, channels.band[(size_t) lane] + pass.first);
            // Gain is set to 1 for every processed sample.
            std::fill (channels.gain[(size_t) lane] + pass.first, channels.gain[(size_t) lane] + pass.first + pass.count, 1.0f);
        }
    }

    // Envelopes are saved only in SAMPLER mode, the only mode that follows them.
    if (sampler)
        for (int index = 0; index < pass.numActive; ++index)
        {
            const int lane = pass.active[(size_t) index];
            states[(size_t) lane / 2][(size_t) lane % 2].envelope = envelopes[(size_t) lane];
        }
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "processor/VX1Processor.h"

namespace vx1
{
// Builds the per-target table that HWY_DYNAMIC_DISPATCH chooses from.
HWY_EXPORT (ProcessLofiLanes);

// The state of juce::Random's generator (seed' = seed x 0x5deece66d + 11, modulo 2^48) after
// `draws` more draws, by composing the step with itself.
std::uint64_t advanceRandomSeed (std::uint64_t seed, int draws) noexcept
{
    constexpr std::uint64_t mask = 0xffffffffffffULL;
    std::uint64_t multiplier = 0x5deece66dULL, increment = 11, totalMultiplier = 1, totalIncrement = 0;

    // Binary exponentiation of the affine step f(s) = m s + c: each round squares f (m to m², c to
    // c (m + 1)), and each set bit of draws composes the current power into the total. Example:
    // draws 3 applies f, then f², giving f³. Zero draws returns the seed masked.
    for (auto remaining = (std::uint64_t) draws; remaining > 0; remaining >>= 1)
    {
        if (remaining & 1u)
        {
            // Masking each product keeps results exact modulo 2^48, since unsigned wrap-around is
            // modulo 2^64.
            totalMultiplier = (totalMultiplier * multiplier) & mask;
            totalIncrement = (totalIncrement * multiplier + increment) & mask;
        }

        increment = (increment * (multiplier + 1)) & mask;
        multiplier = (multiplier * multiplier) & mask;
    }

    return (seed * totalMultiplier + totalIncrement) & mask;
}
} // namespace vx1

namespace
{
constexpr int samplerMode = 1;
constexpr int tapeMode = 2;

float timeConstantCoefficient (float seconds, float rate) noexcept
{
    // Example: 0.002 s at 88200 Hz is 176.4 samples, giving exp(-1 / 176.4) ≈ 0.9943.
    return std::exp (-1.0f / (seconds * rate));
}
} // namespace

LofiSettings makeLofiSettings (int mode, float amount, float oversampledRate) noexcept
{
    LofiSettings settings;
    // Mode 0 keeps the LofiSettings defaults except wet.
    settings.mode = std::clamp (mode, 0, tapeMode);

    const float a = amount / 100.0f;
    // Example: amount 25 is already fully wet.
    settings.wet = std::min (4.0f * a, 1.0f);

    if (settings.mode == samplerMode)
    {
        // Drive of 10 a dB: amount 100 gives 10 dB, about 3.16.
        settings.drive = std::pow (10.0f, 10.0f * a * 0.05f);
        settings.bias = 0.05f * a;
        settings.levelDrive = 3.0f * a;
        settings.envelopeAttack = timeConstantCoefficient (0.002f, oversampledRate);
        settings.envelopeRelease = timeConstantCoefficient (0.08f, oversampledRate);

        // Float constants on purpose: 55 % must give exactly no crushing.
        const float crush = std::clamp ((a - 0.55f) / 0.45f, 0.0f, 1.0f);
        settings.crush = crush;
        // Crush 0 gives 2^15 steps, crush 1 gives 2^11. At 88200 Hz with crush 0, holdStep is 0.5,
        // one hold per two samples; crush 1 scales that by 0.55.
        settings.steps = std::pow (2.0f, 15.0f - 4.0f * crush);
        // Holds per second are counted against 44.1 kHz so every factor sounds alike.
        settings.holdStep = std::min (std::pow (0.55f, crush) * 44100.0f / oversampledRate, 1.0f);
        // Hiss starts at amount 80 and reaches 0.004 at 100; amount 90 gives 0.002.
        settings.hiss = std::clamp ((a - 0.8f) / 0.2f, 0.0f, 1.0f) * 0.004f;
    }
    else if (settings.mode == tapeMode)
    {
        // TAPE leaves envelope, crush and hiss at their defaults.
        settings.drive = std::pow (10.0f, 18.0f * a * 0.05f);
        settings.bias = 0.15f * a;
    }

    return settings;
}

LofiFilterShape makeLofiFilterShape (int mode, float amount) noexcept
{
    const float a = amount / 100.0f;

    switch (std::clamp (mode, 0, tapeMode))
    {
        // At amount 100: SAMPLER 16000 × 0.28 = 4480 Hz at Q 1.05, TAPE 5000 Hz at Q 1/√2.
        case samplerMode: return { 16000.0f * std::pow (0.28f, a), 0.75f + 0.3f * a };
        case tapeMode: return { 20000.0f * std::pow (0.25f, a), 0.70710677f };
        default: return {};
    }
}

LofiSettings VX1Processor::prepareLofiChunk()
{
    const int mode = readChoice (parameterPointers.lofimode->load(), lofimodeParameter);
    const float amount = parameterPointers.lofiamt->load();
    const auto shape = makeLofiFilterShape (mode, amount);

    // Recomputes only on a mode change or a cutoff move of more than 1 Hz; smaller drifts keep the
    // old coefficients.
    if (mode != lofiFilterMode || std::abs (shape.cutoff - lofiFilterCutoff) > 1.0f)
    {
        lofiFilterMode = mode;
        lofiFilterCutoff = shape.cutoff;
        computeSvfCoefficients (lofiFilter, oversampledRate, shape.cutoff, shape.q);
    }

    return makeLofiSettings (mode, amount, static_cast<float> (oversampledRate));
}

void processLofiLanes (const LofiSettings& settings, LaneMask lanes, const LofiLanes& channels, LofiStates& states,
                       juce::Random& random, int numSamples) noexcept
{
    // Mask bits beyond numBandLanes are dropped.
    lanes &= (1u << numBandLanes) - 1u;
    if (lanes == 0 || numSamples <= 0)
        return;

    // Each lane draws its hiss from where the lanes before it leave the sequence.
    std::array<std::uint64_t, numBandLanes> seeds {};
    // Without hiss the generator is left untouched and the zero seeds go unread.
    if (settings.mode == 1 && settings.hiss > 0.0f)
    {
        auto seed = (std::uint64_t) random.getSeed();
        for (int lane = 0; lane < numBandLanes; ++lane)
        {
            if ((lanes >> lane) & 1u)
            {
                seeds[(size_t) lane] = seed;
                // Each running lane takes numSamples draws, and the next starts there; the
                // generator ends after all of them, as if the lanes drew in turn.
                seed = vx1::advanceRandomSeed (seed, numSamples);
            }
        }
        random.setSeed ((juce::int64) seed);
    }

    using namespace vx1;
    HWY_DYNAMIC_DISPATCH (ProcessLofiLanes) (settings, makeSaturationConstants (settings.drive, settings.bias), lanes, channels, states,
                                             seeds.data(), numSamples);
}

void restIdleLofiStates (LofiStates& states, const LofiSettings& settings, LaneMask running) noexcept
{
    for (int lane = 0; lane < numBandLanes; ++lane)
    {
        auto& state = states[(size_t) lane / 2][(size_t) lane % 2];

        // A lane not running, or not in SAMPLER mode, restarts from a zero state; a running
        // SAMPLER lane without crush keeps its envelope but clears its hold. The negated test also
        // clears on a NaN crush.
        if (settings.mode != samplerMode || ((running >> lane) & 1u) == 0)
            state = {};
        else if (! (settings.crush > 0.0f))
            state.holdPhase = state.heldValue = 0.0f;
    }
}

void VX1Processor::processLofiBands (LofiBandContext& context, LaneMask lanes)
{
    // States are rested even when inactive, with an empty mask resetting every lane.
    restIdleLofiStates (lofiStates, context.settings, context.active ? lanes : 0u);

    if (! context.active)
        return;

    LofiLanes channels;
    for (int band = 0; band < numBands; ++band)
    {
        if ((lanes & bandLanes (band)) == 0)
            continue;

        // A band counts as applied if either lane is set; both channel pointers are filled, but
        // only masked lanes are read.
        context.appliedFlags[(size_t) band] = true;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto lane = (size_t) bandLane (band, channel);
            channels.band[lane] = context.bandChannels[lane];
            channels.wet[lane] = context.wetChannels[lane];
            channels.gain[lane] = context.gainChannels[lane];
        }
    }

    processLofiLanes (context.settings, lanes, channels, lofiStates, lofiRandom, context.numSamples);
}
#endif
