// Vector forms of the chain's level helpers, for every Highway target. Included by the kernels'
// foreach_target translation units after hwy/highway.h; compiled once per target.

#if defined(VX1_LANE_MATH_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef VX1_LANE_MATH_INL_H
#undef VX1_LANE_MATH_INL_H
#else
#define VX1_LANE_MATH_INL_H
#endif

#include "processor/BandLanes.h"

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane: the C library's own functions are both the fastest and the exact ones.
template <class D, class V>
HWY_INLINE V powerToDecibels (D d, V power)
{
    return hn::Set (d, 10.0f * std::log10 (hn::GetLane (power) + 1.0e-12f));
}

template <class D, class V>
HWY_INLINE V exp10 (D d, V x)
{
    return hn::Set (d, std::pow (10.0f, hn::GetLane (x)));
}

template <class D, class V>
HWY_INLINE V tanh (D d, V x)
{
    return hn::Set (d, std::tanh (hn::GetLane (x)));
}

template <class D, class V>
HWY_INLINE V roundHalfAwayFromZero (D d, V x)
{
    return hn::Set (d, std::round (hn::GetLane (x)));
}
#else
// powerToDecibels: 10 log10 (p + 1e-12).
template <class D, class V>
HWY_INLINE V powerToDecibels (D d, V power)
{
    return hn::Mul (hn::Set (d, 10.0f), hn::Log10 (d, hn::Add (power, hn::Set (d, 1.0e-12f))));
}

template <class D, class V>
HWY_INLINE V tanh (D d, V x)
{
    return hn::Tanh (d, x);
}

// The rounding error of product = a x b, exactly: a fused multiply-add where the target has one,
// Dekker's split into half-width parts where it has not.
template <class D, class V>
HWY_INLINE V productError (D d, V a, V b, V product)
{
#if HWY_NATIVE_FMA
    (void) d;
    return hn::MulSub (a, b, product);
#else
    const auto splitter = hn::Set (d, 4097.0f);
    const auto split = [&] (V v, V& high, V& low)
    {
        const auto scaled = hn::Mul (v, splitter);
        high = hn::Sub (scaled, hn::Sub (scaled, v));
        low = hn::Sub (v, high);
    };
    V aHigh, aLow, bHigh, bLow;
    split (a, aHigh, aLow);
    split (b, bHigh, bLow);
    const auto error = hn::Add (hn::Sub (hn::Mul (aHigh, bHigh), product), hn::Mul (aHigh, bLow));
    return hn::Add (hn::Add (error, hn::Mul (aLow, bHigh)), hn::Mul (aLow, bLow));
#endif
}

// 2^k for whole numbers k in -252..252, in two steps so that neither leaves the exponent range.
template <class D, class V>
HWY_INLINE V scaleByPowerOfTwo (D d, V v, V k)
{
    const hn::RebindToSigned<D> di;
    const auto whole = hn::ConvertTo (di, k);
    const auto half = hn::ShiftRight<1> (whole);
    const auto powerOfTwo = [&] (auto exponent) { return hn::BitCast (d, hn::ShiftLeft<23> (hn::Add (exponent, hn::Set (di, 127)))); };
    return hn::Mul (hn::Mul (v, powerOfTwo (half)), powerOfTwo (hn::Sub (whole, half)));
}

// 10^x (std::pow (10.0f, x)). x ln 10 is carried as a float and its rounding error, reduced by
// whole powers of two, and only the small rest goes through e^r: rounding x ln 10 to a float
// alone would cost up to 20 ulps at x = -12.
template <class D, class V>
HWY_INLINE V exp10 (D d, V x)
{
    const auto ln10 = hn::Set (d, 2.30258512496948242188f);
    const auto ln10Rest = hn::Set (d, -3.19754356e-08f);
    // Cody-Waite parts of ln 2: k x the first is exact for every k this range gives.
    const auto ln2High = hn::Set (d, 0.693145751953125f);
    const auto ln2Low = hn::Set (d, 1.428606765330187045e-6f);
    const auto inverseLn2 = hn::Set (d, 1.44269504088896341f);

    x = hn::Min (hn::Max (x, hn::Set (d, -45.0f)), hn::Set (d, 45.0f));
    const auto product = hn::Mul (x, ln10);
    const auto error = hn::MulAdd (x, ln10Rest, productError (d, x, ln10, product));
    const auto k = hn::Round (hn::Mul (product, inverseLn2));
    const auto rest = hn::Add (hn::NegMulAdd (k, ln2Low, hn::NegMulAdd (k, ln2High, product)), error);
    return scaleByPowerOfTwo (d, hn::Exp (d, rest), k);
}

// Nearest integer, halves away from zero (std::round). x - trunc (x) is exact, so the test is too.
template <class D, class V>
HWY_INLINE V roundHalfAwayFromZero (D d, V x)
{
    const auto truncated = hn::Trunc (x);
    const auto roundsAway = hn::Ge (hn::Abs (hn::Sub (x, truncated)), hn::Set (d, 0.5f));
    return hn::Add (truncated, hn::IfThenElseZero (roundsAway, hn::CopySign (hn::Set (d, 1.0f), x)));
}
#endif

// computeSoftKneeGain: (over + knee/2)^2 x slope / (2 knee) inside the knee, over x slope above
// it, 0 below. inverseTwoKnee is 1 / (2 knee), unused when knee is 0.
template <class D, class V>
HWY_INLINE V softKneeGain (D d, V over, V slope, V knee, V inverseTwoKnee)
{
    const auto zero = hn::Zero (d);
    const auto magnitude = hn::Abs (over);
    const auto inKnee = hn::And (hn::Gt (knee, zero), hn::Ge (knee, hn::Add (magnitude, magnitude)));
    const auto shifted = hn::Add (over, hn::Mul (knee, hn::Set (d, 0.5f)));
    const auto curve = hn::Mul (hn::Mul (hn::Mul (shifted, shifted), slope), inverseTwoKnee);
    const auto line = hn::IfThenElseZero (hn::Gt (over, zero), hn::Mul (over, slope));
    return hn::IfThenElse (inKnee, curve, line);
}

// The lanes of `selection` (a block from makeLaneSelection) that start at `firstLane`.
template <class D>
HWY_INLINE auto selectedLanes (D d, const LaneBlock& selection, int firstLane)
{
    return hn::Gt (hn::Load (d, selection.lanes.data() + firstLane), hn::Zero (d));
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
