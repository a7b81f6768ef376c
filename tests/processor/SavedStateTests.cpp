/*
 * Tests how the processor saves and loads its state as binary XML: the blob layout, migration of
 * current and legacy routing attributes, byte-identical round trips, rejection of blobs that do
 * not parse as a VX1 tree, and clamping of hostile parameter values. Helpers build blobs by hand,
 * save and reparse a processor's state, and check raw values against expectedParameters. Most
 * tests first move a processor away from its defaults, so a load that silently changes nothing, or
 * a rejected load that changes something, shows up in the saved blob.
 */
#include "processor/VX1Processor.h"
#include "support/ExpectedParameters.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace
{
// Builds a blob in the layout getXmlFromBinary reads: magic word, UTF-8 byte count, the text, then
// one zero byte. writeInt is little-endian, so the magic lands as 56 43 32 21, and the count
// leaves out the terminator.
juce::MemoryBlock makeBlob (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock saveState (VX1Processor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void loadState (VX1Processor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// A null result means the saved blob did not parse back as XML.
std::unique_ptr<juce::XmlElement> readRoot (VX1Processor& processor)
{
    const auto blob = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// Wraps the children in a VX1 root, so a case lists only its PARAM elements and, if needed, root
// attributes such as the routing words.
juce::MemoryBlock makeParameterBlob (const juce::String& children, const juce::String& rootAttributes = {})
{
    return makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><VX1 " + rootAttributes + ">" + children + "</VX1>");
}

// Linear search; an ID not in expectedParameters gives nullptr, and callers skip such children.
const ExpectedParameter* findExpectedParameter (const juce::String& id)
{
    for (const auto& parameter : expectedParameters)
        if (id == parameter.id)
            return &parameter;

    return nullptr;
}

::testing::AssertionResult isFiniteAndInRange (const ExpectedParameter& parameter, float value)
{
    // NaN fails isfinite here, before the range comparisons, which would all be false for it and
    // let it through.
    if (! std::isfinite (value) || value < parameter.min || value > parameter.max)
        return ::testing::AssertionFailure() << parameter.id << " = " << value;

    return ::testing::AssertionSuccess();
}

// Finite, in range, and a whole index for choices and booleans.
::testing::AssertionResult everyRawValueIsLegal (VX1Processor& processor)
{
    for (const auto& parameter : expectedParameters)
    {
        // Reads the raw atomic value that processing sees, not the normalised value a host sees.
        const float value = processor.parameters.getRawParameterValue (parameter.id)->load();

        if (auto result = isFiniteAndInRange (parameter, value); ! result)
            return result;

        // Choice and boolean parameters must hold whole indices, so a fractional value such as 1.5
        // fails even when it lies inside the range.
        if (parameter.kind != ParameterKind::Float && value != std::floor (value))
            return ::testing::AssertionFailure() << parameter.id << " = " << value << " is not a whole index";
    }

    return ::testing::AssertionSuccess();
}

// Every parameter child of a saved state, by ID, read as the parameter tree reads it: a double narrowed to float (held
// far outside every range first, so the narrowing stays defined), and the default where the framework saved no value.
std::multimap<juce::String, float> readSavedParameterValues (const juce::XmlElement& root)
{
    std::multimap<juce::String, float> values;

    for (const auto* child : root.getChildIterator())
    {
        if (const auto* parameter = findExpectedParameter (child->getStringAttribute ("id")))
        {
            const double saved = child->getDoubleAttribute ("value", parameter->defaultValue);
            values.emplace (parameter->id, (float) juce::jlimit (-1.0e30, 1.0e30, saved));
        }
    }

    return values;
}

bool processesToFiniteOutput (VX1Processor& processor)
{
    // Prepares at 48 kHz with 256-sample blocks and runs two blocks, the second on whatever state
    // the first left. Only the first two of the four channels are checked for NaN or infinity.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;

    for (int round = 0; round < 2; ++round)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            fillWithNoise (block, channel, round * 4 + channel, 0.5f);

        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (channel, i)))
                    return false;
    }

    return true;
}

// A processor moved away from every default, so a load that changes nothing is visible.
void moveAwayFromDefaults (VX1Processor& processor)
{
    // 0.8 normalised reads back as 80 raw, which the round-trip test checks.
    processor.parameters.getParameter ("comp")->setValueNotifyingHost (0.8f);
    processor.parameters.getParameter ("stereo")->setValueNotifyingHost (0.0f);
    // Masking with routingMaskBits sets only bits a loaded mask can hold; 0x01234 decodes to the
    // reversed order, unlike the default 0x43102.
    processor.routingMask = 0x1234567u & routingMaskBits;
    processor.moduleOrder = 0x01234u;
}
} // namespace

TEST (SavedState, DefaultBlobCarriesTheRoutingWordsAndTheFrameworkLayout)
{
    VX1Processor processor;
    const auto blob = saveState (processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    // More than 9 bytes means the 8-byte header, the terminator and at least one byte of text.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // Assembles the little-endian length; 9 is the 8-byte header plus the trailing zero.
    const auto length = (size_t) bytes[4] | (size_t) bytes[5] << 8 | (size_t) bytes[6] << 16 | (size_t) bytes[7] << 24;
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The routing words are saved as decimal root attributes: 3964927 is 0x3C7FFF and 274690 is
    // 0x43102, the values a new processor starts with.
    EXPECT_TRUE (text.contains ("<VX1 mask3=\"3964927\" order3=\"274690\""));
    EXPECT_EQ (text.indexOf ("\n"), -1);
}

TEST (SavedState, MigratesEveryLayoutOfRoutingProperties)
{
    // Read across the table: mask3 wins over patch2, and patch2 alone maps both 0x1FFFFFF and all
    // ones to 0x1F07FFF. A missing mask gives the default 0x3C7FFF, unparsable mask3 gives 0, and
    // -1 or all ones are cut to 0x1FFFFFF. An order3 that decodes as invalid becomes the plain
    // 0x43210, and bits above the fifth nibble drop (1323266 is 0x143102). Without order3 the
    // order is the default unless patch2 is present, which brings the plain order.
    const struct
    {
        const char* attributes;
        std::uint32_t mask;
        std::uint32_t order;
    } cases[] {
        { "mask3=\"123\" order3=\"4660\"", 123, 0x01234 },
        { "mask3=\"123\" order3=\"4660\" patch2=\"999\"", 123, 0x01234 },
        { "mask3=\"123\"", 123, 0x43102 },
        { "mask3=\"123\" patch2=\"999\"", 123, 0x43210 },
        { "patch2=\"33554431\"", 0x1F07FFF, 0x43210 },
        { "patch2=\"4294967295\" order3=\"4660\"", 0x1F07FFF, 0x01234 },
        { "order3=\"4660\"", 0x3C7FFF, 0x01234 },
        { "", 0x3C7FFF, 0x43102 },
        { "patch=\"7\" routes=\"9\"", 0x3C7FFF, 0x43102 },
        { "mask3=\"-1\"", 0x1FFFFFF, 0x43102 },
        { "mask3=\"lots\"", 0, 0x43102 },
        { "mask3=\"4294967295\"", 0x1FFFFFF, 0x43102 },
        { "order3=\"0\"", 0x3C7FFF, 0x43210 },
        { "order3=\"1118481\"", 0x3C7FFF, 0x43210 },
        { "order3=\"1323266\"", 0x3C7FFF, 0x43102 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        VX1Processor processor;
        // Starting away from the defaults shows that a load also resets the words its blob leaves
        // out.
        moveAwayFromDefaults (processor);
        loadState (processor, makeBlob (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><VX1 ") + c.attributes + "/>"));

        EXPECT_EQ (processor.routingMask.load(), c.mask);
        EXPECT_EQ (processor.moduleOrder.load(), c.order);

        const auto root = readRoot (processor);
        ASSERT_NE (root, nullptr);
        // The save always writes both current words and no legacy attribute, and none of them
        // linger as properties of the parameter tree.
        EXPECT_EQ (root->getStringAttribute ("mask3"), juce::String (c.mask));
        EXPECT_EQ (root->getStringAttribute ("order3"), juce::String (c.order));
        for (const auto* legacy : { "patch", "patch2", "routes" })
            EXPECT_FALSE (root->hasAttribute (legacy));
        EXPECT_FALSE (processor.parameters.state.hasProperty ("mask3"));
        EXPECT_FALSE (processor.parameters.state.hasProperty ("patch2"));
    }
}

TEST (SavedState, SaveLoadSaveGivesTheSameBlobInAFreshProcessor)
{
    VX1Processor source;
    moveAwayFromDefaults (source);
    const auto first = saveState (source);

    VX1Processor target;
    loadState (target, first);
    const auto second = saveState (target);

    // Byte equality shows that loading a saved blob and saving again reproduces the state exactly,
    // routing words included.
    EXPECT_EQ (first, second);
    EXPECT_FLOAT_EQ (target.parameterPointers.comp->load(), 80.0f);
    EXPECT_FLOAT_EQ (target.parameterPointers.stereo->load(), 0.0f);
}

TEST (SavedState, AnInvalidOrderWordIsSavedAsThePlainOrder)
{
    VX1Processor processor;
    processor.moduleOrder = 0x11111u;
    // 0x11111 repeats index 1, so it decodes to the plain order and is saved as 274960, which is
    // 0x43210.
    EXPECT_EQ (readRoot (processor)->getStringAttribute ("order3"), "274960");
}

TEST (SavedState, BlobsThatDoNotParseAsTheTreeChangeNothing)
{
    const auto valid = [] {
        VX1Processor processor;
        return saveState (processor);
    }();

    auto withByte = [&] (size_t offset, juce::uint8 value) {
        auto blob = valid;
        static_cast<juce::uint8*> (blob.getData())[offset] = value;
        return blob;
    };

    // A prefix of the valid blob; at 40 bytes the XML text is cut partway and no longer parses.
    auto truncated = [&] (size_t size) { return juce::MemoryBlock (valid.getData(), size); };
    auto zeroLength = valid;
    // Zeroes the four length bytes after the magic, so the header announces no text.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", juce::MemoryBlock() },
        { "one byte", truncated (1) },
        { "eight bytes", truncated (8) },
        { "wrong magic", withByte (0, 0x57) },
        { "zero length", zeroLength },
        { "not XML", makeBlob ("this is not xml at all") },
        { "wrong root tag", makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><VX2 mask3=\"0\"/>") },
        { "truncated text", truncated (40) },
    };

    for (const auto& [description, blob] : cases)
    {
        SCOPED_TRACE (description);
        VX1Processor processor;
        moveAwayFromDefaults (processor);
        const auto before = saveState (processor);

        // Each blob must be refused: applyStateInformation returns false and the saved state stays
        // byte-identical to the one taken before.
        EXPECT_FALSE (processor.applyStateInformation (blob.getData(), (int) blob.getSize()));

        EXPECT_EQ (saveState (processor), before);
    }
}

TEST (SavedState, TheRootTagIsComparedIgnoringCase)
{
    VX1Processor processor;
    const auto blob = makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vx1 mask3=\"5\"/>");
    // A lower-case root tag still loads, as the true result and the routing mask of 5 show.
    EXPECT_TRUE (processor.applyStateInformation (blob.getData(), (int) blob.getSize()));
    EXPECT_EQ (processor.routingMask.load(), 5u);
}

TEST (SavedState, RandomAndMutatedBlobsNeverCrashAndOnlyTreesOfTheRightTypeLoad)
{
    VX1Processor reference;
    // 0x155 makes the valid blob differ from the away-from-defaults state, so a successful load is
    // visible.
    reference.routingMask = 0x155u;
    const auto valid = saveState (reference);

    VX1Processor processor;
    moveAwayFromDefaults (processor);
    const auto awayFromDefaults = saveState (processor);

    std::mt19937 random (1234);
    std::uniform_int_distribution<int> byte (0, 255);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock blob;

        // Three kinds of input in turn: up to 63 random bytes, a prefix of the valid blob of any
        // length up to the whole, or the valid blob with one to four bytes overwritten.
        switch (round % 3)
        {
            case 0:
            {
                blob.setSize ((size_t) (random() % 64));
                for (size_t i = 0; i < blob.getSize(); ++i)
                    blob[i] = (char) byte (random);
                break;
            }
            case 1:
                // The modulus includes the full size, so some rounds pass the whole valid blob and
                // must load.
                blob = juce::MemoryBlock (valid.getData(), random() % (valid.getSize() + 1));
                break;
            default:
            {
                blob = valid;
                for (int flips = 1 + (int) (random() % 4); flips > 0; --flips)
                    blob[random() % blob.getSize()] = (char) byte (random);
                break;
            }
        }

        const auto parsed = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        // The expected outcome comes from the framework's own parser: a blob should load exactly
        // when it parses and its root is VX1.
        const bool loads = parsed != nullptr && parsed->hasTagName ("VX1");

        ASSERT_EQ (processor.applyStateInformation (blob.getData(), (int) blob.getSize()), loads) << "round " << round;
        // Loaded or not, every raw value stays finite, in range and whole where the kind requires
        // it.
        ASSERT_TRUE (everyRawValueIsLegal (processor)) << "round " << round;

        // After a load, reloading the away-from-defaults blob restores the starting point the next
        // round compares against; a refused blob must leave that state untouched.
        if (loads)
            loadState (processor, awayFromDefaults);
        else
            ASSERT_EQ (saveState (processor), awayFromDefaults) << "round " << round;

        // Whatever loads, the mask never holds bits outside routingMaskBits.
        ASSERT_EQ (processor.routingMask.load() & ~routingMaskBits, 0u);
    }
}

TEST (SavedState, HostileParameterValuesLoadFiniteAndInRangeAndAreSavedThatWay)
{
    // Read across the table: non-finite values, including 1e400, which overflows double, load as
    // the default. Finite values outside the range clamp to the nearest bound, and a repeated ID
    // keeps its last value even when that is NaN. Children not tagged PARAM are ignored, a leading
    // space still parses, and non-numeric text reads as 0.
    const struct
    {
        const char* children;
        std::map<juce::String, float> loaded; // every parameter not named here takes its default
    } cases[] {
        { R"(<PARAM id="mix" value="nan"/>)", { { "mix", 100 } } },
        { R"(<PARAM id="comp" value="nan"/><PARAM id="upward" value="50"/>)", { { "comp", 29 }, { "upward", 50 } } },
        { R"(<PARAM id="comp" value="-NaN"/>)", { { "comp", 29 } } },
        { R"(<PARAM id="comp" value="inf"/>)", { { "comp", 29 } } },
        { R"(<PARAM id="input" value="-inf"/>)", { { "input", 0 } } },
        { R"(<PARAM id="input" value="1e400"/>)", { { "input", 0 } } },
        { R"(<PARAM id="release" value="-1e400"/>)", { { "release", 270 } } },
        { R"(<PARAM id="comp" value="-1e9"/>)", { { "comp", 0 } } },
        { R"(<PARAM id="release" value="1e300"/>)", { { "release", 2000 } } },
        { R"(<PARAM id="attack" value="0.01"/>)", { { "attack", 0.1f } } },
        { R"(<PARAM id="stereo" value="7"/>)", { { "stereo", 2 } } },
        { R"(<PARAM id="xo2" value="-3"/>)", { { "xo2", 0 } } },
        { R"(<PARAM id="oversample" value="nan"/>)", { { "oversample", 1 } } },
        { R"(<PARAM id="loud" value="5"/><PARAM id="autogain" value="-5"/>)", { { "loud", 1 }, { "autogain", 0 } } },
        { R"(<PARAM id="aphase" value="inf"/>)", { { "aphase", 0 } } },
        { R"(<PARAM id="comp" value="40"/><PARAM id="comp" value="60"/>)", { { "comp", 60 } } },
        { R"(<PARAM id="comp" value="40"/><PARAM id="mix" value="5"/><PARAM id="comp" value="nan"/>)", { { "comp", 29 }, { "mix", 5 } } },
        { R"(<OTHER id="comp" value="nan"/>)", { { "comp", 29 } } },
        { R"(<PARAM id="comp" value="41.5"/><PARAM id="scfreq" value=" 632"/><PARAM id="dynamic" value="lots"/>)",
          { { "comp", 41.5f }, { "scfreq", 632 }, { "dynamic", 0 } } },
    };

    // One processor for every case: every parameter a case does not name is loaded at its default anyway.
    VX1Processor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.children);
        const auto blob = makeParameterBlob (c.children);

        // The second load changes no value, so the saved state shows what the loaded tree itself carries.
        loadState (processor, blob);
        loadState (processor, blob);

        const auto root = readRoot (processor);
        ASSERT_NE (root, nullptr);
        const auto saved = readSavedParameterValues (*root);

        for (const auto& parameter : expectedParameters)
        {
            SCOPED_TRACE (parameter.id);
            const auto named = c.loaded.find (parameter.id);
            // Every parameter a case does not name must sit at its default, which is what lets one
            // processor serve all cases.
            const float expected = named != c.loaded.end() ? named->second : parameter.defaultValue;

            EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (parameter.id)->load(), expected);
            // Exactly one saved child per parameter, even when the loaded tree repeated an ID.
            ASSERT_EQ (saved.count (parameter.id), 1u);
            EXPECT_FLOAT_EQ (saved.find (parameter.id)->second, expected);
        }

        // The loaded values must also process without producing NaN or infinity.
        EXPECT_TRUE (processesToFiniteOutput (processor));
    }
}

TEST (SavedState, AStateWithBadValuesStillLoadsItsRoutingAndKeepsUnknownChildren)
{
    VX1Processor processor;
    // A NaN mix and an unknown ID must not stop the routing attributes or the valid upward value
    // from loading.
    loadState (processor, makeParameterBlob (R"(<PARAM id="mix" value="nan"/><PARAM id="upward" value="50"/>)"
                                             R"(<PARAM id="nope" value="nan"/>)",
                                             R"(mask3="123" order3="4660")"));

    EXPECT_EQ (processor.routingMask.load(), 123u);
    EXPECT_EQ (processor.moduleOrder.load(), 0x01234u);
    EXPECT_FLOAT_EQ (processor.parameterPointers.mix->load(), 100.0f);
    EXPECT_FLOAT_EQ (processor.parameterPointers.upward->load(), 50.0f);

    const auto root = readRoot (processor);
    ASSERT_NE (root, nullptr);
    // The child with the unknown ID survives into the saved state with its text unchanged.
    const auto* unknown = root->getChildByAttribute ("id", "nope");
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (unknown->getStringAttribute ("value"), "nan");
}

TEST (SavedState, RandomParameterTextsAlwaysLoadLegalValuesAndSaveThemFiniteAndInRange)
{
    // Covers NaN and infinity spellings, values beyond float and double range, underflow, empty,
    // non-numeric, hex, fractional and malformed texts.
    const char* const hostileTexts[] { "nan", "-nan", "NaN", "inf", "-inf", "INF", "1e400", "-1e400", "1e39", "-1e300",
                                       "1e-400", "", "lots", " 7", "0x10", "3.5", "-0", "1e9", "-1e9", "2.5e", "--1" };
    std::mt19937 random (4711);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    VX1Processor processor;

    for (int round = 0; round < 1500; ++round)
    {
        juce::String children;

        for (int count = (int) (random() % 40); count > 0; --count)
        {
            // The extra pick past the last parameter yields the unknown ID nope.
            const auto pick = random() % (expectedParameters.size() + 1);
            const juce::String id = pick < expectedParameters.size() ? expectedParameters[pick].id : "nope";
            // One child in eight uses a tag other than PARAM.
            juce::String child = juce::String (random() % 8 == 0 ? "<OTHER" : "<PARAM") + " id=\"" + id + "\"";

            switch (random() % 4)
            {
                case 0: child << " value=\"" << hostileTexts[random() % std::size (hostileTexts)] << "\""; break;
                // A value in [-0.5, 0.5) scaled by a power of two from -40 to 1059, so it can
                // exceed float range and, at the top, double range.
                case 1: child << " value=\"" << juce::String (std::ldexp (unit (random) - 0.5, (int) (random() % 1100) - 40)) << "\""; break;
                // Ordinary values from -20 to 120.
                case 2: child << " value=\"" << juce::String (-20.0 + 140.0 * unit (random)) << "\""; break;
                // No value attribute at all.
                default: break;
            }

            children << child << "/>";
        }

        loadState (processor, makeParameterBlob (children));
        ASSERT_TRUE (everyRawValueIsLegal (processor)) << "round " << round << ": " << children;

        const auto root = readRoot (processor);
        ASSERT_NE (root, nullptr);
        const auto saved = readSavedParameterValues (*root);

        for (const auto& parameter : expectedParameters)
        {
            // Whatever mix of children loaded, each parameter is saved exactly once, finite and in
            // range.
            ASSERT_EQ (saved.count (parameter.id), 1u) << parameter.id << " in round " << round << ": " << children;
            ASSERT_TRUE (isFiniteAndInRange (parameter, saved.find (parameter.id)->second)) << "round " << round;
        }
    }
}
