#pragma once

#include "processor/ChunkSnapshot.h"

// The plain parameter values one chunk's compressor settings are made from.
struct CompressorParameterValues
{
    float comp = 29.0f;
    float knee = 1.0f;
    float autogain = 1.0f;
    float attack = 15.0f;
    float release = 270.0f;
    float dynamic = 21.0f;
    float scamount = 100.0f;
    float stereo = 1.0f;
};

// e^(-1 / (t x fs)): a one-pole coefficient whose time constant holds at every oversampled rate.
double computeOnePoleCoefficient (double seconds, double oversampledRate) noexcept;

CompressorSnapshot computeCompressorSnapshot (const CompressorParameterValues& values, float oversampledRate) noexcept;
