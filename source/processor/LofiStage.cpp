#include "processor/LofiStage.h"

#include "processor/VX1Processor.h"

#include <algorithm>

namespace
{
constexpr int samplerMode = 1;
constexpr int tapeMode = 2;

float timeConstantCoefficient (float seconds, float rate) noexcept
{
    return std::exp (-1.0f / (seconds * rate));
}
} // namespace

LofiSettings makeLofiSettings (int mode, float amount, float oversampledRate) noexcept
{
    LofiSettings settings;
    settings.mode = std::clamp (mode, 0, tapeMode);

    const float a = amount / 100.0f;
    settings.wet = std::min (4.0f * a, 1.0f);

    if (settings.mode == samplerMode)
    {
        settings.drive = std::pow (10.0f, 10.0f * a * 0.05f);
        settings.bias = 0.05f * a;
        settings.levelDrive = 3.0f * a;
        settings.envelopeAttack = timeConstantCoefficient (0.002f, oversampledRate);
        settings.envelopeRelease = timeConstantCoefficient (0.08f, oversampledRate);

        // Float constants on purpose: 55 % must give exactly no crushing.
        const float crush = std::clamp ((a - 0.55f) / 0.45f, 0.0f, 1.0f);
        settings.crush = crush;
        settings.steps = std::pow (2.0f, 15.0f - 4.0f * crush);
        // Holds per second are counted against 44.1 kHz so every factor sounds alike.
        settings.holdStep = std::min (std::pow (0.55f, crush) * 44100.0f / oversampledRate, 1.0f);
        settings.hiss = std::clamp ((a - 0.8f) / 0.2f, 0.0f, 1.0f) * 0.004f;
    }
    else if (settings.mode == tapeMode)
    {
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
        case samplerMode: return { 16000.0f * std::pow (0.28f, a), 0.75f + 0.3f * a };
        case tapeMode: return { 20000.0f * std::pow (0.25f, a), 0.70710677f };
        default: return {};
    }
}

LofiSettings VX1Processor::prepareLofiChunk()
{
    const int mode = std::clamp (static_cast<int> (parameterPointers.lofimode->load()), 0, tapeMode);
    const float amount = parameterPointers.lofiamt->load();
    const auto shape = makeLofiFilterShape (mode, amount);

    if (mode != lofiFilterMode || std::abs (shape.cutoff - lofiFilterCutoff) > 1.0f)
    {
        lofiFilterMode = mode;
        lofiFilterCutoff = shape.cutoff;
        computeSvfCoefficients (lofiFilter, oversampledRate, shape.cutoff, shape.q);
    }

    return makeLofiSettings (mode, amount, static_cast<float> (oversampledRate));
}

void VX1Processor::processLofiBand (LofiBandContext& context, int band)
{
    if (! context.active)
        return;

    context.appliedFlags[(size_t) band] = true;
    const auto& settings = context.settings;
    const auto saturation = makeSaturationConstants (settings.drive, settings.bias);

    for (int channel = 0; channel < 2; ++channel)
    {
        const int index = 2 * band + channel;
        float* bandSamples = context.bandChannels[index];
        float* wetSamples = context.wetChannels[index];
        float* gainSamples = context.gainChannels[index];
        auto& state = lofiStates[(size_t) band][(size_t) channel];

        for (int i = 0; i < context.numSamples; ++i)
        {
            const float a = bandSamples[i];
            wetSamples[i] = processLofiSample (state, settings, saturation, lofiRandom, a) * settings.wet;
            gainSamples[i] = 1.0f;
            bandSamples[i] = (1.0f - settings.wet) * a;
        }
    }
}
