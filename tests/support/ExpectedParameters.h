/*
 * Lists every parameter the tests expect the processor to expose, one row per parameter, so a test
 * can walk the table and check each parameter's id, name, kind, range, step, default, integer hint
 * and choice labels against the processor. Choice and Bool rows are plain index ranges: min 0,
 * interval 1, and max one less than the number of labels, as in "knee" with two labels and max 1.
 */
#pragma once

#include <vector>

// The parameter table as the tests know it, written out independently of the processor's own layout code.
enum class ParameterKind
{
    Float,
    Choice,
    Bool
};

// One row of the table, in the order its brace initialisers are written.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    ParameterKind kind;
    // For Choice and Bool rows these are indices, so the default picks a label: "stereo" defaults
    // to 1, "DUAL". Four Float rows ("release", "attack", "scfreq", "afreq") have interval 0 and
    // so carry no step.
    float min, max, interval, defaultValue;
    int versionHint;
    // Empty for Float and Bool rows; for a Choice row its size is max + 1, e.g. the eleven labels
    // of "xo1" against max 10.
    std::vector<const char*> choices;
};

inline const std::vector<ExpectedParameter> expectedParameters {
    { "comp", "Comp", ParameterKind::Float, 0, 100, 0.1f, 29, 6, {} },
    { "input", "In", ParameterKind::Float, -60, 12, 0.1f, 0, 3, {} },
    { "output", "Out", ParameterKind::Float, -60, 12, 0.1f, 0, 3, {} },
    { "release", "Release", ParameterKind::Float, 10, 2000, 0, 270, 3, {} },
    { "attack", "Attack", ParameterKind::Float, 0.1f, 100, 0, 15, 3, {} },
    { "scfreq", "Sidechain Freq", ParameterKind::Float, 20, 20000, 0, 32, 5, {} },
    { "dynamic", "Dynamic", ParameterKind::Float, 0, 100, 1, 21, 5, {} },
    { "scamount", "Sidechain", ParameterKind::Float, 0, 100, 1, 100, 3, {} },
    { "xo1", "Crossover 1", ParameterKind::Choice, 0, 10, 1, 2, 3, { "30", "40", "50", "60", "70", "80", "90", "100", "120", "150", "180" } },
    { "xo2", "Crossover 2", ParameterKind::Choice, 0, 7, 1, 3, 3, { "150", "200", "250", "300", "400", "500", "600", "700" } },
    { "xo3", "Crossover 3", ParameterKind::Choice, 0, 6, 1, 3, 3, { "1K", "1.5K", "2K", "2.5K", "3K", "4K", "5K" } },
    { "xo4", "Crossover 4", ParameterKind::Choice, 0, 6, 1, 6, 3, { "5K", "6K", "7K", "8K", "10K", "12K", "14K" } },
    { "lofimode", "Lofi Mode", ParameterKind::Choice, 0, 2, 1, 1, 3, { "OFF", "SAMPLER", "TAPE" } },
    { "lofiamt", "Lofi", ParameterKind::Float, 0, 100, 0.1f, 63, 4, {} },
    { "dither", "Dither", ParameterKind::Choice, 0, 2, 1, 2, 3, { "12", "16", "24" } },
    { "autogain", "Gain Auto", ParameterKind::Bool, 0, 1, 1, 1, 3, {} },
    { "aphase", "Analog Phase", ParameterKind::Bool, 0, 1, 1, 0, 4, {} },
    { "afreq", "Phase Freq", ParameterKind::Float, 20, 1000, 0, 80, 4, {} },
    { "ashift", "Phase Shift", ParameterKind::Choice, 0, 2, 1, 1, 4, { "90\xc2\xb0", "180\xc2\xb0", "360\xc2\xb0" } },
    { "lowcut", "Low Cut", ParameterKind::Choice, 0, 3, 1, 0, 4, { "OFF", "10", "20", "30" } },
    { "mix", "Mix", ParameterKind::Float, 0, 100, 1, 100, 3, {} },
    { "stereo", "Stereo", ParameterKind::Choice, 0, 2, 1, 1, 6, { "STEREO", "DUAL", "M/S" } },
    { "oversample", "Oversample", ParameterKind::Choice, 0, 2, 1, 1, 7, { "2X", "4X", "16X" } },
    { "upward", "Upward", ParameterKind::Float, 0, 100, 1, 31, 7, {} },
    { "autosub", "Automatic Sub", ParameterKind::Bool, 0, 1, 1, 1, 7, {} },
    { "loud", "Loud", ParameterKind::Bool, 0, 1, 1, 0, 7, {} },
    { "mask", "Mask", ParameterKind::Bool, 0, 1, 1, 0, 7, {} },
    { "knee", "Knee", ParameterKind::Choice, 0, 1, 1, 1, 6, { "SOFT", "HARD" } },
};
