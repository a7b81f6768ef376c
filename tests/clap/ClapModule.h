#pragma once

#include "ClapAbi.h"

#include <string>

// The built VX.1.clap, opened once for the whole test run the way a host opens it: dlopen, clap_entry,
// init, the plug-in factory; deinit and dlclose at the end.
class ClapModule
{
public:
    // An empty text when the module is open, else what went wrong.
    static std::string open();
    static void close();

    static const clap_plugin_entry_t& entry();
    static const clap_plugin_factory_t& factory();
    static const clap_plugin_descriptor_t& descriptor();

    // The module's exported symbol of that name, or null.
    static const void* symbol (const char* name);
};
