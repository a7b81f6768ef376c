/*
 * Checks what a host sees outside and around an instance: the entry's CLAP version and exported
 * symbols, the factory ids it answers, the single descriptor, and how create_plugin and destroy
 * handle bad input and host timers. The module comes from ClapModule, already opened by the global
 * environment. Instances are built through TestHost and PluginInstance.
 */
#include "ClapModule.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST (ClapEntry, CarriesClapVersion127)
{
    const auto& version = ClapModule::entry().clap_version;
    EXPECT_EQ (version.major, 1u);
    EXPECT_EQ (version.minor, 2u);
    EXPECT_EQ (version.revision, 7u);
}

TEST (ClapEntry, ModuleExportsClapEntryAlone)
{
    // The address dlsym finds must be the very table entry() returns, so the exported symbol and
    // the loaded entry are one object.
    EXPECT_EQ (ClapModule::symbol ("clap_entry"), &ClapModule::entry());

    // The processor's entry and the framework stay inside the module.
    for (const char* name : { "_Z18createPluginFilterv", "_ZN4juce18initialiseJuce_GUIEv", "_ZN4juce6StringC1EPKc" })
        EXPECT_EQ (ClapModule::symbol (name), nullptr) << name;
}

TEST (ClapEntry, OffersOnlyThePluginFactory)
{
    // Only the plain plug-in factory id answers. A preset-discovery id and a lookalike with an
    // extra suffix both give null.
    EXPECT_NE (ClapModule::entry().get_factory ("clap.plugin-factory"), nullptr);
    EXPECT_EQ (ClapModule::entry().get_factory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (ClapModule::entry().get_factory ("clap.plugin-factory.unknown"), nullptr);
}

TEST (ClapEntry, FactoryDescribesOnePlugin)
{
    const auto& factory = ClapModule::factory();
    ASSERT_EQ (factory.get_plugin_count (&factory), 1u);
    // Index 1 is one past the only descriptor, so it must give null.
    EXPECT_EQ (factory.get_plugin_descriptor (&factory, 1), nullptr);

    const auto& descriptor = *factory.get_plugin_descriptor (&factory, 0);
    EXPECT_EQ (descriptor.clap_version.major, 1u);
    EXPECT_EQ (descriptor.clap_version.minor, 2u);
    EXPECT_EQ (descriptor.clap_version.revision, 7u);
    EXPECT_STREQ (descriptor.id, VX1_CLAP_ID);
    EXPECT_STREQ (descriptor.name, "VX.1");
    EXPECT_STREQ (descriptor.vendor, VX1_MAKER_NAME);
    EXPECT_STREQ (descriptor.url, VX1_MAKER_URL);
    EXPECT_STREQ (descriptor.version, "1.1.0");

    std::vector<std::string> features;
    // features is a null-terminated array. The loop stops at that null, and the list is compared
    // in the order the plug-in gives it.
    for (auto* feature = descriptor.features; *feature != nullptr; ++feature)
        features.emplace_back (*feature);

    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "compressor", "multi-effects", "stereo" }));
}

TEST (ClapEntry, FactoryRefusesUnknownIdsAndMissingHosts)
{
    const auto& factory = ClapModule::factory();
    TestHost host;

    EXPECT_EQ (factory.create_plugin (&factory, host.get(), "org.example.other"), nullptr);
    // A null host is refused even when the id is right.
    EXPECT_EQ (factory.create_plugin (&factory, nullptr, VX1_CLAP_ID), nullptr);
}

TEST (ClapEntry, PluginDestroyedWithoutInitLeavesNothingBehind)
{
    const auto& factory = ClapModule::factory();
    TestHost host;
    const auto* plugin = factory.create_plugin (&factory, host.get(), VX1_CLAP_ID);
    ASSERT_NE (plugin, nullptr);
    // Before init the instance offers no extension, not even params.
    EXPECT_EQ (plugin->get_extension (plugin, CLAP_EXT_PARAMS), nullptr);
    plugin->destroy (plugin);
    // Destroying an instance that was never initialised leaves no host timer registered.
    EXPECT_TRUE (host.timers.empty());
}

TEST (ClapEntry, InstancesLeaveTheHostTimerToTheEditor)
{
    TestHost host;

    {
        PluginInstance first (host);
        PluginInstance second (host);
        EXPECT_TRUE (host.timers.empty());
    }

    // JUCE shut down with the last instance and starts again with the next.
    PluginInstance again (host);
    // The new instance still lists all 28 parameters after the first two are gone.
    EXPECT_EQ (again.params().count (again.get()), 28u);
}
