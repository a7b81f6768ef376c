#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// One fixed list of crossover frequencies in Hz.
struct CrossoverTable
{
    const float* values;
    int count;
};

constexpr int numCrossovers = 4;

extern const std::array<CrossoverTable, numCrossovers> crossoverTables;
extern const std::array<int, numCrossovers> crossoverDefaultIndices;
extern const std::array<const char*, numCrossovers> crossoverParameterIds;

// A choice parameter of the table: how many choices it has and which is the default.
struct ChoiceParameter
{
    int numChoices;
    int defaultIndex;
};

// A switch of the table: a boolean parameter, or a choice read as one (on above 0.5), and its default.
struct SwitchParameter
{
    bool defaultOn;
};

inline constexpr ChoiceParameter lofimodeParameter { 3, 1 };
inline constexpr ChoiceParameter ditherParameter { 3, 2 };
inline constexpr ChoiceParameter ashiftParameter { 3, 1 };
inline constexpr ChoiceParameter lowcutParameter { 4, 0 };
inline constexpr ChoiceParameter stereoParameter { 3, 1 };
inline constexpr ChoiceParameter oversampleParameter { 3, 1 };
inline constexpr ChoiceParameter kneeParameter { 2, 1 };
// "knee" is HARD above 0.5.
inline constexpr SwitchParameter kneeHardSwitch { kneeParameter.defaultIndex == 1 };
inline constexpr SwitchParameter autogainParameter { true };
inline constexpr SwitchParameter aphaseParameter { false };
inline constexpr SwitchParameter autosubParameter { true };
inline constexpr SwitchParameter loudParameter { false };
inline constexpr SwitchParameter maskParameter { false };

// The index a raw choice value selects: truncated toward zero and held within the choices, so a negative value
// gives the first; a NaN, which selects nothing, gives the default.
int readChoice (float rawValue, int numChoices, int defaultIndex) noexcept;
int readChoice (float rawValue, const ChoiceParameter& parameter) noexcept;

// On above 0.5; a NaN gives the default.
bool readSwitch (float rawValue, const SwitchParameter& parameter) noexcept;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// A range whose skew puts the centre value at the normalised middle.
juce::NormalisableRange<float> makeCentredRange (float min, float max, float centre, float interval);

juce::StringArray makeCrossoverChoices (const CrossoverTable& table);

// Applies the spacing rule: each crossover is at least 1.2 times the one below it.
std::array<float, numCrossovers> spaceCrossoverFrequencies (const std::array<float, numCrossovers>& choices) noexcept;
