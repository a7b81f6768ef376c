/*
 * Keeps the one loaded plug-in module for the whole test binary in three file-scope pointers. open
 * fills them in order: the library handle, then the clap_entry table once its init succeeds, then
 * the plug-in factory. close undoes them in reverse and clears all three. The accessors
 * dereference these pointers without checks, so use them only after open has returned an empty
 * text.
 */
#include "ClapModule.h"

#include <dlfcn.h>
#include <string>

namespace
{
void* handle = nullptr;
const clap_plugin_entry_t* loadedEntry = nullptr;
const clap_plugin_factory_t* loadedFactory = nullptr;
} // namespace

std::string ClapModule::open()
{
    handle = dlopen (VX1_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return std::string ("dlopen failed: ") + dlerror();

    loadedEntry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));

    // The || stops init from being called through a null entry.
    if (loadedEntry == nullptr || ! loadedEntry->init (VX1_CLAP_PATH))
        return "clap_entry missing or its init failed";

    loadedFactory = static_cast<const clap_plugin_factory_t*> (loadedEntry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    return loadedFactory != nullptr ? "" : "no plug-in factory";
}

void ClapModule::close()
{
    if (loadedEntry != nullptr)
        loadedEntry->deinit();

    if (handle != nullptr)
        dlclose (handle);

    // Clearing all three makes a second close do nothing and lets a later open start fresh.
    handle = nullptr;
    loadedEntry = nullptr;
    loadedFactory = nullptr;
}

const clap_plugin_entry_t& ClapModule::entry() { return *loadedEntry; }
const clap_plugin_factory_t& ClapModule::factory() { return *loadedFactory; }
// Returns the factory's first descriptor; FactoryDescribesOnePlugin checks that the count is one.
const clap_plugin_descriptor_t& ClapModule::descriptor() { return *loadedFactory->get_plugin_descriptor (loadedFactory, 0); }

const void* ClapModule::symbol (const char* name)
{
    return dlsym (handle, name);
}
