#pragma once

// The vector target the kernels run on; Highway picks the best one the processor offers.
const char* getSimdTargetName() noexcept;

// Keeps every kernel on the baseline target, to measure what the wider targets bring, and lets
// them have the best target again.
void restrictSimdToBaseline() noexcept;
void allowEverySimdTarget() noexcept;

// Whole-array forms of the vector helpers, so they can be held against the C library.
void computeDecibelsOfPowers (const float* powers, float* decibels, int count) noexcept;
void computeExp10 (const float* exponents, float* results, int count) noexcept;
void computeTanh (const float* values, float* results, int count) noexcept;
void computeRoundHalfAwayFromZero (const float* values, float* results, int count) noexcept;
