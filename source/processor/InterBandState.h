#pragma once

// Measurement and gain state of one band for the stages that act across bands.
struct InterBandState
{
    float fastPower = 0.0f;
    float slowPower = 0.0f;
    float autoSubGain = 0.0f;
    float maskGain = 0.0f;
    float upwardGain = 0.0f;
};
