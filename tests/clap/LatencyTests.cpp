#include "TestHost.h"

#include <gtest/gtest.h>

// The processor reports its latency at each "oversample" choice; nothing outside it can compute that
// value independently here (the test host has no JUCE), so these tests hold the wrapper to what the
// processor reports: the value after an activation is the one the host reads, it is stable across
// activations, the host hears "changed" exactly when an activation changed it, and a change made while
// processing reaches the host through a callback, a restart and the next activation.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr uint32_t blockSize = 256;

uint32_t latencyOfFreshInstanceAt (double oversampleChoice)
{
    TestHost host;
    PluginInstance plugin (host);
    plugin.setValues ({ { "oversample", oversampleChoice } });
    EXPECT_TRUE (plugin.activate (sampleRate, blockSize));
    return plugin.latency();
}

void processOneBlock (PluginInstance& plugin, const InputEvents& in)
{
    AudioBuses buses (2, 2, blockSize);
    fillWithSine (buses.mainInput, 500.0, sampleRate, 0.5f);
    OutputEvents out;
    EXPECT_EQ (buses.process (plugin, 0, blockSize, in, out), CLAP_PROCESS_CONTINUE);
}
} // namespace

class ClapLatency : public ::testing::TestWithParam<double>
{
};

TEST_P (ClapLatency, ReportedValueIsStableAcrossActivations)
{
    TestHost host;
    PluginInstance plugin (host);
    plugin.setValues ({ { "oversample", GetParam() } });

    ASSERT_TRUE (plugin.activate (sampleRate, blockSize));
    const auto afterActivation = plugin.latency();
    EXPECT_EQ (host.latencyChanges, afterActivation != 0 ? 1 : 0);

    processOneBlock (plugin, InputEvents());
    plugin.serviceHostRequests();
    EXPECT_EQ (plugin.latency(), afterActivation);
    EXPECT_EQ (host.restartRequests, 0);

    plugin.deactivate();
    ASSERT_TRUE (plugin.activate (sampleRate, blockSize));
    EXPECT_EQ (plugin.latency(), afterActivation);
    EXPECT_EQ (host.latencyChanges, afterActivation != 0 ? 1 : 0);
}

TEST_P (ClapLatency, ChangeWhileProcessingReachesTheHostThroughARestart)
{
    const double target = GetParam();
    const auto expected = latencyOfFreshInstanceAt (target);

    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (plugin.activate (sampleRate, blockSize));
    const auto before = plugin.latency();
    const int changesBefore = host.latencyChanges;

    InputEvents in;
    in.addParameterValue (0, "oversample", target);
    processOneBlock (plugin, in);
    plugin.serviceHostRequests();

    const bool latencyMoved = expected != before;
    EXPECT_EQ (host.callbackRequests, latencyMoved ? 1 : 0);
    EXPECT_EQ (host.restartRequests, latencyMoved ? 1 : 0);
    EXPECT_EQ (host.latencyChanges - changesBefore, latencyMoved ? 1 : 0);
    EXPECT_EQ (plugin.latency(), expected);
}

INSTANTIATE_TEST_SUITE_P (OversampleChoices, ClapLatency, ::testing::Values (0.0, 1.0, 2.0));
