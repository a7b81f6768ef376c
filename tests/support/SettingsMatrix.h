#pragma once

#include "processor/VX1Processor.h"
#include "support/ProcessInBlocks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A matrix of settings that runs every stage of the chain, with a programme that moves the
// compressors through attack, release and silence. Rendering a case is deterministic (no hiss,
// no dither), so two builds of the chain can be compared sample by sample: the end-to-end tests
// hold this build against stored renders, and tools/RenderSettingsMatrix.cpp renders and
// compares the whole matrix.
namespace settings_matrix
{
// How far the output moves when a float upstream moves by one ulp.
enum class Sensitivity
{
    smooth,
    // The SAMPLER crush: a sample a few ulps off may land on the next step.
    quantises
};

struct Case
{
    std::string name;
    double rate = 48000.0;
    std::vector<std::pair<const char*, float>> parameters;
    std::uint32_t routing = defaultRoutingMask;
    std::uint32_t order = defaultModuleOrder;
    bool sidechain = false;
    Sensitivity sensitivity = Sensitivity::smooth;
};

constexpr std::uint32_t everyModuleInEveryBand = 0x1FFFFFF;
// Positions 0 to 4: Comp, Attack, Release, Lofi, Sidechain: Attack and Release shape the gain.
constexpr std::uint32_t compFirst = 0x43210;
// Sidechain, Attack, Release, Comp, Lofi: everything but Lofi shapes the level.
constexpr std::uint32_t compLate = 0x30214;

inline std::vector<Case> makeCases()
{
    using Parameters = std::vector<std::pair<const char*, float>>;
    const Parameters plain { { "lofimode", 0.0f }, { "dither", 2.0f } };
    const auto with = [&plain] (Parameters extra)
    {
        auto all = plain;
        all.insert (all.end(), extra.begin(), extra.end());
        return all;
    };
    const Parameters interBand { { "upward", 100.0f }, { "mask", 1.0f }, { "autosub", 1.0f } };

    std::vector<Case> cases;
    for (int index = 0; index < 3; ++index)
        cases.push_back ({ "defaults-" + std::to_string (1 << oversamplingExponents[(size_t) index]) + "x",
                           48000.0, with ({ { "oversample", (float) index } }) });

    for (auto [name, order] : { std::pair { "default-order", defaultModuleOrder }, { "comp-first", compFirst }, { "comp-late", compLate } })
        cases.push_back ({ std::string ("all-modules-") + name, 48000.0, with ({ { "oversample", 1.0f } }), everyModuleInEveryBand, order });

    for (auto [name, mode] : { std::pair { "stereo", 0.0f }, { "dual", 1.0f }, { "mid-side", 2.0f } })
        cases.push_back ({ std::string ("stereo-mode-") + name, 48000.0, with ({ { "oversample", 0.0f }, { "stereo", mode } }),
                           everyModuleInEveryBand, defaultModuleOrder });

    for (auto [name, order] : { std::pair { "level", compLate }, { "gain", compFirst } })
        cases.push_back ({ std::string ("sidechain-") + name, 48000.0, with ({ { "oversample", 1.0f }, { "scamount", 70.0f } }),
                           everyModuleInEveryBand, order, true });

    cases.push_back ({ "inter-band", 48000.0, with ({ { "oversample", 1.0f } }), everyModuleInEveryBand, defaultModuleOrder });
    cases.back().parameters.insert (cases.back().parameters.end(), interBand.begin(), interBand.end());
    cases.push_back ({ "inter-band-mid-side-16x", 48000.0, with ({ { "oversample", 2.0f }, { "stereo", 2.0f } }), 0x15A5A5A, compLate, true });
    cases.back().parameters.insert (cases.back().parameters.end(), interBand.begin(), interBand.end());

    for (const double rate : { 44100.0, 96000.0 })
    {
        cases.push_back ({ "defaults-" + std::to_string ((int) rate), rate, with ({ { "oversample", 1.0f } }) });
        cases.push_back ({ "inter-band-" + std::to_string ((int) rate), rate, with ({ { "oversample", 0.0f } }), everyModuleInEveryBand, compFirst });
        cases.back().parameters.insert (cases.back().parameters.end(), interBand.begin(), interBand.end());
    }

    cases.push_back ({ "hard-settings", 48000.0,
                       with ({ { "oversample", 0.0f }, { "knee", 0.0f }, { "comp", 100.0f }, { "dynamic", 80.0f }, { "autogain", 0.0f },
                               { "attack", 0.1f }, { "release", 10.0f }, { "stereo", 0.0f } }),
                       0x0F83E0F, compFirst });
    cases.push_back ({ "output-stages", 48000.0,
                       with ({ { "oversample", 1.0f }, { "lowcut", 3.0f }, { "mix", 70.0f }, { "input", 6.0f }, { "output", -6.0f },
                               { "stereo", 2.0f } }) });

    const Parameters phase { { "aphase", 1.0f }, { "ashift", 2.0f }, { "afreq", 300.0f } };
    cases.push_back ({ "loud", 48000.0, with ({ { "oversample", 1.0f }, { "loud", 1.0f } }), everyModuleInEveryBand });
    cases.back().parameters.insert (cases.back().parameters.end(), interBand.begin(), interBand.end());
    cases.push_back ({ "analog-phase", 48000.0, with ({ { "oversample", 1.0f } }) });
    cases.back().parameters.insert (cases.back().parameters.end(), phase.begin(), phase.end());
    cases.push_back ({ "loud-and-phase-16x", 48000.0, with ({ { "oversample", 2.0f }, { "loud", 1.0f }, { "stereo", 2.0f } }) });
    cases.back().parameters.insert (cases.back().parameters.end(), phase.begin(), phase.end());

    cases.push_back ({ "lofi-sampler", 48000.0, { { "oversample", 1.0f }, { "lofimode", 1.0f }, { "lofiamt", 40.0f }, { "dither", 2.0f } },
                       everyModuleInEveryBand, defaultModuleOrder });
    cases.push_back ({ "lofi-tape", 48000.0, { { "oversample", 1.0f }, { "lofimode", 2.0f }, { "lofiamt", 70.0f }, { "dither", 2.0f } },
                       everyModuleInEveryBand, compLate });
    cases.push_back ({ "lofi-sampler-crush", 48000.0, { { "oversample", 1.0f }, { "lofimode", 1.0f }, { "lofiamt", 63.0f }, { "dither", 2.0f } },
                       everyModuleInEveryBand, defaultModuleOrder });
    cases.back().sensitivity = Sensitivity::quantises;
    return cases;
}

// Four channels: main left and right, then side chain left and right (silent unless asked for).
// Noise and two tones whose level steps through loud, quiet, medium, near silence and silence.
inline juce::AudioBuffer<float> makeProgramme (double rate, double seconds, bool withSidechain)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr float steps[] = { 1.0f, 0.05f, 0.3f, 0.002f, 0.7f, 0.0f, 0.15f, 0.01f };
    const int length = (int) (seconds * rate);
    juce::AudioBuffer<float> programme (4, length);
    programme.clear();
    juce::Random left (11), right (12), side (13);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const float level = steps[(int) (t / 0.125) % 8];
        const float tones = (float) (0.3 * std::sin (2.0 * pi * 80.0 * t) + 0.1 * std::sin (2.0 * pi * 3000.0 * t));
        programme.setSample (0, i, level * (0.4f * (2.0f * left.nextFloat() - 1.0f) + tones));
        programme.setSample (1, i, level * (0.4f * (2.0f * right.nextFloat() - 1.0f) + 0.8f * tones));

        if (withSidechain && (int) (t / 0.25) % 2 == 0)
        {
            programme.setSample (2, i, 0.5f * (float) std::sin (2.0 * pi * 200.0 * t));
            programme.setSample (3, i, 0.2f * (2.0f * side.nextFloat() - 1.0f));
        }
    }

    return programme;
}

inline void apply (VX1Processor& processor, const Case& c)
{
    for (const auto& [id, value] : c.parameters)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    processor.routingMask = c.routing;
    processor.moduleOrder = c.order;
}

// The cases the end-to-end tests hold against stored renders: every pinnedStride-th sample of
// each channel of a render of pinnedSeconds, case after case.
inline const std::vector<std::string> pinnedCases { "defaults-4x", "all-modules-comp-late", "stereo-mode-stereo", "sidechain-level",
                                                    "inter-band", "output-stages", "lofi-tape", "loud", "lofi-sampler" };
constexpr double pinnedSeconds = 0.5;
constexpr int pinnedStride = 32;

// The case's output (two channels), rendered in host blocks of varying size. A nudged render
// moves every sample of the main input one float up: how far the output then moves is the
// chain's own sensitivity to rounding.
inline juce::AudioBuffer<float> render (const Case& c, double seconds, bool nudged = false)
{
    VX1Processor processor;
    apply (processor, c);
    processor.prepareToPlay (c.rate, 512);

    auto programme = makeProgramme (c.rate, seconds, c.sidechain);
    if (nudged)
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < programme.getNumSamples(); ++i)
                programme.setSample (channel, i, std::nextafter (programme.getSample (channel, i), 1.0f));

    return processInBlocks (processor, programme, { 512, 100, 512, 37, 256, 300 });
}
} // namespace settings_matrix
