#pragma once

// Measurement and gain state of one band for the stages that act across bands. Double, like the
// compressors' state, so that the slow followers reach their targets at every rate.
struct InterBandState
{
    double fastPower = 0.0;
    double slowPower = 0.0;
    double autoSubGain = 0.0;
    double maskGain = 0.0;
    double upwardGain = 0.0;
};
