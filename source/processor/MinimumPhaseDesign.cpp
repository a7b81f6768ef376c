#include "processor/MinimumPhaseDesign.h"

#include "processor/LofiResponses.h"
#include "processor/RealFft.h"

#include <algorithm>
#include <cmath>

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

// Magnitude of the stored response at j x 44100 / size Hz, for j = 0 to size / 2.
std::vector<float> analyseMagnitudes (const float* response, int length, int size)
{
    const auto fft = RealFft::forSize (size);
    AlignedBuffer<float> padded ((size_t) size);
    std::copy (response, response + length, padded.data());
    AlignedBuffer<std::complex<float>> bins ((size_t) fft->getNumBins());
    fft->forward (padded.data(), bins.data());

    std::vector<float> magnitudes (bins.size());
    std::transform (bins.data(), bins.data() + bins.size(), magnitudes.begin(), [] (auto bin) { return std::abs (bin); });
    return magnitudes;
}
} // namespace

// Every spectrum here is that of a real signal, so real transforms over half the bins do the work of the
// complex ones: the log magnitude is real and even, the folded cepstrum real, the result real.
juce::AudioBuffer<float> designMinimumPhaseIr (const float* response, int length, double rate)
{
    const int outputLength = (int) std::ceil (length * rate / storedResponseRate);

    const int analysisSize = 1 << (ceilLog2 (length) + 2);
    const auto magnitudes = analyseMagnitudes (response, length, analysisSize);

    const int designSize = 1 << (ceilLog2 (outputLength) + 2);
    const int half = designSize / 2;
    const auto fft = RealFft::forSize (designSize);
    AlignedBuffer<std::complex<float>> bins ((size_t) fft->getNumBins());
    AlignedBuffer<float> samples ((size_t) designSize);

    // Log magnitude at the target rate, floored at -120 dB so the logarithm stays finite; above 22.05 kHz
    // nothing but the floor is left.
    const auto floorLog = (float) std::log (1.0e-6);

    for (int i = 0; i <= half; ++i)
    {
        const double frequency = i * rate / designSize;

        if (frequency >= 22050.0)
        {
            bins[(size_t) i] = floorLog;
            continue;
        }

        const double position = analysisSize * frequency / storedResponseRate;
        const int j = std::min ((int) position, analysisSize / 2 - 1);
        const double t = position - j;
        const double interpolated = magnitudes[(size_t) j + 1] * t + (1.0 - t) * magnitudes[(size_t) j];
        const double magnitude = std::max (interpolated * fadeAbove19kHz (frequency), 1.0e-6);
        bins[(size_t) i] = (float) std::log (magnitude);
    }

    // Real cepstrum, folded onto the causal side: the minimum-phase log spectrum.
    const float scale = 1.0f / (float) designSize;
    fft->inverse (bins.data(), samples.data());

    for (int n = 0; n < designSize; ++n)
    {
        const float cepstrum = samples[(size_t) n] * scale;
        samples[(size_t) n] = n == 0 || n == half ? cepstrum : n < half ? 2.0f * cepstrum : 0.0f;
    }

    fft->forward (samples.data(), bins.data());

    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::exp (bins[k]);

    fft->inverse (bins.data(), samples.data());

    juce::AudioBuffer<float> result (1, outputLength);
    auto* output = result.getWritePointer (0);
    for (int n = 0; n < outputLength; ++n)
        output[n] = samples[(size_t) n] * scale;

    return result;
}
