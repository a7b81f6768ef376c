#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Controls that jump while audio plays, as a preset change, stepped automation or one click on a selector sends
// them. The output may pass from the old sound to the new one, but in the 300 ms after the jump it never peaks more
// than 1 dB above the louder of two twins fed the same noise: one kept at the old settings (or bypassed, when the
// jump is leaving bypass), one started with the new.
namespace control_jumps
{
using Settings = std::vector<std::pair<const char*, float>>;

enum class Transport
{
    // The settings jump between two blocks.
    playing,
    // They change while the host bypasses the plug-in; the window starts as it processes again.
    leavingBypass,
    // They change while the host's transport stands; it resets the plug-in before it plays again.
    afterReset
};

struct Jump
{
    std::string name;
    double rate;
    // Values in the parameters' own units, a choice by its index.
    Settings before, after;
    Transport transport = Transport::playing;
};

constexpr int blockSize = 512;
constexpr double secondsBefore = 0.5;
constexpr double bypassSeconds = 0.1;
constexpr double windowSeconds = 0.3;
constexpr double allowedLiftDecibels = 1.0;
// Peaks below -100 dBFS count as silence.
constexpr float silencePeak = 1.0e-5f;

inline void PrintTo (const Jump& jump, std::ostream* stream)
{
    *stream << jump.name;
}

inline int firstBlockAt (double seconds, double rate)
{
    return (int) std::ceil (seconds * rate / blockSize);
}

// Where the window after the jump starts, in blocks.
inline int windowStartBlock (const Jump& jump)
{
    return firstBlockAt (secondsBefore + (jump.transport == Transport::leavingBypass ? bypassSeconds : 0.0), jump.rate);
}

inline int totalBlocks (const Jump& jump)
{
    return windowStartBlock (jump) + firstBlockAt (windowSeconds, jump.rate);
}

// Independent noise peaking at 0.5 in each main channel; the side chain (channels 2 and 3) is silent.
inline juce::AudioBuffer<float> makeNoise (const Jump& jump)
{
    juce::AudioBuffer<float> input (4, totalBlocks (jump) * blockSize);
    input.clear();

    for (int channel = 0; channel < 2; ++channel)
    {
        juce::Random random (71 + channel);
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
    }

    return input;
}

enum class Run
{
    jumped,
    keptBefore,
    startedAfter
};

// Plays `input` through `player` and returns the largest main-bus sample of the window after the jump. The player
// offers prepare (rate, block size), set (settings), process (block), processBypassed (block) and reset().
template <typename Player>
float peakAfterJump (Player& player, const juce::AudioBuffer<float>& input, const Jump& jump, Run run)
{
    const bool bypassedBefore = run == Run::keptBefore && jump.transport == Transport::leavingBypass;
    player.set (run == Run::startedAfter ? jump.after : jump.before);
    player.prepare (jump.rate, blockSize);

    const int jumpBlock = firstBlockAt (secondsBefore, jump.rate);
    const int windowBlock = windowStartBlock (jump);
    juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
    float peak = 0.0f;

    for (int index = 0; index < totalBlocks (jump); ++index)
    {
        if (run == Run::jumped && index == jumpBlock)
        {
            player.set (jump.after);
            if (jump.transport == Transport::afterReset)
                player.reset();
        }

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, input, channel, index * blockSize, blockSize);

        const bool bypassed = bypassedBefore
                           || (run == Run::jumped && jump.transport == Transport::leavingBypass && index >= jumpBlock && index < windowBlock);
        if (bypassed)
            player.processBypassed (block);
        else
            player.process (block);

        if (index >= windowBlock)
            peak = std::max ({ peak, block.getMagnitude (0, 0, blockSize), block.getMagnitude (1, 0, blockSize) });
    }

    return peak;
}

// How far the jumped run's peak stands above the louder twin's, in dB; silence counts as -100 dBFS.
template <typename MakePlayer>
double liftOverLouderTwin (MakePlayer&& makePlayer, const Jump& jump)
{
    const auto input = makeNoise (jump);
    std::array<float, 3> peaks {};

    for (const auto run : { Run::jumped, Run::keptBefore, Run::startedAfter })
    {
        auto player = makePlayer();
        peaks[(size_t) run] = std::max (peakAfterJump (*player, input, jump, run), silencePeak);
    }

    return 20.0 * std::log10 (peaks[0] / std::max (peaks[1], peaks[2]));
}

inline std::vector<Jump> makeJumps()
{
    std::vector<Jump> jumps;
    const char* const shiftNames[] = { "90", "180", "360" };
    const char* const factorNames[] = { "2X", "4X", "16X" };

    // Analog phase on at a factor, with one of its settings jumping.
    const auto addPhaseJump = [&jumps] (std::string name, double rate, int factor, Settings phase, const char* id, float from, float to)
    {
        phase.insert (phase.end(), { { "aphase", 1.0f }, { "oversample", (float) factor } });
        auto before = phase, after = phase;
        before.push_back ({ id, from });
        after.push_back ({ id, to });
        jumps.push_back ({ std::move (name), rate, before, after });
    };

    const std::pair<double, int> shiftRates[] = { { 44100.0, 2 }, { 48000.0, 1 }, { 192000.0, 0 } };
    for (const auto& [rate, factor] : shiftRates)
        for (const float frequency : { 80.0f, 1000.0f })
            for (int from = 0; from < 3; ++from)
                for (int to = 0; to < 3; ++to)
                    if (from != to)
                        addPhaseJump (std::string ("Shift") + shiftNames[from] + "To" + shiftNames[to] + "At"
                                          + std::to_string ((int) frequency) + "HzAt" + std::to_string ((int) rate) + "Hz" + factorNames[factor],
                                      rate, factor, { { "afreq", frequency } }, "ashift", (float) from, (float) to);

    for (const int factor : { 0, 2 })
        for (const int shift : { 1, 2 })
            for (const float from : { 20.0f, 1000.0f, 20000.0f })
                for (const float to : { 20.0f, 1000.0f, 20000.0f })
                    if (from != to)
                        addPhaseJump ("Freq" + std::to_string ((int) from) + "To" + std::to_string ((int) to) + "HzAt" + shiftNames[shift]
                                          + "At44100Hz" + factorNames[factor],
                                      44100.0, factor, { { "ashift", (float) shift } }, "afreq", from, to);

    // UPWARD lifts a band whose level falls far below its 2 s level, as it is meant to after a drop of the input
    // gain; it is off here so that the window shows the ramps alone.
    struct GainJump
    {
        const char* name;
        float inputBefore, outputBefore, inputAfter, outputAfter;
    };
    const GainJump gainJumps[] = {
        { "InputDownOutputUp", 12.0f, -40.0f, -40.0f, 12.0f },
        { "InputUpOutputDown", -40.0f, 12.0f, 12.0f, -40.0f },
        { "InputUpFromTheFloor", -60.0f, 0.0f, 4.2f, -42.0f },
        { "InputDownToTheFloor", 4.2f, -42.0f, -60.0f, 0.0f },
        { "OutputUpFromTheFloor", 0.0f, -60.0f, -12.0f, 6.0f },
        { "OutputDownToTheFloor", -12.0f, 6.0f, 0.0f, -60.0f },
    };
    for (const auto& gains : gainJumps)
        jumps.push_back ({ gains.name, 48000.0,
                           { { "upward", 0.0f }, { "input", gains.inputBefore }, { "output", gains.outputBefore } },
                           { { "upward", 0.0f }, { "input", gains.inputAfter }, { "output", gains.outputAfter } } });

    const Settings quietMix { { "input", 12.0f }, { "output", -4.0f }, { "mix", 40.0f } };
    const Settings loudMix { { "input", -35.0f }, { "output", 12.0f }, { "mix", 100.0f } };
    for (const auto transport : { Transport::leavingBypass, Transport::afterReset })
    {
        const std::string when = transport == Transport::leavingBypass ? "LeavingBypass" : "AfterReset";
        jumps.push_back ({ "GainsAndMixMoved" + when, 48000.0, quietMix, loudMix, transport });
        jumps.push_back ({ "GainsAndMixMovedBack" + when, 48000.0, loudMix, quietMix, transport });
    }

    return jumps;
}
} // namespace control_jumps
