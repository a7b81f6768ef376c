#pragma once

// Level and gain state of one band channel's compressor section (levels and gains in dB). Double,
// so that a slow follower at a high oversampled rate still reaches its target.
struct BandCompressorState
{
    double fastPower = 0.0;
    double slowPower = 0.0;
    double attackLevel = -120.0;
    double releaseLevel = -120.0;
    double attackGain = 0.0;
    double releaseGain = 0.0;
    double defaultAttackGain = 0.0;
    double defaultReleaseGain = 0.0;
    double smoothedGain = 0.0;
};
