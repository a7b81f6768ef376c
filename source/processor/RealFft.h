#pragma once

#include <complex>
#include <cstddef>
#include <memory>

// Zeroed memory aligned the way FFTW's vector code wants it; every array a RealFft works on is one of these.
template <typename Element>
class AlignedBuffer
{
public:
    AlignedBuffer() = default;
    explicit AlignedBuffer (size_t size);

    Element* data() noexcept { return elements.get(); }
    const Element* data() const noexcept { return elements.get(); }
    size_t size() const noexcept { return count; }
    Element& operator[] (size_t index) noexcept { return elements[index]; }
    const Element& operator[] (size_t index) const noexcept { return elements[index]; }
    void clear() noexcept;

private:
    struct Free
    {
        void operator() (Element* pointer) const noexcept;
    };

    std::unique_ptr<Element[], Free> elements;
    size_t count = 0;
};

// Real-input FFT of one power-of-two size on FFTW. One plan pair per size serves the whole process while it is
// in use: executing it is thread-safe and allocates nothing, so the audio thread may use it on its own aligned
// arrays.
class RealFft
{
public:
    // The transform of `size` points, planned on first use (outside the audio thread).
    static std::shared_ptr<const RealFft> forSize (int size);

    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    // size samples to size / 2 + 1 bins.
    void forward (const float* samples, std::complex<float>* bins) const noexcept;

    // size / 2 + 1 bins to size samples, not divided by size; overwrites the bins.
    void inverse (std::complex<float>* bins, float* samples) const noexcept;

private:
    explicit RealFft (int size);

    int size;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
};
