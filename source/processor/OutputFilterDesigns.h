#pragma once

#include "processor/BiquadSection.h"

// Fixed and per-chunk filter designs of the output stage, each in a section with cleared states.

// LOUD low shelf: 90 Hz, +1.5 dB, shelf slope 1.
BiquadSection designLoudShelf (double rate) noexcept;

// LOUD peak: 3000 Hz, +2.5 dB, Q 0.9.
BiquadSection designLoudPeak (double rate) noexcept;

// First-order all-pass with -90 degrees at `frequency`.
BiquadSection designFirstOrderAllPass (double frequency, double rate) noexcept;

// Second-order all-pass (Q 0.7071) with -180 degrees at `frequency`.
BiquadSection designSecondOrderAllPass (double frequency, double rate) noexcept;

// The analog phase frequency for a raw "afreq" value: at least 5 Hz, at most 0.45 x rate.
double limitPhaseFrequency (float afreq, double rate) noexcept;
