/*
 * Builds one entry per processor parameter, in the processor's order, pairing its CLAP identifier
 * with the ranged parameter. It converts between host plain values and normalised 0-1 values.
 * Lookup by identifier is a linear scan. Every other method takes an index, and only getInfo
 * checks that index against count().
 */
#include "ClapParameters.h"

#include <algorithm>

namespace vx::clap
{
clap_id makeClapParameterId (const juce::String& parameterId) noexcept
{
    // Starts at 0 and wraps modulo 2^32: "ab" gives 31 * 97 + 98 = 3105.
    uint32_t hash = 0;

    for (auto character = parameterId.getCharPointer(); ! character.isEmpty();)
        hash = 31u * hash + static_cast<uint32_t> (character.getAndAdvance());

    return hash;
}

ClapParameters::ClapParameters (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    entries.reserve (static_cast<size_t> (parameters.size()));

    // The parameter tree holds ranged parameters only, so every index of the processor has its entry.
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        jassert (ranged != nullptr);
        entries.push_back ({ makeClapParameterId (ranged->paramID), ranged });
    }
}

int ClapParameters::indexOf (clap_id id) const noexcept
{
    // The first entry with a matching identifier wins.
    for (size_t index = 0; index < entries.size(); ++index)
        if (entries[index].id == id)
            return static_cast<int> (index);

    return -1;
}

bool ClapParameters::getInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= count())
        return false;

    const auto& parameter = parameterAt (index);
    const auto& range = parameter.getNormalisableRange();

    // Zeroing first leaves the cookie null and the module path empty.
    info = {};
    info.id = idAt (index);
    info.flags = CLAP_PARAM_IS_AUTOMATABLE;

    if (parameter.isDiscrete() || parameter.isBoolean())
        info.flags |= CLAP_PARAM_IS_STEPPED;

    // Whole UTF-8 characters only, always terminated.
    parameter.getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, sizeof (info.name));
    info.min_value = range.start;
    info.max_value = range.end;
    // The default is held normalised, so it is converted to match the plain minimum and maximum.
    info.default_value = toPlain (index, parameter.getDefaultValue());
    return true;
}

double ClapParameters::getPlainValue (uint32_t index) const
{
    return toPlain (index, parameterAt (index).getValue());
}

double ClapParameters::toPlain (uint32_t index, float normalisedValue) const
{
    return parameterAt (index).convertFrom0to1 (normalisedValue);
}

float ClapParameters::toNormalised (uint32_t index, double plainValue) const
{
    return parameterAt (index).convertTo0to1 (static_cast<float> (plainValue));
}

bool ClapParameters::valueToText (uint32_t index, double plainValue, char* buffer, uint32_t capacity) const
{
    if (buffer == nullptr || capacity == 0)
        return false;

    // Leaves a byte for the terminator and caps at 1024: capacity 16 allows 15, and capacity 1
    // allows 0.
    const auto maximumLength = static_cast<int> (std::min<uint32_t> (capacity - 1, 1024));
    parameterAt (index).getText (toNormalised (index, plainValue), maximumLength).copyToUTF8 (buffer, capacity);
    return true;
}

double ClapParameters::textToValue (uint32_t index, const char* text) const
{
    // Parses the text to a normalised value, then converts that to plain.
    return toPlain (index, parameterAt (index).getValueForText (juce::String::fromUTF8 (text)));
}
} // namespace vx::clap
