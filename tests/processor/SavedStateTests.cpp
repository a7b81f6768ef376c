#include "processor/VX1Processor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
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

std::unique_ptr<juce::XmlElement> readRoot (VX1Processor& processor)
{
    const auto blob = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// A processor moved away from every default, so a load that changes nothing is visible.
void moveAwayFromDefaults (VX1Processor& processor)
{
    processor.parameters.getParameter ("comp")->setValueNotifyingHost (0.8f);
    processor.parameters.getParameter ("stereo")->setValueNotifyingHost (0.0f);
    processor.routingMask = 0x1234567u & routingMaskBits;
    processor.moduleOrder = 0x01234u;
}
} // namespace

TEST (SavedState, DefaultBlobCarriesTheRoutingWordsAndTheFrameworkLayout)
{
    VX1Processor processor;
    const auto blob = saveState (processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    const auto length = (size_t) bytes[4] | (size_t) bytes[5] << 8 | (size_t) bytes[6] << 16 | (size_t) bytes[7] << 24;
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("<VX1 mask3=\"3964927\" order3=\"274690\""));
    EXPECT_EQ (text.indexOf ("\n"), -1);
}

TEST (SavedState, MigratesEveryLayoutOfRoutingProperties)
{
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
        moveAwayFromDefaults (processor);
        loadState (processor, makeBlob (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><VX1 ") + c.attributes + "/>"));

        EXPECT_EQ (processor.routingMask.load(), c.mask);
        EXPECT_EQ (processor.moduleOrder.load(), c.order);

        const auto root = readRoot (processor);
        ASSERT_NE (root, nullptr);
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

    EXPECT_EQ (first, second);
    EXPECT_FLOAT_EQ (target.parameterPointers.comp->load(), 80.0f);
    EXPECT_FLOAT_EQ (target.parameterPointers.stereo->load(), 0.0f);
}

TEST (SavedState, AnInvalidOrderWordIsSavedAsThePlainOrder)
{
    VX1Processor processor;
    processor.moduleOrder = 0x11111u;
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

    auto truncated = [&] (size_t size) { return juce::MemoryBlock (valid.getData(), size); };
    auto zeroLength = valid;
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

        loadState (processor, blob);

        EXPECT_EQ (saveState (processor), before);
    }
}

TEST (SavedState, TheRootTagIsComparedIgnoringCase)
{
    VX1Processor processor;
    loadState (processor, makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vx1 mask3=\"5\"/>"));
    EXPECT_EQ (processor.routingMask.load(), 5u);
}

TEST (SavedState, RandomAndMutatedBlobsNeverCrashAndOnlyTreesOfTheRightTypeLoad)
{
    VX1Processor reference;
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

        loadState (processor, blob);

        const auto parsed = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        const bool loads = parsed != nullptr && parsed->hasTagName ("VX1");

        if (loads)
            loadState (processor, awayFromDefaults);
        else
            ASSERT_EQ (saveState (processor), awayFromDefaults) << "round " << round;

        ASSERT_EQ (processor.routingMask.load() & ~routingMaskBits, 0u);
    }
}
