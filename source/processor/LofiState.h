#pragma once

// The lo-fi parameters derived once per chunk from "lofimode" and "lofiamt".
struct LofiSettings
{
    int mode = 0;
    float wet = 0.0f;
    float drive = 1.0f;
    float bias = 0.0f;
    float levelDrive = 0.0f;
    float envelopeAttack = 0.0f;
    float envelopeRelease = 0.0f;
    float crush = 0.0f;
    float steps = 32768.0f;
    float holdStep = 1.0f;
    float hiss = 0.0f;
};

struct LofiChannelState
{
    float holdPhase = 0.0f;
    float heldValue = 0.0f;
    float envelope = 0.0f;
};
