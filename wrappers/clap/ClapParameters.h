#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vx::clap
{
// The CLAP identifier of a parameter: the framework's 31 h + code point string hash of its ID, from 0,
// with all 32 bits kept.
clap_id makeClapParameterId (const juce::String& parameterId) noexcept;

// The processor's parameters as the host sees them: in the processor's order, each under its CLAP
// identifier, in plain values (the parameter's own range; a choice's index, a boolean's 0 or 1).
class ClapParameters
{
public:
    explicit ClapParameters (juce::AudioProcessor& processor);

    uint32_t count() const noexcept { return static_cast<uint32_t> (entries.size()); }

    // Index of the parameter with this identifier, or -1.
    int indexOf (clap_id id) const noexcept;

    clap_id idAt (uint32_t index) const noexcept { return entries[index].id; }
    juce::RangedAudioParameter& parameterAt (uint32_t index) const noexcept { return *entries[index].parameter; }

    bool getInfo (uint32_t index, clap_param_info_t& info) const;
    double getPlainValue (uint32_t index) const;
    double toPlain (uint32_t index, float normalisedValue) const;
    float toNormalised (uint32_t index, double plainValue) const;
    bool valueToText (uint32_t index, double plainValue, char* buffer, uint32_t capacity) const;
    double textToValue (uint32_t index, const char* text) const;

private:
    struct Entry
    {
        clap_id id;
        juce::RangedAudioParameter* parameter;
    };

    std::vector<Entry> entries;
};
} // namespace vx::clap
