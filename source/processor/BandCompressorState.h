#pragma once

// Level and gain state of one band channel's compressor section (levels and gains in dB).
struct BandCompressorState
{
    float fastPower = 0.0f;
    float slowPower = 0.0f;
    float attackLevel = -120.0f;
    float releaseLevel = -120.0f;
    float attackGain = 0.0f;
    float releaseGain = 0.0f;
    float defaultAttackGain = 0.0f;
    float defaultReleaseGain = 0.0f;
    float smoothedGain = 0.0f;
};
