/*
 * Exercises the plug-in's CLAP state extension through PluginInstance, whose saveState and
 * loadState wrap state().save and state().load in in-memory streams. Some tests build their own
 * streams to force one-byte transfers or failures. Every test assumes the same blob layout: a
 * four-byte magic, a four-byte little-endian text length, the XML text, then a closing zero byte.
 * The helpers pull that text out and rebuild a blob around edited text. Each test gets a fresh
 * host and plug-in from the fixture, and the host's rescans list shows whether a load told the
 * host that parameter values changed.
 */
#include "AllocationCounter.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>

namespace
{
// The XML text inside a saved blob (magic, length, text, zero byte).
std::string xmlTextOf (const std::vector<uint8_t>& blob)
{
    // Drops the eight header bytes and the final zero byte. Nine bytes or fewer leave no text, so
    // the result is empty, and a 12-byte blob yields three characters.
    return blob.size() > 9 ? std::string (blob.begin() + 8, blob.end() - 1) : std::string();
}

// A blob with its XML text replaced and the length field set to match.
std::vector<uint8_t> blobWithText (const std::vector<uint8_t>& original, const std::string& text)
{
    // Value-initialised, so the closing zero byte needs no separate write.
    std::vector<uint8_t> blob (8 + text.size() + 1, 0);
    // Keeps the original's magic so that only the text and its length differ.
    std::copy_n (original.begin(), 4, blob.begin());
    const auto length = static_cast<uint32_t> (text.size());

    // Writes the length low byte first, so a 300-character text gives the bytes 44, 1, 0, 0.
    for (size_t byte = 0; byte < 4; ++byte)
        blob[4 + byte] = static_cast<uint8_t> (length >> (8 * byte));

    std::copy (text.begin(), text.end(), blob.begin() + 8);
    return blob;
}

// Replaces only the first occurrence. A missing pattern records a non-fatal failure naming it and
// returns the text unchanged, so an edit that misses shows up as a failure instead of an untouched
// copy being loaded.
std::string replaceOnce (std::string text, const std::string& from, const std::string& to)
{
    const auto position = text.find (from);
    EXPECT_NE (position, std::string::npos) << from;

    if (position != std::string::npos)
        text.replace (position, from.size(), to);

    return text;
}

// Declaring host before plugin means the host exists when the plug-in is created against it, and
// it is destroyed after the plug-in.
class ClapState : public ::testing::Test
{
protected:
    TestHost host;
    PluginInstance plugin { host };
};
} // namespace

TEST_F (ClapState, SavesTheProcessorBlobAsOneStream)
{
    const auto blob = plugin.saveState();

    // More than nine bytes guarantees the header, the zero byte and some text, so the indexing
    // below stays in range.
    ASSERT_GT (blob.size(), 9u);
    EXPECT_EQ (blob[0], 0x56);
    EXPECT_EQ (blob[1], 0x43);
    EXPECT_EQ (blob[2], 0x32);
    EXPECT_EQ (blob[3], 0x21);
    EXPECT_EQ (blob.back(), 0);
    const auto text = xmlTextOf (blob);
    // The saved text must contain the root tag and the freshly created plug-in's mask3 and order3
    // values.
    EXPECT_NE (text.find ("<VX1"), std::string::npos);
    EXPECT_NE (text.find ("mask3=\"3964927\""), std::string::npos);
    EXPECT_NE (text.find ("order3=\"274690\""), std::string::npos);
}

TEST_F (ClapState, SecondInstanceTakesParametersAndRoutingFromTheFirst)
{
    // Parameters are changed through a params flush, while the routing attributes below are
    // changed only by rewriting the saved text.
    plugin.setValues ({ { "comp", 55.0 }, { "oversample", 2.0 }, { "loud", 1.0 }, { "xo2", 6.0 } });
    auto text = xmlTextOf (plugin.saveState());
    text = replaceOnce (text, "mask3=\"3964927\"", "mask3=\"1234567\"");
    text = replaceOnce (text, "order3=\"274690\"", "order3=\"4660\"");
    // A fresh save supplies the header bytes, and blobWithText recomputes the length for the
    // edited text.
    const auto blob = blobWithText (plugin.saveState(), text);

    TestHost secondHost;
    PluginInstance second (secondHost);
    ASSERT_TRUE (second.loadState (blob));

    EXPECT_NEAR (second.valueOf ("comp"), 55.0, 1e-4);
    EXPECT_EQ (second.valueOf ("oversample"), 2.0);
    EXPECT_EQ (second.valueOf ("loud"), 1.0);
    EXPECT_EQ (second.valueOf ("xo2"), 6.0);
    // Loading changed values, so exactly one rescan with the values flag is expected.
    ASSERT_EQ (secondHost.rescans.size(), 1u);
    EXPECT_EQ (secondHost.rescans[0], static_cast<clap_param_rescan_flags> (CLAP_PARAM_RESCAN_VALUES));

    // Saving again must reproduce the loaded blob byte for byte, edited routing included.
    EXPECT_EQ (second.saveState(), blob);
}

TEST_F (ClapState, LoadingTheSameValuesAsksForNoRescan)
{
    const auto blob = plugin.saveState();
    ASSERT_TRUE (plugin.loadState (blob));
    // Restoring the values the plug-in already holds must not send the host a rescan.
    EXPECT_TRUE (host.rescans.empty());
}

TEST_F (ClapState, LoadReadsAStreamThatGivesOneByteAtATime)
{
    plugin.setValues ({ { "mix", 40.0 } });
    const auto blob = plugin.saveState();

    TestHost secondHost;
    PluginInstance second (secondHost);
    // A chunk of 1 makes every read return at most one byte, so the loader has to keep reading
    // after short reads until the stream is used up.
    ASSERT_TRUE (second.loadState (blob, 1));
    EXPECT_EQ (second.valueOf ("mix"), 40.0);
}

TEST_F (ClapState, SaveWritesThroughAStreamThatTakesOneByteAtATime)
{
    std::vector<uint8_t> written;
    // Each write accepts only the first byte of the request and reports 1, so the plug-in must
    // resubmit the rest. A zero-size write is answered with 0 without touching data.
    clap_ostream_t stream { &written, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
                            {
                                if (size == 0)
                                    return 0;

                                static_cast<std::vector<uint8_t>*> (s->ctx)->push_back (*static_cast<const uint8_t*> (data));
                                return 1;
                            } };

    ASSERT_TRUE (plugin.state().save (plugin.get(), &stream));
    // The bytes gathered one at a time must equal a normal save.
    EXPECT_EQ (written, plugin.saveState());
}

TEST_F (ClapState, SaveReportsAStreamError)
{
    // Every write fails with -1, and save must then report false.
    clap_ostream_t failing { nullptr, [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; } };
    EXPECT_FALSE (plugin.state().save (plugin.get(), &failing));
}

// state.load returns true only for a state it restored; anything else it refuses, and the plug-in keeps its settings
// and plays on with them, allocating nothing.
TEST_F (ClapState, LoadReturnsWhetherItRestoredTheState)
{
    plugin.setValues ({ { "comp", 70.0 }, { "stereo", 2.0 } });
    const auto saved = plugin.saveState();
    plugin.setValues ({ { "comp", 20.0 }, { "stereo", 0.0 } });
    const auto current = plugin.saveState();

    // The fixed seed makes the noise, and so every case, the same on each run.
    std::mt19937 random (1234);
    std::vector<uint8_t> noise (3000);
    for (auto& byte : noise)
        byte = static_cast<uint8_t> (random());

    auto noiseAfterHeader = noise;
    // Gives the noise the saved blob's magic and length, so it matches the header and differs only
    // in content.
    std::copy_n (saved.begin(), 8, noiseAfterHeader.begin());

    auto flipped = saved;
    // Starts at index 0, so the magic's first byte is among those inverted.
    for (size_t index = 0; index < flipped.size(); index += 7)
        flipped[index] = static_cast<uint8_t> (~flipped[index]);

    const auto first = [&saved] (size_t count) { return std::vector<uint8_t> (saved.begin(), saved.begin() + static_cast<std::ptrdiff_t> (count)); };

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool restores;
    };
    // A blob missing only its final zero byte still restores; every other case must be refused.
    const Case cases[] {
        { "empty", {}, false },
        { "truncated by one byte", first (saved.size() - 1), true },
        { "its first four bytes", first (4), false },
        { "truncated to half", first (saved.size() / 2), false },
        { "random bytes", noise, false },
        { "random bytes after a valid header", noiseAfterHeader, false },
        { "every seventh byte flipped", flipped, false },
        { "another root tag", blobWithText (saved, replaceOnce (replaceOnce (xmlTextOf (saved), "<VX1 ", "<OTHER "), "</VX1>", "</OTHER>")), false },
    };

    // Activated before the loop so that each load attempt can be followed by a real process call.
    ASSERT_TRUE (plugin.activate (48000.0, 256));
    AudioBuses buses (2, 2, 256);
    fillWithSine (buses.mainInput, 220.0, 48000.0, 0.5f);
    InputEvents in;
    OutputEvents out;

    for (const auto& [name, bytes, restores] : cases)
    {
        SCOPED_TRACE (name);
        // Rescans are compared as a difference because reloading current at the end of a restoring
        // case adds one of its own.
        const auto rescansBefore = host.rescans.size();

        EXPECT_EQ (plugin.loadState (bytes), restores);
        // A refused load must leave the values set just before the loop, and a restore must bring
        // back the saved ones.
        EXPECT_NEAR (plugin.valueOf ("comp"), restores ? 70.0 : 20.0, 1e-4);
        EXPECT_EQ (plugin.valueOf ("stereo"), restores ? 2.0 : 0.0);
        EXPECT_EQ (host.rescans.size(), rescansBefore + (restores ? 1u : 0u));

        const auto call = buses.prepare (0, 256, in, out);
        // Starts at -1 so that a process call that never ran cannot pass for zero allocations.
        int allocations = -1;
        // Processing runs on its own thread with an AllocationCounter alive only around process,
        // so the count covers just that call.
        std::thread audioThread ([&]
        {
            const AllocationCounter counter;
            plugin.get()->process (plugin.get(), &call->process);
            allocations = counter.count();
        });
        audioThread.join();
        EXPECT_EQ (allocations, 0);
        // The sine input must still produce finite output, whatever load was just attempted.
        EXPECT_TRUE (allFinite (buses.mainOutput));

        // Resets to the current settings so that the next case starts from the same values.
        ASSERT_TRUE (plugin.loadState (current));
    }
}

TEST_F (ClapState, LoadReportsAStreamError)
{
    const auto before = plugin.saveState();
    // A read that fails at once with -1.
    clap_istream_t failing { nullptr, [] (const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; } };

    EXPECT_FALSE (plugin.state().load (plugin.get(), &failing));
    // A failed read must leave the saved state exactly as it was.
    EXPECT_EQ (plugin.saveState(), before);
}

TEST_F (ClapState, LoadWhileProcessingTakesEffect)
{
    plugin.setValues ({ { "comp", 12.0 } });
    const auto blob = plugin.saveState();
    plugin.setValues ({ { "comp", 80.0 } });

    // The plug-in is active and processing on both sides of the load, so the restore lands between
    // two audio blocks.
    ASSERT_TRUE (plugin.activate (48000.0, 256));
    AudioBuses buses (2, 2, 256);
    InputEvents in;
    OutputEvents out;
    buses.process (plugin, 0, 256, in, out);

    ASSERT_TRUE (plugin.loadState (blob));
    buses.process (plugin, 0, 256, in, out);

    EXPECT_NEAR (plugin.valueOf ("comp"), 12.0, 1e-4);
    // Neither block may push events to the output list.
    EXPECT_TRUE (out.events().empty());
}
