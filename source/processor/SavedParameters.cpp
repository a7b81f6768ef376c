/*
 * Cleans a loaded parameter tree before it is handed over. removeDuplicateParameterChildren drops
 * earlier children that share an id naming a parameter, then replaceUnsafeParameterValues rewrites
 * each remaining parameter child's value through findSafeParameterValue. Children whose id names
 * no parameter are left as they are by both.
 */
#include "processor/SavedParameters.h"

#include <cmath>
#include <set>

namespace
{
// The property names the parameter tree itself uses for its children.
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

juce::RangedAudioParameter* findParameter (const juce::ValueTree& child, const juce::AudioProcessorValueTreeState& parameters)
{
    return parameters.getParameter (child.getProperty (idProperty).toString());
}
} // namespace

std::optional<float> findSafeParameterValue (double savedValue, const juce::RangedAudioParameter& parameter) noexcept
{
    // The default is stored normalised (0 to 1), so it is converted back into the parameter's own
    // units.
    if (! std::isfinite (savedValue))
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    const auto& range = parameter.getNormalisableRange();
    const auto start = static_cast<double> (range.start);
    const auto end = static_cast<double> (range.end);

    // With a range of 0 to 10, a saved -3 gives 0, a saved 12 gives 10, and a saved 5 gives
    // nothing, so the value is kept.
    if (savedValue < start)
        return range.start;

    if (savedValue > end)
        return range.end;

    return std::nullopt;
}

void removeDuplicateParameterChildren (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    std::set<juce::String> kept;

    // Walking backwards means the first child met for an id is the last one, and removing at index
    // never shifts the children still to visit.
    for (int index = state.getNumChildren(); --index >= 0;)
    {
        const auto child = state.getChild (index);

        // insert reports false when the id was already kept, so that child is an earlier
        // duplicate.
        if (findParameter (child, parameters) != nullptr && ! kept.insert (child.getProperty (idProperty).toString()).second)
            state.removeChild (index, nullptr);
    }
}

void replaceUnsafeParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        const auto* parameter = findParameter (child, parameters);
        const auto* saved = child.getPropertyPointer (valueProperty);

        if (parameter == nullptr || saved == nullptr)
            continue;

        // The value is written back as a double, the type the tree reads.
        if (const auto safeValue = findSafeParameterValue (static_cast<double> (*saved), *parameter))
            child.setProperty (valueProperty, static_cast<double> (*safeValue), nullptr);
    }
}
