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

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// A range whose skew puts the centre value at the normalised middle.
juce::NormalisableRange<float> makeCentredRange (float min, float max, float centre, float interval);

juce::StringArray makeCrossoverChoices (const CrossoverTable& table);

// Applies the spacing rule: each crossover is at least 1.2 times the one below it.
std::array<float, numCrossovers> spaceCrossoverFrequencies (const std::array<float, numCrossovers>& choices) noexcept;
