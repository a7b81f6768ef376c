/*
 * Saves the hosted instance's state and looks inside it with the HostedState helpers. The tests
 * check the component stream's layout, that host-set values reach the processor XML and restore in
 * a fresh instance, and that edited routing attributes come back as the plug-in re-saves them.
 */
#include "HostedPlugin.h"
#include "HostedState.h"

#include <cstdint>
#include <vector>

namespace
{
juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}
} // namespace

TEST_F (HostedPluginTest, ComponentStateIsTheVx1BlobFollowedByTheWrapperBlock)
{
    const auto component = readComponentState (saveState (*plugin));
    const auto& blob = component.processorBlob;
    // More than the 8-byte header plus the zero terminator, so the XML text has at least one byte.
    ASSERT_GT (blob.getSize(), 9u);

    const auto* bytes = static_cast<const std::uint8_t*> (blob.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The zero ending the XML text must be the blob's last byte, which shows readComponentState
    // cut at the right place.
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const juce::String wrapperMagic ("JUCEPrivateData");
    const auto& wrapper = component.wrapperBlock;
    ASSERT_GT (wrapper.getSize(), wrapperMagic.length());
    // Only the tail is compared, so whatever the wrapper stores before the marker is free to
    // change.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (wrapper.getData()) + wrapper.getSize() - wrapperMagic.length(),
                                       wrapperMagic.length()),
               wrapperMagic);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VX1");
    EXPECT_EQ (xml->getStringAttribute ("mask3"), "3964927");
    EXPECT_EQ (xml->getStringAttribute ("order3"), "274690");
    // One child element per plug-in parameter, matching the 28 in the hosted parameter list.
    EXPECT_EQ (xml->getNumChildElements(), 28);
}

TEST_F (HostedPluginTest, ParametersSetByTheHostRestoreInASecondInstance)
{
    struct Change
    {
        int index;
        const char* id;
        float normalised;
        double plainValue;
    };

    // Values chosen to land exactly on a step of each parameter's range.
    const std::vector<Change> changes {
        { 0, "comp", 0.5f, 50.0 },
        { 10, "xo3", 5.0f / 6.0f, 5.0 },
        { 16, "aphase", 1.0f, 1.0 },
        { 22, "oversample", 1.0f, 2.0 },
        { 23, "upward", 0.75f, 75.0 },
    };

    // Set through the instance's hosted parameters, as a host would set them.
    for (const auto& change : changes)
        plugin->getParameters()[change.index]->setValue (change.normalised);

    const auto state = saveState (*plugin);
    const auto xml = readProcessorXml (state);
    ASSERT_NE (xml, nullptr);

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.id);
        // The processor XML holds one child per parameter, found by its "id" attribute, with the
        // plain value in "value"; comp's 0.5 reads back as 50.
        const auto* param = xml->getChildByAttribute ("id", change.id);
        ASSERT_NE (param, nullptr);
        EXPECT_NEAR (param->getDoubleAttribute ("value"), change.plainValue, 1.0e-4);
    }

    const auto second = loadBuiltPlugin();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto& saved = plugin->getParameters();
    const auto& restored = second->getParameters();
    ASSERT_EQ (restored.size(), saved.size());

    // Every parameter, bypass included, must match the first instance, not only the changed ones.
    for (int index = 0; index < saved.size(); ++index)
    {
        SCOPED_TRACE (saved[index]->getName (128));
        EXPECT_NEAR (restored[index]->getValue(), saved[index]->getValue(), 1.0e-6f);
    }

    // Also compared against the values asked for, which the check above misses if both instances
    // drifted the same way.
    for (const auto& change : changes)
        EXPECT_NEAR (restored[change.index]->getValue(), change.normalised, 1.0e-6f) << change.id;
}

TEST_F (HostedPluginTest, EditedRoutingWordsRoundTripThroughASecondInstance)
{
    struct RoutingCase
    {
        const char* mask3;
        const char* order3;
        const char* savedMask3;
        const char* savedOrder3;
    };

    const std::vector<RoutingCase> cases {
        { "32505887", "4660", "32505887", "4660" }, // Comp and Sidechain everywhere; order reversed
        { "1", "274960", "1", "274960" },
        { "-1", "1323266", "33554431", "274690" }, // mask cut to 25 bits; bit 20 of the order makes it invalid
        { "abc", "1118481", "0", "274960" },
    };

    // Each case edits a copy of this default state and loads it into a fresh instance, so no case
    // sees another's routing.
    const auto defaultState = saveState (*plugin);
    const auto xml = readProcessorXml (defaultState);
    ASSERT_NE (xml, nullptr);

    for (const auto& routing : cases)
    {
        SCOPED_TRACE (juce::String (routing.mask3) + " " + routing.order3);
        auto edited = *xml;
        edited.setAttribute ("mask3", routing.mask3);
        edited.setAttribute ("order3", routing.order3);
        // Only the processor blob is rebuilt; the wrapper block is carried over unchanged.
        const auto editedState = writeProcessorXml (defaultState, edited);

        const auto second = loadBuiltPlugin();
        ASSERT_NE (second, nullptr);
        second->setStateInformation (editedState.getData(), (int) editedState.getSize());

        // The expected words are what a re-save yields, which need not equal what was written.
        const auto resaved = readProcessorXml (saveState (*second));
        ASSERT_NE (resaved, nullptr);
        EXPECT_EQ (resaved->getStringAttribute ("mask3"), routing.savedMask3);
        EXPECT_EQ (resaved->getStringAttribute ("order3"), routing.savedOrder3);
    }
}
