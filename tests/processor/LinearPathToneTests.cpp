#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/ProcessInBlocks.h"
#include "support/ToneFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float amplitude = 0.5f; // -6 dBFS

// Seconds. The tone fades in and out smoothly, so that the slow modes of the DC blocker and the low cut
// (5 to 30 Hz) hardly ring. A 40 Hz tone still rings them a little: it settles longer before its
// measurement, and its tail is looked at later.
struct Timeline
{
    double tone, measureStart, measureEnd, tailStart, end;
};

constexpr double fadeTime = 0.1;
constexpr Timeline timelines[] { { 40.0, 0.35, 0.45, 0.85, 0.9 }, { 1000.0, 0.15, 0.25, 0.4, 0.45 } };

struct HostRate
{
    double rate;
    std::vector<int> oversampleChoices;
    // At the ends of the host rates only stability is held, at the factor that puts the poles nearest
    // to z = 1 (the highest rate) or farthest from it (the lowest).
    bool measured;
};

const HostRate hostRates[] { { 44100.0, { 0, 1, 2 }, true }, { 48000.0, { 0, 1, 2 }, true }, { 96000.0, { 0, 1, 2 }, true },
                             { 192000.0, { 0, 1, 2 }, true }, { 8000.0, { 0 }, false },         { 384000.0, { 2 }, false } };

// Every gain is held against the one at 48 kHz 2X, within half the spread allowed across rates and factors.
constexpr double referenceRate = 48000.0;
constexpr int referenceOversampleChoice = 0;
constexpr double allowedGainSpreadDecibels = 0.05;

using Parameters = std::vector<std::pair<const char*, float>>;

struct Setting
{
    std::string name;
    Parameters parameters;
    // LOUD's drive gives a 40 Hz tone harmonics far beyond those fitted, so there it is held to its gain only.
    bool residualAt40Hz = true;
};

struct SettingGroup
{
    std::string name;
    std::vector<Setting> settings;
};

// One group of settings at one host rate: each case a process of its own, so they run side by side.
struct LinearPathCase
{
    SettingGroup group;
    HostRate hostRate;
};

void PrintTo (const LinearPathCase& linearPathCase, std::ostream* stream)
{
    *stream << linearPathCase.group.name << " at " << linearPathCase.hostRate.rate << " Hz";
}

std::vector<SettingGroup> makeGroups()
{
    std::vector<SettingGroup> groups { { "PlainMidSideAndLoud",
                                         { { "plain", {} }, { "mid/side", { { "stereo", 2.0f } } }, { "LOUD", { { "loud", 1.0f } }, false } } } };

    for (const int shift : { 0, 1, 2 })
    {
        const std::string degrees = std::to_string (90 * (1 << shift));
        groups.push_back ({ "AnalogPhase" + degrees, {} });
        for (const float afreq : { 20.0f, 80.0f, 1000.0f })
            groups.back().settings.push_back ({ "analog phase " + degrees + " at " + std::to_string ((int) afreq) + " Hz",
                                                { { "aphase", 1.0f }, { "ashift", (float) shift }, { "afreq", afreq } } });
    }

    groups.push_back ({ "LowCut", {} });
    for (const int cut : { 1, 2, 3 })
        groups.back().settings.push_back ({ "low cut " + std::to_string (10 * cut), { { "lowcut", (float) cut } } });
    return groups;
}

std::vector<LinearPathCase> makeCases()
{
    std::vector<LinearPathCase> cases;
    for (const auto& group : makeGroups())
        for (const auto& hostRate : hostRates)
            cases.push_back ({ group, hostRate });
    return cases;
}

double smoothStep (double x)
{
    x = std::clamp (x, 0.0, 1.0);
    return x * x * x * (10.0 - 15.0 * x + 6.0 * x * x);
}

// Left a sine, right the same tone a third of a turn on, so that mid and side both carry it.
juce::AudioBuffer<float> makeProgramme (const Timeline& timeline, double rate)
{
    const double toneEnd = timeline.measureEnd + fadeTime;
    juce::AudioBuffer<float> programme (2, (int) (timeline.end * rate));
    programme.clear();
    for (int i = 0; i < (int) (toneEnd * rate); ++i)
    {
        const double t = i / rate;
        const double fade = smoothStep (std::min (t, toneEnd - t) / fadeTime);
        for (int channel = 0; channel < 2; ++channel)
            programme.setSample (channel, i,
                                 (float) (fade * amplitude * std::sin (2.0 * pi * timeline.tone * t + channel * 2.0 * pi / 3.0)));
    }
    return programme;
}

// Every parameter back at its default, then the chain made linear but for LOUD's drive: no band module,
// lo-fi, inter-band stage, make-up gain or dither.
void prepareLinearChain (VX1Processor& processor, const Setting& setting, double rate, int oversample)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    processor.routingMask = 0;
    for (const auto& [id, value] : Parameters { { "lofimode", 0.0f }, { "autosub", 0.0f }, { "upward", 0.0f }, { "autogain", 0.0f },
                                                { "dither", 2.0f }, { "oversample", (float) oversample } })
        setParameterValue (processor.parameters, id, value);
    for (const auto& [id, value] : setting.parameters)
        setParameterValue (processor.parameters, id, value);
    processor.prepareToPlay (rate, 512);
}

struct Measurement
{
    std::array<double, 2> residualDecibels, gainDecibels;
    float tailPeak = 0.0f;
};

Measurement measure (VX1Processor& processor, const Timeline& timeline, double rate)
{
    const auto output = processInBlocks (processor, makeProgramme (timeline, rate), { 512, 100, 512, 37 });
    const int first = (int) (timeline.measureStart * rate), count = (int) (timeline.measureEnd * rate) - first;
    const int tailFirst = (int) (timeline.tailStart * rate);

    Measurement m;
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto fit = fitTone (output.getReadPointer (channel, first), count, timeline.tone, rate, 8);
        m.residualDecibels[(size_t) channel] = 20.0 * std::log10 (fit.residualRms + 1.0e-30);
        m.gainDecibels[(size_t) channel] = 20.0 * std::log10 (fit.amplitude / amplitude);
        m.tailPeak = std::max (m.tailPeak, output.getMagnitude (channel, tailFirst, output.getNumSamples() - tailFirst));
    }
    return m;
}

class LinearPath : public ::testing::TestWithParam<LinearPathCase> {};
} // namespace

// The measurement itself: harmonics are fitted away, an offset is not.
TEST (ToneFit, TakesTheToneAndItsHarmonicsAndLeavesAnOffset)
{
    constexpr double rate = 48000.0, tone = 40.0;
    std::vector<float> samples (4800);
    for (size_t n = 0; n < samples.size(); ++n)
    {
        const double phase = 2.0 * pi * tone * (double) n / rate;
        samples[n] = (float) (0.3 * std::sin (phase + 0.5) + 0.01 * std::cos (3.0 * phase) + 0.002 * std::sin (8.0 * phase) + 1.0e-4);
    }

    const auto fit = fitTone (samples.data(), (int) samples.size(), tone, rate, 8);
    EXPECT_NEAR (fit.amplitude, 0.3, 1.0e-7);
    EXPECT_NEAR (fit.residualRms, 1.0e-4, 1.0e-6);
}

// A -6 dBFS tone at 40 Hz and 1 kHz leaves no more than -120 dBFS beside itself and its harmonics,
// comes out at one gain (within 0.05 dB) at every rate and factor, and leaves silence once it stops.
TEST_P (LinearPath, ToneComesOutCleanAtOneGainAndDiesAwayAtEveryRateAndFactor)
{
    const auto& [group, hostRate] = GetParam();
    VX1Processor processor;

    for (const auto& setting : group.settings)
    {
        for (const auto& timeline : timelines)
        {
            prepareLinearChain (processor, setting, referenceRate, referenceOversampleChoice);
            const auto reference = measure (processor, timeline, referenceRate);
            const bool residualHeld = timeline.tone != 40.0 || setting.residualAt40Hz;

            for (const int oversample : hostRate.oversampleChoices)
            {
                prepareLinearChain (processor, setting, hostRate.rate, oversample);
                const auto m = measure (processor, timeline, hostRate.rate);
                const std::string where = setting.name + ", " + std::to_string ((int) timeline.tone) + " Hz tone, "
                                        + std::to_string ((int) hostRate.rate) + " Hz, "
                                        + std::to_string (oversamplingFactor ((size_t) oversample)) + "X";
                EXPECT_LT (m.tailPeak, 1.0e-6f) << where;

                if (! hostRate.measured)
                    continue;

                for (size_t channel = 0; channel < 2; ++channel)
                {
                    if (residualHeld)
                    {
                        EXPECT_LT (m.residualDecibels[channel], -120.0) << where << ", channel " << channel;
                    }
                    EXPECT_NEAR (m.gainDecibels[channel], reference.gainDecibels[channel], allowedGainSpreadDecibels / 2)
                        << where << ", channel " << channel << ", against " << (int) referenceRate << " Hz 2X";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Processor, LinearPath, ::testing::ValuesIn (makeCases()), [] (const auto& testCase)
                          { return testCase.param.group.name + "_" + std::to_string ((int) testCase.param.hostRate.rate) + "Hz"; });
