#include "processor/LofiResponseDesigns.h"

#include "processor/LofiResponses.h"
#include "processor/MinimumPhaseDesign.h"
#include "processor/OversamplingFactors.h"

#include <future>
#include <map>
#include <mutex>

namespace
{
// A host block of 16 frames still fills a head partition at every factor. The longest partitions bound what
// the last stage's transforms cost the one host block that completes one.
constexpr int headPartitionFrames = 16;
constexpr int largestPartition = 16384;

template <size_t length>
LofiResponse designLofiResponse (const std::array<float, length>& stored, double designRate, int factor)
{
    LofiResponse response;
    response.samples = designMinimumPhaseIr (stored.data(), (int) length, designRate);
    response.convolution = makeConvolutionResponse (response.samples, headPartitionFrames * factor, largestPartition);
    return response;
}

// Takes a while and allocates; for preparation only.
LofiResponseDesigns designLofiResponses (double hostRate)
{
    LofiResponseDesigns designs;

    for (size_t index = 0; index < oversamplingExponents.size(); ++index)
    {
        const int factor = oversamplingFactor (index);
        designs[index] = designLofiResponse (samplerResponse, hostRate * factor, factor);
        designs[3 + index] = designLofiResponse (tapeResponse, hostRate * factor, factor);
    }

    return designs;
}
} // namespace

std::shared_ptr<const LofiResponseDesigns> getLofiResponseDesigns (double hostRate)
{
    using SharedDesigns = std::shared_ptr<const LofiResponseDesigns>;

    // A host uses a handful of rates in a session; each stays designed for the life of the process.
    static std::mutex mutex;
    static std::map<double, std::shared_future<SharedDesigns>> designsByRate;

    std::promise<SharedDesigns> promise;
    std::shared_future<SharedDesigns> designs;
    bool designHere = false;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto [entry, inserted] = designsByRate.try_emplace (hostRate);

        if (inserted)
            entry->second = promise.get_future().share();

        designs = entry->second;
        designHere = inserted;
    }

    if (designHere)
    {
        try
        {
            promise.set_value (std::make_shared<const LofiResponseDesigns> (designLofiResponses (hostRate)));
        }
        catch (...)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                designsByRate.erase (hostRate);
            }
            promise.set_exception (std::current_exception());
        }
    }

    return designs.get();
}
