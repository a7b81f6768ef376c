#include "processor/MinimumPhaseDesign.h"

#include "processor/LofiResponses.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
// The smallest exponent e with 2^e >= value.
int ceilLog2 (int value)
{
    int exponent = 0;
    while ((1 << exponent) < value)
        ++exponent;
    return exponent;
}

// Full band up to 19 kHz, a raised-cosine fade to 0 at 22.05 kHz, nothing above.
double fadeAbove19kHz (double frequency)
{
    if (frequency < 19000.0)
        return 1.0;
    if (frequency < 22050.0)
        return 0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * (frequency - 19000.0) / 3050.0);
    return 0.0;
}
} // namespace

juce::AudioBuffer<float> designMinimumPhaseIr (const float* response, int length, double rate)
{
    using Complex = juce::dsp::Complex<float>;

    const int outputLength = (int) std::ceil (length * rate / storedResponseRate);

    const int analysisOrder = ceilLog2 (length) + 2;
    const int analysisSize = 1 << analysisOrder;
    std::vector<float> magnitudes ((size_t) (2 * analysisSize), 0.0f);
    std::copy (response, response + length, magnitudes.begin());
    juce::dsp::FFT (analysisOrder).performFrequencyOnlyForwardTransform (magnitudes.data(), true);

    const int designOrder = ceilLog2 (outputLength) + 2;
    const int designSize = 1 << designOrder;
    const juce::dsp::FFT fft (designOrder);
    std::vector<Complex> a ((size_t) designSize), b ((size_t) designSize);

    // Log magnitude at the target rate, floored at -120 dB so the logarithm stays finite.
    for (int i = 0; i < designSize; ++i)
    {
        const double frequency = std::min (i, designSize - i) * rate / designSize;
        const double position = analysisSize * frequency / storedResponseRate;
        const int j = std::min ((int) position, analysisSize / 2 - 1);
        const double t = position - j;
        const double interpolated = magnitudes[(size_t) j + 1] * t + (1.0 - t) * magnitudes[(size_t) j];
        const double magnitude = std::max (interpolated * fadeAbove19kHz (frequency), 1.0e-6);
        a[(size_t) i] = Complex ((float) std::log (magnitude), 0.0f);
    }

    // Real cepstrum, folded onto the causal side: the minimum-phase log spectrum.
    fft.perform (a.data(), b.data(), true);

    const int half = designSize / 2;
    for (int n = 0; n < designSize; ++n)
    {
        const float c = b[(size_t) n].real();
        a[(size_t) n] = Complex (n == 0 || n == half ? c : n < half ? 2.0f * c : 0.0f, 0.0f);
    }

    fft.perform (a.data(), b.data(), false);

    for (auto& value : b)
        value = std::exp (value);

    fft.perform (b.data(), a.data(), true);

    juce::AudioBuffer<float> result (1, outputLength);
    auto* samples = result.getWritePointer (0);
    for (int n = 0; n < outputLength; ++n)
        samples[n] = a[(size_t) n].real();

    return result;
}
