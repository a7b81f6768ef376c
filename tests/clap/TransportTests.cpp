#include "AllocationCounter.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

namespace
{
constexpr uint32_t blockSize = 512;
// -90 dBFS.
constexpr float silenceThreshold = 3.1622776e-5f;
// VX.1's tail: the TAPE response's 16384 samples at 44.1 kHz, then 0.1 s for the filters after it.
constexpr double tailSeconds = 16384.0 / 44100.0 + 0.1;

void fillWithNoise (std::vector<std::vector<float>>& channels, uint32_t frames, float amplitude)
{
    std::minstd_rand generator (7);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);

    for (auto& channel : channels)
        std::generate_n (channel.begin(), frames, [&] { return distribution (generator); });
}

void play (const PluginInstance& plugin, AudioBuses& buses, uint32_t offset, uint32_t frames)
{
    const InputEvents in;
    OutputEvents out;

    for (uint32_t start = offset; start < offset + frames; start += blockSize)
        ASSERT_EQ (buses.process (plugin, start, std::min (blockSize, offset + frames - start), in, out), CLAP_PROCESS_CONTINUE);
}

float peak (const std::vector<std::vector<float>>& channels, uint32_t offset, uint32_t frames)
{
    float largest = 0.0f;

    for (const auto& channel : channels)
        for (uint32_t i = offset; i < offset + frames; ++i)
            largest = std::max (largest, std::abs (channel[i]));

    return largest;
}

class ClapTransport : public ::testing::Test
{
protected:
    void SetUp() override { plugin.setValues ({ { "lofimode", 2.0 }, { "lofiamt", 80.0 } }); }

    TestHost host;
    PluginInstance plugin { host };
};
} // namespace

// The TAPE return still rings when the host resets the plug-in on its audio thread; what follows is silence, and
// the reset allocates nothing.
TEST_F (ClapTransport, ResetLeavesNothingOfTheOldAudio)
{
    constexpr uint32_t loudFrames = 48000;
    constexpr uint32_t silentFrames = 24000;
    ASSERT_TRUE (plugin.activate (48000.0, blockSize));
    AudioBuses buses (2, 2, loudFrames + silentFrames);
    fillWithNoise (buses.mainInput, loudFrames, 0.5f);

    play (plugin, buses, 0, loudFrames);
    ASSERT_GT (peak (buses.mainOutput, loudFrames - blockSize, blockSize), 0.1f);

    int allocations = -1;
    std::thread audioThread ([&]
    {
        const AllocationCounter counter;
        plugin.get()->reset (plugin.get());
        allocations = counter.count();
    });
    audioThread.join();
    EXPECT_EQ (allocations, 0);

    play (plugin, buses, loudFrames, silentFrames);
    EXPECT_EQ (peak (buses.mainOutput, loudFrames, silentFrames), 0.0f);
}

// CLAP's tail is in samples: nothing before there is a rate, then the processor's tail at the rate of the
// current (or last) activation.
TEST_F (ClapTransport, TailIsInSamplesAtTheActiveRate)
{
    const auto& tail = *plugin.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    EXPECT_EQ (tail.get (plugin.get()), 0u);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ASSERT_TRUE (plugin.activate (rate, blockSize));
        const double expected = rate * tailSeconds;
        EXPECT_GE (tail.get (plugin.get()), expected - 1.0e-6) << rate;
        EXPECT_LT (tail.get (plugin.get()), expected + 1.0) << rate;

        const uint32_t whileActive = tail.get (plugin.get());
        plugin.deactivate();
        EXPECT_EQ (tail.get (plugin.get()), whileActive) << rate;
    }
}

// Full-scale noise that stops: the lo-fi return rings for most of its response, and the output stays below
// -90 dBFS from within the reported tail on.
TEST_F (ClapTransport, OutputFallsSilentWithinTheReportedTail)
{
    constexpr uint32_t loudFrames = 24000;
    constexpr uint32_t silentFrames = 33600;
    ASSERT_TRUE (plugin.activate (48000.0, blockSize));
    AudioBuses buses (2, 2, loudFrames + silentFrames);
    fillWithNoise (buses.mainInput, loudFrames, 1.0f);

    play (plugin, buses, 0, loudFrames + silentFrames);

    uint32_t lastAudible = 0;
    for (const auto& channel : buses.mainOutput)
        for (uint32_t i = 0; i < channel.size(); ++i)
            if (std::abs (channel[i]) >= silenceThreshold)
                lastAudible = std::max (lastAudible, i);

    const uint32_t ringing = lastAudible + 1 - loudFrames;
    const uint32_t tail = plugin.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL)->get (plugin.get());
    EXPECT_GT (ringing, 16000u);
    EXPECT_LT (ringing, tail);
}
