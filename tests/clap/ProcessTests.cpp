/*
 * Runs audio through an activated instance the way a host's process call does and checks the
 * results. It covers finite output over irregular block sizes at two rates, refusal before
 * activation, and events applied in time order and at their sample. It also covers the audio port
 * and layout descriptions, odd host buffers, and no heap use on the audio thread. Each test builds
 * its own TestHost and PluginInstance and fills AudioBuses with sines. AudioBuses::process or
 * prepare then hands the plug-in a slice of those buffers starting at an offset. A layout must be
 * selected before activation, and activation must come before process.
 */
#include "AllocationCounter.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
// Selects an audio-ports configuration by id; ChosenLayoutIsReportedAndProcessed shows this is
// refused while active.
bool selectLayout (const PluginInstance& plugin, clap_id layoutId)
{
    const auto* config = plugin.extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    return config->select (plugin.get(), layoutId);
}
} // namespace

class ClapProcessAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (ClapProcessAtRate, SineThroughBlocksOfEverySizeGivesFiniteOutput)
{
    const double sampleRate = GetParam();
    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (plugin.activate (sampleRate, 512));

    AudioBuses buses (2, 2, 2048);
    fillWithSine (buses.mainInput, 1000.0, sampleRate, 0.5f);
    fillWithSine (buses.sidechain, 80.0, sampleRate, 0.5f);
    InputEvents in;
    OutputEvents out;
    uint32_t offset = 0;

    // Blocks of 512, 100, 1, 512, 7 and 512 frames walk the 2048-frame buffer to offset 1644. The
    // 1- and 7-frame blocks test slices far below the activated maximum of 512.
    for (const uint32_t frames : { 512u, 100u, 1u, 512u, 7u, 512u })
    {
        // offset advances by each block's length, so every block reads fresh input and writes its
        // own part of the output.
        EXPECT_EQ (buses.process (plugin, offset, frames, in, out), CLAP_PROCESS_CONTINUE);
        offset += frames;
    }

    EXPECT_TRUE (allFinite (buses.mainOutput));
    plugin.deactivate();
    // Deactivating and then activating again must leave the instance able to process from offset
    // 0.
    ASSERT_TRUE (plugin.activate (sampleRate, 512));
    EXPECT_EQ (buses.process (plugin, 0, 512, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE (allFinite (buses.mainOutput));
}

INSTANTIATE_TEST_SUITE_P (Rates, ClapProcessAtRate, ::testing::Values (44100.0, 96000.0));

TEST (ClapProcess, RefusesToProcessBeforeActivation)
{
    TestHost host;
    PluginInstance plugin (host);
    AudioBuses buses (2, 2, 64);
    InputEvents in;
    OutputEvents out;
    // Without activate, process returns an error instead of continuing.
    EXPECT_EQ (buses.process (plugin, 0, 64, in, out), CLAP_PROCESS_ERROR);
}

TEST (ClapProcess, ZeroFramesStillAppliesTheEvents)
{
    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (plugin.activate (48000.0, 256));
    AudioBuses buses (2, 2, 1);
    InputEvents in;
    in.addParameterValue (0, "mix", 25.0);
    OutputEvents out;

    // A zero-frame block still applies the events it carries, so mix is 25 afterwards.
    EXPECT_EQ (buses.process (plugin, 0, 0, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (plugin.valueOf ("mix"), 25.0);
}

TEST (ClapProcess, EventsApplyInTimeOrderAndLateOnesAtTheEnd)
{
    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (plugin.activate (48000.0, 512));
    AudioBuses buses (2, 2, 512);
    InputEvents in;
    in.addParameterValue (10, "comp", 20.0);
    // Two events for comp at sample 10: the later one in the list wins, so comp ends at 30.
    in.addParameterValue (10, "comp", 30.0);
    in.addParameterValue (200, "dynamic", 5.0);
    in.addParameterValue (300, "dynamic", 60.0);
    // Sample 900 lies past the 512-frame block, yet the event is still applied, at the block's
    // end.
    in.addParameterValue (900, "upward", 70.0);
    OutputEvents out;

    EXPECT_EQ (buses.process (plugin, 0, 512, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_NEAR (plugin.valueOf ("comp"), 30.0, 1e-4);
    // dynamic gets 5 at sample 200 and 60 at 300, and time order leaves 60.
    EXPECT_EQ (plugin.valueOf ("dynamic"), 60.0);
    EXPECT_EQ (plugin.valueOf ("upward"), 70.0);
    // The host's own changes are not sent back to it.
    EXPECT_TRUE (out.events().empty());
}

// The output before an event's sample must not feel the event. Two instances get the same input and an
// "output" change at the same sample, one to -60 dB and one to the value it already has, so both split
// the block at the same place; until that sample their outputs must agree to the bit. (Dither and the
// lo-fi noise are off so that nothing random differs between them.) With the processor's gain stage in
// place this fails if the change were applied at the start of the block; the exact split points are
// pinned by the BlockSplitter tests.
TEST (ClapProcess, ParameterEventTakesEffectAtItsSample)
{
    constexpr uint32_t frames = 512;
    constexpr uint32_t eventSample = 300;
    TestHost host;
    PluginInstance changed (host);
    PluginInstance unchanged (host);
    AudioBuses changedBuses (2, 2, frames);
    AudioBuses unchangedBuses (2, 2, frames);

    for (auto* buses : { &changedBuses, &unchangedBuses })
    {
        fillWithSine (buses->mainInput, 440.0, 48000.0, 0.5f);
        fillWithSine (buses->sidechain, 60.0, 48000.0, 0.25f);
    }

    for (auto* plugin : { &changed, &unchanged })
    {
        // Both instances get the same settings and activation, so only the event's value differs
        // between them.
        plugin->setValues ({ { "lofimode", 0.0 }, { "dither", 2.0 } });
        ASSERT_TRUE (plugin->activate (48000.0, frames));
    }

    InputEvents toQuiet;
    toQuiet.addParameterValue (eventSample, "output", -60.0);
    InputEvents toSame;
    // 0 dB is the output's default, so this event changes nothing but still splits the block at
    // sample 300.
    toSame.addParameterValue (eventSample, "output", 0.0);
    OutputEvents out;

    ASSERT_EQ (changedBuses.process (changed, 0, frames, toQuiet, out), CLAP_PROCESS_CONTINUE);
    ASSERT_EQ (unchangedBuses.process (unchanged, 0, frames, toSame, out), CLAP_PROCESS_CONTINUE);

    // Each instance ends the block holding its own event value.
    EXPECT_EQ (changed.valueOf ("output"), -60.0);
    EXPECT_EQ (unchanged.valueOf ("output"), 0.0);

    // Samples 0 to 299 must match exactly on both channels.
    for (size_t channel = 0; channel < 2; ++channel)
        for (uint32_t sample = 0; sample < eventSample; ++sample)
            ASSERT_EQ (changedBuses.mainOutput[channel][sample], unchangedBuses.mainOutput[channel][sample])
                << "channel " << channel << " sample " << sample;

    EXPECT_TRUE (allFinite (changedBuses.mainOutput));
}

TEST (ClapProcess, AudioPortsDescribeMainPairAndSidechain)
{
    TestHost host;
    PluginInstance plugin (host);
    const auto* ports = plugin.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);
    // Two inputs, the main one and the sidechain, and one output.
    ASSERT_EQ (ports->count (plugin.get(), true), 2u);
    ASSERT_EQ (ports->count (plugin.get(), false), 1u);

    clap_audio_port_info_t mainIn {}, sidechain {}, mainOut {};
    ASSERT_TRUE (ports->get (plugin.get(), 0, true, &mainIn));
    ASSERT_TRUE (ports->get (plugin.get(), 1, true, &sidechain));
    ASSERT_TRUE (ports->get (plugin.get(), 0, false, &mainOut));
    EXPECT_FALSE (ports->get (plugin.get(), 2, true, &mainIn));
    EXPECT_FALSE (ports->get (plugin.get(), 1, false, &mainOut));

    EXPECT_STREQ (mainIn.name, "Input");
    EXPECT_STREQ (sidechain.name, "Sidechain");
    EXPECT_STREQ (mainOut.name, "Output");
    // Main ports carry only the main flag, and the sidechain carries no flags.
    EXPECT_EQ (mainIn.flags, static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN));
    EXPECT_EQ (mainOut.flags, static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN));
    EXPECT_EQ (sidechain.flags, 0u);

    for (const auto* port : { &mainIn, &sidechain, &mainOut })
    {
        EXPECT_EQ (port->channel_count, 2u);
        EXPECT_STREQ (port->port_type, CLAP_PORT_STEREO);
    }

    // Main input and main output name each other as in-place pair; the sidechain has no pair and a
    // different id.
    EXPECT_EQ (mainIn.in_place_pair, mainOut.id);
    EXPECT_EQ (mainOut.in_place_pair, mainIn.id);
    EXPECT_EQ (sidechain.in_place_pair, CLAP_INVALID_ID);
    EXPECT_NE (sidechain.id, mainIn.id);
}

// A layout id with the channel counts it must give the main pair and the sidechain.
struct LayoutCase
{
    clap_id layoutId;
    uint32_t mainChannels;
    uint32_t sidechainChannels;
};

class ClapProcessLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (ClapProcessLayout, ChosenLayoutIsReportedAndProcessed)
{
    const auto layout = GetParam();
    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (selectLayout (plugin, layout.layoutId));

    const auto* ports = plugin.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t mainIn {}, sidechain {}, mainOut {};
    ASSERT_TRUE (ports->get (plugin.get(), 0, true, &mainIn));
    ASSERT_TRUE (ports->get (plugin.get(), 1, true, &sidechain));
    ASSERT_TRUE (ports->get (plugin.get(), 0, false, &mainOut));
    EXPECT_EQ (mainIn.channel_count, layout.mainChannels);
    EXPECT_EQ (mainOut.channel_count, layout.mainChannels);
    EXPECT_EQ (sidechain.channel_count, layout.sidechainChannels);
    // A one-channel main port is typed mono, otherwise stereo.
    EXPECT_STREQ (mainIn.port_type, layout.mainChannels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO);

    ASSERT_TRUE (plugin.activate (44100.0, 256));
    EXPECT_FALSE (selectLayout (plugin, 0)) << "the layout may change only while deactivated";

    AudioBuses buses (layout.mainChannels, layout.sidechainChannels, 1024);
    fillWithSine (buses.mainInput, 300.0, 44100.0, 0.7f);
    fillWithSine (buses.sidechain, 50.0, 44100.0, 0.9f);
    InputEvents in;
    OutputEvents out;

    // Four 256-frame blocks cover the 1024 frames. The extra argument is false only for the third
    // block, at offset 512.
    for (uint32_t offset = 0; offset < 1024; offset += 256)
        EXPECT_EQ (buses.process (plugin, offset, 256, in, out, offset != 512), CLAP_PROCESS_CONTINUE);

    EXPECT_TRUE (allFinite (buses.mainOutput));
}

// Ids 0 to 3 give main/sidechain channel counts of 2/2, 1/1, 2/1 and 1/2.
INSTANTIATE_TEST_SUITE_P (Layouts, ClapProcessLayout,
                          ::testing::Values (LayoutCase { 0, 2, 2 }, LayoutCase { 1, 1, 1 }, LayoutCase { 2, 2, 1 },
                                             LayoutCase { 3, 1, 2 }));

TEST (ClapProcess, PortsConfigurationsListTheFourLayouts)
{
    TestHost host;
    PluginInstance plugin (host);
    const auto* config = plugin.extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    ASSERT_EQ (config->count (plugin.get()), 4u);

    clap_audio_ports_config_t mono {};
    ASSERT_TRUE (config->get (plugin.get(), 1, &mono));
    EXPECT_EQ (mono.id, 1u);
    EXPECT_STREQ (mono.name, "Mono");
    // The mono layout still has two input ports, the main input and the sidechain, and one output.
    EXPECT_EQ (mono.input_port_count, 2u);
    EXPECT_EQ (mono.output_port_count, 1u);
    EXPECT_TRUE (mono.has_main_input);
    EXPECT_TRUE (mono.has_main_output);
    EXPECT_EQ (mono.main_input_channel_count, 1u);
    EXPECT_EQ (mono.main_output_channel_count, 1u);
    EXPECT_STREQ (mono.main_input_port_type, CLAP_PORT_MONO);

    clap_audio_ports_config_t none {};
    // Index 4 is one past the four layouts, and id 99 names none of them.
    EXPECT_FALSE (config->get (plugin.get(), 4, &none));
    EXPECT_FALSE (config->select (plugin.get(), 99));
}

TEST (ClapProcess, MissingOrOddHostBuffersAreSurvived)
{
    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (plugin.activate (48000.0, 64));
    InputEvents in;
    OutputEvents out;

    // A block longer than promised is processed in pieces.
    AudioBuses longBlock (2, 2, 300);
    fillWithSine (longBlock.mainInput, 1000.0, 48000.0, 0.5f);
    EXPECT_EQ (longBlock.process (plugin, 0, 300, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE (allFinite (longBlock.mainOutput));

    // A side chain with no channel data and a mono buffer on a stereo port.
    AudioBuses narrow (1, 0, 64);
    // One main channel on a stereo port and a sidechain with no channels at all.
    EXPECT_EQ (narrow.process (plugin, 0, 64, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE (allFinite (narrow.mainOutput));

    // No audio buffers at all.
    clap_process_t bare {};
    bare.frames_count = 64;
    bare.in_events = in.get();
    bare.out_events = out.get();
    // With no audio buffers there is nothing to read or write, yet process still returns continue.
    EXPECT_EQ (plugin.get()->process (plugin.get(), &bare), CLAP_PROCESS_CONTINUE);
}

// Process runs on a thread of its own, as in a host, with parameter events inside its blocks; neither
// the wrapper nor anything it calls may take memory from the heap there ("oversample", whose change
// rebuilds the chain, is left alone).
TEST (ClapProcess, ProcessOnAnAudioThreadAllocatesNothing)
{
    constexpr uint32_t blockSize = 256;
    constexpr int blocks = 8;
    TestHost host;
    PluginInstance plugin (host);
    ASSERT_TRUE (plugin.activate (44100.0, blockSize));

    AudioBuses buses (2, 2, blockSize * blocks);
    fillWithSine (buses.mainInput, 220.0, 44100.0, 0.5f);
    fillWithSine (buses.sidechain, 55.0, 44100.0, 0.5f);
    std::vector<InputEvents> events (blocks);
    // Events land on the block's first and last samples (0 and 255) and in between, and they
    // change floats, choices and a boolean.
    events[1].addParameterValue (17, "output", -20.0);
    events[2].addParameterValue (0, "comp", 80.0);
    events[2].addParameterValue (200, "mix", 50.0);
    events[5].addParameterValue (255, "aphase", 1.0);
    events[6].addParameterValue (3, "xo2", 6.0);
    events[6].addParameterValue (100, "lowcut", 2.0);
    OutputEvents out;

    std::vector<std::unique_ptr<ProcessCall>> calls;
    // All eight process calls are prepared before the thread starts, so building them happens
    // outside the counted region.
    for (uint32_t block = 0; block < static_cast<uint32_t> (blocks); ++block)
        calls.push_back (buses.prepare (block * blockSize, blockSize, events[block], out));

    int allocations = -1;
    std::thread audioThread ([&]
    {
        // Counting runs from here until count() is read after the last call, covering all eight
        // blocks.
        const AllocationCounter counter;

        for (const auto& call : calls)
            plugin.get()->process (plugin.get(), &call->process);

        allocations = counter.count();
    });
    // join makes the count written on the audio thread visible to the checks below.
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    // lowcut, set in block 6, shows the events really were applied on the audio thread.
    EXPECT_EQ (plugin.valueOf ("lowcut"), 2.0);

    // The counter does see the module's allocations: a parameter text is built on the heap.
    const AllocationCounter probe;
    char text[32] {};
    plugin.params().value_to_text (plugin.get(), expectedParameterId ("comp"), 50.0, text, sizeof (text));
    // A positive count here shows that the zero above comes from a counter that does see the
    // module's allocations.
    EXPECT_GT (probe.count(), 0);
    EXPECT_TRUE (allFinite (buses.mainOutput));
}
