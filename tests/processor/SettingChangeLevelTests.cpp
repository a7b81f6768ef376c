#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// A setting changed while audio plays, as a host sends it in 64-frame blocks at 48 kHz, allocates nothing. The
// output may fall or pass from the old level to the new one, but never rise more than 1 dB above both the level
// the old setting keeps and the level the new one settles at. Both levels come from twins fed the same signal,
// one left at the old setting, one started with the new; levels are compared window by window after the change.
namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlockSize = 64;
constexpr int switchSample = 188 * hostBlockSize;
// Long enough for the slowest make-up rise (three attacks of 100 ms) to end.
constexpr int totalLength = switchSample + (int) (0.36 * hostRate);
constexpr int windowLength = 64;
constexpr double allowedLiftDecibels = 1.0;

enum class Signal
{
    noise,
    tones
};

struct Setting
{
    std::vector<std::pair<const char*, float>> parameters;
    std::uint32_t routing = defaultRoutingMask;
};

struct SettingChange
{
    const char* name;
    Signal signal;
    Setting before;
    Setting after;
    // A factor switch restarts the oversamplers' filters, which may click in the first window; the frame accepts that.
    size_t firstWindow = 0;
};

void PrintTo (const SettingChange& change, std::ostream* stream)
{
    *stream << change.name;
}

// Independent noise of peak 0.5 in each channel, or 110 Hz + 1 kHz, each at 0.25, the same in both.
juce::AudioBuffer<float> makeSignal (Signal signal)
{
    juce::AudioBuffer<float> input (2, totalLength);

    if (signal == Signal::noise)
    {
        fillWithNoise (input, 0, 41, 0.5f);
        fillWithNoise (input, 1, 42, 0.5f);
        return input;
    }

    juce::AudioBuffer<float> high (1, totalLength);
    fillWithSine (high, 0, 1000.0, hostRate, 0.25f);
    for (int channel = 0; channel < 2; ++channel)
    {
        fillWithSine (input, channel, 110.0, hostRate, 0.25f);
        input.addFrom (channel, 0, high, 0, 0, totalLength);
    }
    return input;
}

void apply (VX1Processor& processor, const Setting& setting)
{
    for (const auto& [id, value] : setting.parameters)
        setParameterValue (processor.parameters, id, value);
    processor.routingMask = setting.routing;
}

// Mean power of both channels in each window from the change on, with `first` set before the first block and
// `second` from the change on.
std::vector<double> renderWindowPowers (const juce::AudioBuffer<float>& input, const Setting& first, const Setting& second)
{
    VX1Processor processor;
    apply (processor, first);
    processor.prepareToPlay (hostRate, hostBlockSize);

    juce::AudioBuffer<float> block (4, hostBlockSize);
    juce::MidiBuffer midi;
    std::vector<double> powers;

    for (int start = 0; start + hostBlockSize <= totalLength; start += hostBlockSize)
    {
        if (start == switchSample)
            apply (processor, second);

        block.clear();
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, start, hostBlockSize);
        {
            ScopedAllocationCounter counter;
            processor.processBlock (block, midi);
            EXPECT_EQ (counter.getCount(), 0u) << "block at " << start;
        }

        if (start < switchSample)
            continue;

        for (int window = 0; window < hostBlockSize / windowLength; ++window)
        {
            double sum = 0.0;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = window * windowLength; i < (window + 1) * windowLength; ++i)
                    sum += (double) block.getSample (channel, i) * block.getSample (channel, i);
            powers.push_back (sum / (2 * windowLength));
        }
    }

    return powers;
}

class SettingChangeLevel : public ::testing::TestWithParam<SettingChange>
{
};

TEST_P (SettingChangeLevel, NeverRisesMoreThanADecibelAboveTheOldAndTheSettledNewLevel)
{
    const auto& change = GetParam();
    const auto input = makeSignal (change.signal);
    const auto changed = renderWindowPowers (input, change.before, change.after);
    const auto kept = renderWindowPowers (input, change.before, change.before);
    const auto settled = renderWindowPowers (input, change.after, change.after);

    double worstLift = -100.0;
    size_t worstWindow = change.firstWindow;
    for (size_t window = change.firstWindow; window < changed.size(); ++window)
    {
        constexpr double floor = 1.0e-12;
        const double lift = 10.0 * std::log10 ((changed[window] + floor) / (std::max (kept[window], settled[window]) + floor));
        if (lift > worstLift)
            std::tie (worstLift, worstWindow) = std::pair { lift, window };
    }

    EXPECT_LE (worstLift, allowedLiftDecibels) << "in window " << worstWindow << " after the change";
}

constexpr std::uint32_t compRoutingBits = 0x1F;

const SettingChange changes[] = {
    { "Comp100To0OnNoise", Signal::noise, { { { "comp", 100.0f } } }, { { { "comp", 0.0f } } } },
    { "Comp100To0OnTones", Signal::tones, { { { "comp", 100.0f } } }, { { { "comp", 0.0f } } } },
    { "Comp100To40", Signal::noise, { { { "comp", 100.0f } } }, { { { "comp", 40.0f } } } },
    { "Comp0To100", Signal::noise, { { { "comp", 0.0f } } }, { { { "comp", 100.0f } } } },
    { "Comp0To100WithTheSlowestAttack", Signal::tones, { { { "comp", 0.0f }, { "attack", 100.0f } } },
      { { { "comp", 100.0f }, { "attack", 100.0f } } } },
    { "AutogainOff", Signal::tones, { { { "comp", 100.0f } } }, { { { "comp", 100.0f }, { "autogain", 0.0f } } } },
    { "AutogainOn", Signal::noise, { { { "comp", 100.0f }, { "autogain", 0.0f } } }, { { { "comp", 100.0f }, { "autogain", 1.0f } } } },
    { "CompOutOfEveryBand", Signal::noise, { { { "comp", 100.0f } } }, { { { "comp", 100.0f } }, defaultRoutingMask & ~compRoutingBits } },
    { "CompBackIntoEveryBand", Signal::noise, { { { "comp", 100.0f } }, defaultRoutingMask & ~compRoutingBits }, { { { "comp", 100.0f } } } },
    { "KneeSoftToHard", Signal::noise, { { { "comp", 100.0f }, { "knee", 0.0f } } }, { { { "comp", 100.0f }, { "knee", 1.0f } } } },
    // The SAMPLER's level-dependent drive alone lifts its bands by about 1 dB for 10 ms after any level step.
    { "Dynamic0To100", Signal::noise, { { { "comp", 100.0f }, { "dynamic", 0.0f }, { "lofimode", 0.0f } } },
      { { { "comp", 100.0f }, { "dynamic", 100.0f }, { "lofimode", 0.0f } } } },
    { "Scamount100To0", Signal::noise, { { { "comp", 100.0f } } }, { { { "comp", 100.0f }, { "scamount", 0.0f } } } },
    { "UpwardOff", Signal::noise, { { { "upward", 100.0f } } }, { { { "upward", 0.0f } } } },
    { "AutosubOff", Signal::tones, { {} }, { { { "autosub", 0.0f } } } },
    { "MaskOff", Signal::tones, { { { "mask", 1.0f } } }, { { { "mask", 0.0f } } } },
    { "Mix0To100", Signal::noise, { { { "comp", 100.0f }, { "mix", 0.0f } } }, { { { "comp", 100.0f }, { "mix", 100.0f } } } },
    { "Lofiamt63To0", Signal::noise, { {} }, { { { "lofiamt", 0.0f } } } },
    { "LofimodeSamplerToTape", Signal::noise, { {} }, { { { "lofimode", 2.0f } } } },
    { "StereoToDual", Signal::noise, { { { "comp", 100.0f }, { "stereo", 0.0f } } }, { { { "comp", 100.0f }, { "stereo", 1.0f } } } },
    { "DualToMidSide", Signal::tones, { { { "comp", 100.0f } } }, { { { "comp", 100.0f }, { "stereo", 2.0f } } } },
    { "MidSideToDual", Signal::tones, { { { "comp", 100.0f }, { "stereo", 2.0f } } }, { { { "comp", 100.0f }, { "stereo", 1.0f } } } },
    { "Oversample4XTo16X", Signal::noise, { { { "comp", 100.0f } } }, { { { "comp", 100.0f }, { "oversample", 2.0f } } }, 1 },
    { "Oversample4XTo2X", Signal::tones, { { { "comp", 100.0f } } }, { { { "comp", 100.0f }, { "oversample", 0.0f } } }, 1 },
};

INSTANTIATE_TEST_SUITE_P (Processor, SettingChangeLevel, ::testing::ValuesIn (changes),
                          [] (const ::testing::TestParamInfo<SettingChange>& info) { return std::string (info.param.name); });
} // namespace
