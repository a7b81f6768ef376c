/*
 * Turns the vector level helpers into array functions over float buffers. foreach_target
 * re-includes this file once per Highway target, and HWY_DYNAMIC_DISPATCH picks the best enabled
 * target at run time. Each exported function goes through mapArray, which runs whole vectors and
 * then one padded vector for the tail. restrictSimdToBaseline and allowEverySimdTarget change
 * which targets that dispatch may choose.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/LaneMath.cpp"
#include <hwy/foreach_target.h>

#include "processor/LaneMath-inl.h"

#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
const char* TargetName()
{
    return hwy::TargetName (HWY_TARGET);
}

// Whole vectors, then the tail through a padded copy.
template <class Function>
HWY_INLINE void mapArray (const float* input, float* output, int count, Function function)
{
    const hn::ScalableTag<float> d;
    const int lanes = (int) hn::Lanes (d);
    int i = 0;

    // Unaligned loads and stores, since neither buffer has to be aligned. A count of zero or below
    // skips both this loop and the tail.
    for (; i + lanes <= count; i += lanes)
        hn::StoreU (function (d, hn::LoadU (d, input + i)), d, output + i);

    if (i < count)
    {
        // One aligned, zero-filled vector, so unused lanes hold defined values and only count - i
        // results are copied back. For example, a count of 10 with 4 lanes runs two whole vectors
        // and then 2 values here.
        HWY_ALIGN float tail[hn::MaxLanes (d)] = {};
        std::copy (input + i, input + count, tail);
        hn::Store (function (d, hn::Load (d, tail)), d, tail);
        std::copy (tail, tail + (count - i), output + i);
    }
}

void DecibelsOfPowers (const float* powers, float* decibels, int count)
{
    mapArray (powers, decibels, count, [] (auto d, auto v) { return powerToDecibels (d, v); });
}

void Exp10 (const float* exponents, float* results, int count)
{
    mapArray (exponents, results, count, [] (auto d, auto v) { return exp10 (d, v); });
}

void Tanh (const float* values, float* results, int count)
{
    mapArray (values, results, count, [] (auto d, auto v) { return tanh (d, v); });
}

void RoundHalfAwayFromZero (const float* values, float* results, int count)
{
    mapArray (values, results, count, [] (auto d, auto v) { return roundHalfAwayFromZero (d, v); });
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vx1
{
HWY_EXPORT (TargetName);
HWY_EXPORT (DecibelsOfPowers);
HWY_EXPORT (Exp10);
HWY_EXPORT (Tanh);
HWY_EXPORT (RoundHalfAwayFromZero);
} // namespace vx1

#include "processor/LaneMath.h"

using namespace vx1;

const char* getSimdTargetName() noexcept
{
    // Dispatched, so it names the target that the other dispatched calls run on.
    return HWY_DYNAMIC_DISPATCH (TargetName)();
}

void restrictSimdToBaseline() noexcept
{
    // Leaves only the static target enabled, so dispatch falls back to the baseline.
    hwy::DisableTargets (HWY_TARGETS & ~HWY_STATIC_TARGET);
}

void allowEverySimdTarget() noexcept
{
    // Zero disables nothing, so every compiled target is allowed again.
    hwy::DisableTargets (0);
}

void computeDecibelsOfPowers (const float* powers, float* decibels, int count) noexcept
{
    HWY_DYNAMIC_DISPATCH (DecibelsOfPowers) (powers, decibels, count);
}

void computeExp10 (const float* exponents, float* results, int count) noexcept
{
    HWY_DYNAMIC_DISPATCH (Exp10) (exponents, results, count);
}

void computeTanh (const float* values, float* results, int count) noexcept
{
    HWY_DYNAMIC_DISPATCH (Tanh) (values, results, count);
}

void computeRoundHalfAwayFromZero (const float* values, float* results, int count) noexcept
{
    HWY_DYNAMIC_DISPATCH (RoundHalfAwayFromZero) (values, results, count);
}
#endif
