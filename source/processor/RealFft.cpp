#include "processor/RealFft.h"

#include <fftw3.h>

#include <map>
#include <mutex>

template <typename Element>
AlignedBuffer<Element>::AlignedBuffer (size_t size)
    : elements (static_cast<Element*> (fftwf_malloc (size * sizeof (Element)))), count (size)
{
    if (elements == nullptr && size > 0)
        throw std::bad_alloc();

    clear();
}

template <typename Element>
void AlignedBuffer<Element>::clear() noexcept
{
    std::fill (elements.get(), elements.get() + count, Element {});
}

template <typename Element>
void AlignedBuffer<Element>::Free::operator() (Element* pointer) const noexcept
{
    fftwf_free (pointer);
}

template class AlignedBuffer<float>;
template class AlignedBuffer<std::complex<float>>;

namespace
{
// FFTW's planner is not thread-safe, and other code in the host's process may plan with the same library:
// FFTW's own lock covers every planner in the process.
std::mutex& plannerMutex()
{
    static std::once_flag madeThreadSafe;
    std::call_once (madeThreadSafe, [] { fftwf_make_planner_thread_safe(); });

    static std::mutex mutex;
    return mutex;
}

// FFTW keeps planner state for the life of the module; a plug-in its host unloads must leave none behind.
// Made when the module loads, so it goes after every plan that the module's caches held.
const struct PlannerCleanup
{
    ~PlannerCleanup() { fftwf_cleanup_threads(); }
} plannerCleanup;

fftwf_plan toPlan (void* plan) noexcept
{
    return static_cast<fftwf_plan> (plan);
}
} // namespace

std::shared_ptr<const RealFft> RealFft::forSize (int size)
{
    // Shared while in use: the engines keep theirs, the design's large ones go with the design.
    static std::map<int, std::weak_ptr<const RealFft>> transforms;
    const std::lock_guard<std::mutex> lock (plannerMutex());
    auto& entry = transforms[size];
    auto transform = entry.lock();

    if (transform == nullptr)
    {
        transform = std::shared_ptr<const RealFft> (new RealFft (size));
        entry = transform;
    }

    return transform;
}

RealFft::RealFft (int sizeToUse) : size (sizeToUse)
{
    AlignedBuffer<float> samples ((size_t) size);
    AlignedBuffer<std::complex<float>> bins ((size_t) getNumBins());
    auto* complexBins = reinterpret_cast<fftwf_complex*> (bins.data());

    // Estimated plans: made in microseconds, and the same on every run.
    forwardPlan = fftwf_plan_dft_r2c_1d (size, samples.data(), complexBins, FFTW_ESTIMATE);
    inversePlan = fftwf_plan_dft_c2r_1d (size, complexBins, samples.data(), FFTW_ESTIMATE);

    if (forwardPlan == nullptr || inversePlan == nullptr)
        throw std::bad_alloc();
}

RealFft::~RealFft()
{
    fftwf_destroy_plan (toPlan (forwardPlan));
    fftwf_destroy_plan (toPlan (inversePlan));
}

void RealFft::forward (const float* samples, std::complex<float>* bins) const noexcept
{
    // FFTW's r2c leaves its input alone; its signature just does not say so.
    fftwf_execute_dft_r2c (toPlan (forwardPlan), const_cast<float*> (samples), reinterpret_cast<fftwf_complex*> (bins));
}

void RealFft::inverse (std::complex<float>* bins, float* samples) const noexcept
{
    fftwf_execute_dft_c2r (toPlan (inversePlan), reinterpret_cast<fftwf_complex*> (bins), samples);
}
