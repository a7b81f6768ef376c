/*
 * Builds the plugin's parameter layout and the helpers that turn raw parameter values back into
 * choices and switches. Four fixed crossover tables supply both the choice texts and the
 * frequencies behind each crossover index. Choice parameters given a ChoiceParameter take their
 * default from it, and in debug builds their text count is checked against it. Reading clamps
 * indices and maps a NaN to the default, and spaceCrossoverFrequencies separates crossovers whose
 * chosen values are too close.
 */
#include "processor/Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Ascending values in Hz. Neighbouring tables overlap at 150 and 5000, so two crossovers can pick
// the same frequency until spaceCrossoverFrequencies separates them.
constexpr float crossover1Values[] = { 30, 40, 50, 60, 70, 80, 90, 100, 120, 150, 180 };
constexpr float crossover2Values[] = { 150, 200, 250, 300, 400, 500, 600, 700 };
constexpr float crossover3Values[] = { 1000, 1500, 2000, 2500, 3000, 4000, 5000 };
constexpr float crossover4Values[] = { 5000, 6000, 7000, 8000, 10000, 12000, 14000 };

// The count is deduced from the array, so a table's count always matches its values.
template <size_t count>
constexpr CrossoverTable makeTable (const float (&values)[count])
{
    return { values, static_cast<int> (count) };
}

juce::NormalisableRange<float> makeLinearRange (float min, float max, float interval)
{
    // A skew of 1 maps values linearly onto the normalised range.
    return { min, max, interval, 1.0f };
}

juce::StringArray makeChoices (std::initializer_list<const char*> texts)
{
    juce::StringArray choices;

    // Decoded as UTF-8, so multi-byte texts such as the phase shift labels become the intended
    // characters.
    for (auto* text : texts)
        choices.add (juce::String::fromUTF8 (text));

    return choices;
}

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

void addFloat (Layout& layout, const char* id, int version, const char* name, juce::NormalisableRange<float> range, float defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, version }, name, range, defaultValue));
}

void addChoice (Layout& layout, const char* id, int version, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, version }, name, choices, defaultIndex));
}

void addBool (Layout& layout, const char* id, int version, const char* name, const SwitchParameter& parameter)
{
    // The host-facing default is the one the switch table gives, so reading and layout agree.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, version }, name, parameter.defaultOn));
}

// The choice texts must be as many as the table says; the parameter's default comes from the table.
void addChoice (Layout& layout, const char* id, int version, const char* name, const juce::StringArray& choices,
                const ChoiceParameter& parameter)
{
    // jassert checks this only in debug builds.
    jassert (choices.size() == parameter.numChoices);
    addChoice (layout, id, version, name, choices, parameter.defaultIndex);
}
} // namespace

const std::array<CrossoverTable, numCrossovers> crossoverTables {
    makeTable (crossover1Values), makeTable (crossover2Values), makeTable (crossover3Values), makeTable (crossover4Values)
};

// Each crossover's default index into its own table: 50 Hz, 300 Hz, 2500 Hz and 14000 Hz.
const std::array<int, numCrossovers> crossoverDefaultIndices { 2, 3, 3, 6 };
// Also the parameter ids that createParameterLayout registers for the crossovers.
const std::array<const char*, numCrossovers> crossoverParameterIds { "xo1", "xo2", "xo3", "xo4" };

// Example with 3 choices: NaN gives the default, -4 or 0.7 gives 0, 1.9 gives 1, 2.0 or 50 gives
// 2, and infinity gives 2.
int readChoice (float rawValue, int numChoices, int defaultIndex) noexcept
{
    if (std::isnan (rawValue))
        return defaultIndex;

    // Compared before the cast, which has no meaning for a value beyond the int range.
    if (rawValue < 1.0f)
        return 0;

    // Values of at least the last index are caught before the cast, so a huge raw value never
    // reaches static_cast<int>.
    return rawValue >= (float) (numChoices - 1) ? numChoices - 1 : static_cast<int> (rawValue);
}

int readChoice (float rawValue, const ChoiceParameter& parameter) noexcept
{
    return readChoice (rawValue, parameter.numChoices, parameter.defaultIndex);
}

bool readSwitch (float rawValue, const SwitchParameter& parameter) noexcept
{
    // Exactly 0.5 reads as off.
    return std::isnan (rawValue) ? parameter.defaultOn : rawValue > 0.5f;
}

juce::NormalisableRange<float> makeCentredRange (float min, float max, float centre, float interval)
{
    const float proportion = (centre - min) / (max - min);
    const float skew = std::log (0.5f) / std::log (proportion);
    return { min, max, interval, skew, false };
}

juce::StringArray makeCrossoverChoices (const CrossoverTable& table)
{
    juce::StringArray choices;

    for (int index = 0; index < table.count; ++index)
    {
        const float value = table.values[index];

        // Values of 1000 and above are shown in thousands with a K suffix.
        if (value >= 1000.0f)
        {
            // Whole thousands and values from 10000 up use %g, which drops trailing zeros: 2000
            // gives "2K", 12000 gives "12K", and 1500 gives "1.5K".
            const bool oneDecimal = value < 10000.0f && std::fmod (value, 1000.0f) > 0.0f;
            const float thousands = value / 1000.0f;
            char text[32];
            std::snprintf (text, sizeof (text), oneDecimal ? "%.1fK" : "%gK", static_cast<double> (thousands));
            choices.add (text);
        }
        else
        {
            // Values below 1000 are shown as the nearest integer, e.g. "150".
            choices.add (juce::String (static_cast<int> (std::nearbyint (value))));
        }
    }

    return choices;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;

    addFloat (layout, "comp", 6, "Comp", makeLinearRange (0.0f, 100.0f, 0.1f), 29.0f);
    addFloat (layout, "input", 3, "In", makeLinearRange (-60.0f, 12.0f, 0.1f), 0.0f);
    addFloat (layout, "output", 3, "Out", makeLinearRange (-60.0f, 12.0f, 0.1f), 0.0f);
    addFloat (layout, "release", 3, "Release", makeCentredRange (10.0f, 2000.0f, 200.0f, 0.0f), 270.0f);
    addFloat (layout, "attack", 3, "Attack", makeCentredRange (0.1f, 100.0f, 10.0f, 0.0f), 15.0f);
    addFloat (layout, "scfreq", 5, "Sidechain Freq", makeCentredRange (20.0f, 20000.0f, 632.0f, 0.0f), 32.0f);
    addFloat (layout, "dynamic", 5, "Dynamic", makeLinearRange (0.0f, 100.0f, 1.0f), 21.0f);
    addFloat (layout, "scamount", 3, "Sidechain", makeLinearRange (0.0f, 100.0f, 1.0f), 100.0f);

    // Named "Crossover 1" to "Crossover 4", each taking its id, texts and default from the same
    // index of the three crossover arrays.
    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        addChoice (layout, crossoverParameterIds[(size_t) crossover], 3, "Crossover " + juce::String (crossover + 1),
                   makeCrossoverChoices (crossoverTables[(size_t) crossover]), crossoverDefaultIndices[(size_t) crossover]);

    // This overload takes the default index from lofimodeParameter and checks that the three texts
    // match its choice count.
    addChoice (layout, "lofimode", 3, "Lofi Mode", makeChoices ({ "OFF", "SAMPLER", "TAPE" }), lofimodeParameter);
    addFloat (layout, "lofiamt", 4, "Lofi", makeLinearRange (0.0f, 100.0f, 0.1f), 63.0f);
    addChoice (layout, "dither", 3, "Dither", makeChoices ({ "12", "16", "24" }), ditherParameter);
    addBool (layout, "autogain", 3, "Gain Auto", autogainParameter);
    addBool (layout, "aphase", 4, "Analog Phase", aphaseParameter);
    addFloat (layout, "afreq", 4, "Phase Freq", makeCentredRange (20.0f, 1000.0f, 141.0f, 0.0f), 80.0f);
    addChoice (layout, "ashift", 4, "Phase Shift", makeChoices ({ "90\xc2\xb0", "180\xc2\xb0", "360\xc2\xb0" }), ashiftParameter);
    addChoice (layout, "lowcut", 4, "Low Cut", makeChoices ({ "OFF", "10", "20", "30" }), lowcutParameter);
    addFloat (layout, "mix", 3, "Mix", makeLinearRange (0.0f, 100.0f, 1.0f), 100.0f);
    addChoice (layout, "stereo", 6, "Stereo", makeChoices ({ "STEREO", "DUAL", "M/S" }), stereoParameter);
    addChoice (layout, "oversample", 7, "Oversample", makeChoices ({ "2X", "4X", "16X" }), oversampleParameter);
    addFloat (layout, "upward", 7, "Upward", makeLinearRange (0.0f, 100.0f, 1.0f), 31.0f);
    addBool (layout, "autosub", 7, "Automatic Sub", autosubParameter);
    addBool (layout, "loud", 7, "Loud", loudParameter);
    addBool (layout, "mask", 7, "Mask", maskParameter);
    // Default index 1 is HARD, which kneeHardSwitch reads as on.
    addChoice (layout, "knee", 6, "Knee", makeChoices ({ "SOFT", "HARD" }), kneeParameter);

    return layout;
}

// Works bottom up and only ever raises a value. Example: 180, 150, 1000, 5000 becomes 180, 216,
// 1000, 5000.
std::array<float, numCrossovers> spaceCrossoverFrequencies (const std::array<float, numCrossovers>& choices) noexcept
{
    auto spaced = choices;

    for (size_t index = 1; index < spaced.size(); ++index)
        spaced[index] = std::max (spaced[index - 1] * 1.2f, spaced[index]);

    return spaced;
}
