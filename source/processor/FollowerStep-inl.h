// The step of a one-pole follower on float lanes, for every Highway target. Included by the
// kernels' foreach_target translation units after hwy/highway.h; compiled once per target.

#if defined(VX1_FOLLOWER_STEP_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef VX1_FOLLOWER_STEP_INL_H
#undef VX1_FOLLOWER_STEP_INL_H
#else
#define VX1_FOLLOWER_STEP_INL_H
#endif

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// The share 1 - c of the way to its target that a follower of coefficient c covers per sample,
// taken from c in double: a float c misses 1 - c of a 2 s follower at 6 MHz by a quarter.
template <class D>
HWY_INLINE hn::Vec<D> stepOf (D d, double coefficient)
{
    return hn::Set (d, (float) (1.0 - coefficient));
}

// state += step (target - state), step = 1 - c, in plain float. A step smaller than half an ulp
// of the state is lost, so the follower stalls up to ulp / (2 step) short of its target. At a
// 6 MHz oversampled rate that is 0.02 dB for a 12 ms power, for a 60 ms follower of gains within
// 2 dB of 0 dB and for a 1.5 ms one within 64 dB, but more than 10 dB for a 2 s follower in dB.
template <class V>
HWY_INLINE V stepFloatFollower (V target, V step, V& value)
{
    value = hn::MulAdd (step, hn::Sub (target, value), value);
    return value;
}

// The same with the state held as value + error (FollowerLanes), for the followers that float
// would stall: the error gathers what the float sum drops, exactly (Fast2Sum, exact while the
// increment is no larger than the value, as it is near the target), until it moves the value by
// an ulp, so the value settles within half an ulp of the target, as close as a float gets.
template <class V>
HWY_INLINE V stepFollower (V target, V step, V& value, V& error)
{
    const auto increment = hn::MulAdd (step, hn::Sub (target, value), error);
    const auto sum = hn::Add (value, increment);
    error = hn::Sub (increment, hn::Sub (sum, value));
    value = sum;
    return sum;
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
