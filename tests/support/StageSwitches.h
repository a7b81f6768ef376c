#pragma once

#include "support/ControlJumps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// Stages switched on or off while audio plays. Every run plays the same signal and changes its settings at 0.2 s and
// at 1 s; the switched run turns the stage at 1 s, and is judged against two twins that do not: one that left the
// stage off at 0.2 s, one that kept it on. All three take the same level change at 0.2 s, if any. In the 300 ms from
// 1 s on, the switched run never peaks more than 1 dB above the louder twin, and its largest change from one sample
// to the next is at most 3 times the larger of the twins'.
namespace stage_switches
{
using control_jumps::allowedLiftDecibels;
using control_jumps::blockSize;
using control_jumps::Settings;

enum class Signal
{
    sine,
    square,
    noise
};

// The stage in each of the three spans: before 0.2 s, to 1 s, after.
enum class Course
{
    // On, off at 0.2 s, back on at 1 s.
    backOn,
    // On, then off at 1 s.
    offLater,
    // The twins.
    offAtTheFirstChange,
    onAllAlong
};

struct SwitchCase
{
    std::string name;
    double rate;
    Signal signal;
    double frequency = 0.0;
    // Settings of every run, the stage's design and the oversampling factor among them.
    Settings common;
    Settings stageOn, stageOff;
    // The level settings before and from 0.2 s on.
    Settings levelBefore, levelAfter;
    Course course = Course::backOn;
};

inline void PrintTo (const SwitchCase& switchCase, std::ostream* stream)
{
    *stream << switchCase.name;
}

constexpr double firstChangeSeconds = 0.2;
constexpr double switchSeconds = 1.0;
constexpr double allowedStepRatio = 3.0;

inline int totalBlocks (double rate)
{
    return control_jumps::firstBlockAt (switchSeconds + control_jumps::windowSeconds, rate);
}

// The main channels of the whole run; the side chain (channels 2 and 3) is silent. Sines and squares peak at 0.5
// (-6 dBFS) in both channels, noise at 0.5 independently in each.
inline juce::AudioBuffer<float> makeSignal (const SwitchCase& switchCase)
{
    juce::AudioBuffer<float> input (4, totalBlocks (switchCase.rate) * blockSize);
    input.clear();

    for (int channel = 0; channel < 2; ++channel)
    {
        juce::Random random (91 + channel);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double phase = 2.0 * 3.14159265358979323846 * switchCase.frequency * i / switchCase.rate;
            const double value = switchCase.signal == Signal::sine     ? std::sin (phase)
                               : switchCase.signal == Signal::square ? (std::sin (phase) >= 0.0 ? 1.0 : -1.0)
                                                                     : 2.0 * random.nextFloat() - 1.0;
            input.setSample (channel, i, 0.5f * (float) value);
        }
    }

    return input;
}

inline bool stageIsOn (Course course, int span)
{
    switch (course)
    {
        case Course::backOn: return span != 1;
        case Course::offLater: return span != 2;
        case Course::offAtTheFirstChange: return span == 0;
        case Course::onAllAlong: return true;
    }

    return true;
}

struct Measure
{
    float peak = 0.0f;
    float largestStep = 0.0f;
};

// Plays the case's signal through `player` with the stage following `course`, and measures the main bus in the
// window from the switch on. The player offers prepare (rate, block size), set (settings) and process (block).
template <typename Player>
Measure measureRun (Player& player, const juce::AudioBuffer<float>& input, const SwitchCase& switchCase, Course course)
{
    const auto settingsOf = [&switchCase, course] (int span)
    {
        auto settings = switchCase.common;
        const auto& stage = stageIsOn (course, span) ? switchCase.stageOn : switchCase.stageOff;
        const auto& level = span == 0 ? switchCase.levelBefore : switchCase.levelAfter;
        settings.insert (settings.end(), stage.begin(), stage.end());
        settings.insert (settings.end(), level.begin(), level.end());
        return settings;
    };

    player.set (settingsOf (0));
    player.prepare (switchCase.rate, blockSize);

    const int changeBlock = control_jumps::firstBlockAt (firstChangeSeconds, switchCase.rate);
    const int switchBlock = control_jumps::firstBlockAt (switchSeconds, switchCase.rate);
    juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
    std::array<float, 2> previous {};
    Measure measure;

    for (int index = 0; index < totalBlocks (switchCase.rate); ++index)
    {
        if (index == changeBlock)
            player.set (settingsOf (1));
        if (index == switchBlock)
            player.set (settingsOf (2));

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, input, channel, index * blockSize, blockSize);

        player.process (block);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = block.getSample (channel, i);

                if (index >= switchBlock)
                {
                    measure.peak = std::max (measure.peak, std::abs (sample));
                    measure.largestStep = std::max (measure.largestStep, std::abs (sample - previous[(size_t) channel]));
                }

                previous[(size_t) channel] = sample;
            }
        }
    }

    return measure;
}

struct Verdict
{
    // The switched run's peak over the louder twin's, in dB; its largest step over the larger of the twins'.
    double liftDecibels = 0.0;
    double stepRatio = 0.0;
};

template <typename MakePlayer>
Verdict judgeSwitch (MakePlayer&& makePlayer, const SwitchCase& switchCase)
{
    const auto input = makeSignal (switchCase);
    std::array<Measure, 3> measures;
    const Course courses[] = { switchCase.course, Course::offAtTheFirstChange, Course::onAllAlong };

    for (size_t run = 0; run < measures.size(); ++run)
    {
        auto player = makePlayer();
        measures[run] = measureRun (*player, input, switchCase, courses[run]);
    }

    const float twinPeak = std::max ({ measures[1].peak, measures[2].peak, control_jumps::silencePeak });
    const float twinStep = std::max ({ measures[1].largestStep, measures[2].largestStep, control_jumps::silencePeak });
    return { 20.0 * std::log10 (std::max (measures[0].peak, control_jumps::silencePeak) / twinPeak),
             (double) measures[0].largestStep / twinStep };
}

inline std::vector<SwitchCase> makeSwitchCases()
{
    const Settings linearChain { { "lofimode", 0.0f }, { "comp", 0.0f }, { "upward", 0.0f },
                                 { "autosub", 0.0f }, { "mask", 0.0f },  { "dither", 2.0f } };
    const auto linear = [&linearChain] (int factor, Settings stage)
    {
        auto settings = linearChain;
        settings.push_back ({ "oversample", (float) factor });
        settings.insert (settings.end(), stage.begin(), stage.end());
        return settings;
    };

    const Settings phase360At20 { { "afreq", 20.0f }, { "ashift", 2.0f } };
    const Settings phase180At20 { { "afreq", 20.0f }, { "ashift", 1.0f } };
    const Settings phaseOn { { "aphase", 1.0f } }, phaseOff { { "aphase", 0.0f } };
    const Settings lowCut30 { { "lowcut", 3.0f } }, lowCut10 { { "lowcut", 1.0f } }, lowCutOff { { "lowcut", 0.0f } };
    const Settings loudOn { { "loud", 1.0f } }, loudOff { { "loud", 0.0f } };
    const Settings allOn { { "aphase", 1.0f }, { "lowcut", 3.0f }, { "loud", 1.0f } };
    const Settings allOff { { "aphase", 0.0f }, { "lowcut", 0.0f }, { "loud", 0.0f } };
    const Settings outputLoud { { "output", 12.0f } }, outputQuiet { { "output", -30.0f } };
    const Settings inputLoud { { "input", 12.0f } }, inputQuiet { { "input", -30.0f } };

    return {
        // Back on after "output" fell while the stage was off: it must not replay the louder past.
        { "PhaseBackOnAfterOutputFell", 48000.0, Signal::sine, 30.0, linear (1, phase360At20), phaseOn, phaseOff, outputLoud, outputQuiet },
        { "LowCutBackOnAfterOutputFell", 48000.0, Signal::sine, 30.0, linear (1, {}), lowCut30, lowCutOff, outputLoud, outputQuiet },
        { "LoudBackOnAfterOutputFell", 48000.0, Signal::sine, 30.0, linear (2, {}), loudOn, loudOff, outputLoud, outputQuiet },
        { "AllThreeBackOnAfterOutputFell", 48000.0, Signal::sine, 30.0, linear (1, phase360At20), allOn, allOff, outputLoud, outputQuiet },
        { "PhaseBackOnAfterInputFellOnNoise", 44100.0, Signal::noise, 0.0, linear (2, phase180At20), phaseOn, phaseOff, inputLoud, inputQuiet },
        { "LoudBackOnAfterInputFellOnNoise", 44100.0, Signal::noise, 0.0, linear (2, {}), loudOn, loudOff, inputLoud, inputQuiet },
        { "LowCutBackOnAfterOutputFellOnASquare", 192000.0, Signal::square, 55.0, linear (0, {}), lowCut10, lowCutOff, outputLoud, outputQuiet },
        { "PhaseBackOnAfterOutputFellOnASquare", 192000.0, Signal::square, 55.0, linear (0, phase360At20), phaseOn, phaseOff, outputLoud, outputQuiet },
        { "LoudBackOnAfterOutputFellAt96kHz", 96000.0, Signal::sine, 100.0, linear (1, {}), loudOn, loudOff, outputLoud, outputQuiet },

        // Switched at a steady level: the crossover must neither lift nor step.
        { "PhaseBackOnAtASteadyLevel", 44100.0, Signal::sine, 30.0, linear (2, phase180At20), phaseOn, phaseOff },
        { "PhaseOff", 96000.0, Signal::sine, 100.0, linear (0, phase180At20), phaseOn, phaseOff, {}, {}, Course::offLater },
        { "LowCutOff", 44100.0, Signal::sine, 30.0, linear (1, {}), lowCut30, lowCutOff, {}, {}, Course::offLater },
        { "LowCutBackOn", 44100.0, Signal::sine, 20.0, linear (2, {}), lowCut10, lowCutOff },
        { "LoudBackOn", 44100.0, Signal::sine, 30.0, linear (1, {}), loudOn, loudOff },
        { "LoudOff", 44100.0, Signal::sine, 30.0, linear (2, {}), loudOn, loudOff, {}, {}, Course::offLater },
        { "AllThreeOffOnNoise", 48000.0, Signal::noise, 0.0, linear (1, phase360At20), allOn, allOff, {}, {}, Course::offLater },

        // AUTOMATIC SUB at its defaults, where it cuts a low sine by 9 dB.
        { "AutomaticSubOffAt4X", 44100.0, Signal::sine, 30.0, { { "oversample", 1.0f } }, { { "autosub", 1.0f } }, { { "autosub", 0.0f } },
          {}, {}, Course::offLater },
        { "AutomaticSubOffAt16X", 44100.0, Signal::sine, 30.0, { { "oversample", 2.0f } }, { { "autosub", 1.0f } }, { { "autosub", 0.0f } },
          {}, {}, Course::offLater },
        { "AutomaticSubBackOnAt4X", 48000.0, Signal::sine, 30.0, { { "oversample", 1.0f } }, { { "autosub", 1.0f } }, { { "autosub", 0.0f } } },

        // MASK cuts the sine's band by 2 dB, 40 dB louder than the next band, and lifts that one; UPWARD lifts the
        // bands after the input fell, for as long as their 2 s levels remember it.
        { "MaskOff", 44100.0, Signal::sine, 30.0, { { "oversample", 1.0f }, { "autosub", 0.0f }, { "comp", 0.0f }, { "xo1", 7.0f } }, { { "mask", 1.0f } }, { { "mask", 0.0f } },
          {}, {}, Course::offLater },
        { "UpwardToZeroAfterInputFell", 44100.0, Signal::sine, 30.0, { { "oversample", 0.0f }, { "autosub", 0.0f } }, { { "upward", 100.0f } },
          { { "upward", 0.0f } }, inputLoud, inputQuiet, Course::offLater },
    };
}
} // namespace stage_switches
