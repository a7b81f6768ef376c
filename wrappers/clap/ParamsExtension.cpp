/*
 * Answers the host's params calls from the ClapParameters of the plugin behind the handle. Calls
 * that take a clap_id turn it into an index first and fail on an unknown id. flush passes its
 * input and output event lists on to flushParameters.
 */
#include "ClapExtensions.h"
#include "ClapPlugin.h"

namespace vx::clap
{
namespace
{
const ClapParameters& parametersOf (const clap_plugin_t* plugin)
{
    return ClapPlugin::from (plugin).getParameters();
}

uint32_t count (const clap_plugin_t* plugin)
{
    return parametersOf (plugin).count();
}

bool getInfo (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
    return info != nullptr && parametersOf (plugin).getInfo (index, *info);
}

bool getValue (const clap_plugin_t* plugin, clap_id id, double* value)
{
    const auto& parameters = parametersOf (plugin);
    const int index = parameters.indexOf (id);

    // A negative index means the id is unknown; a null output is refused too, so nothing is
    // written.
    if (index < 0 || value == nullptr)
        return false;

    *value = parameters.getPlainValue (static_cast<uint32_t> (index));
    return true;
}

bool valueToText (const clap_plugin_t* plugin, clap_id id, double value, char* buffer, uint32_t capacity)
{
    const auto& parameters = parametersOf (plugin);
    const int index = parameters.indexOf (id);
    // An unknown id fails before ClapParameters is asked for text.
    return index >= 0 && parameters.valueToText (static_cast<uint32_t> (index), value, buffer, capacity);
}

bool textToValue (const clap_plugin_t* plugin, clap_id id, const char* text, double* value)
{
    const auto& parameters = parametersOf (plugin);
    const int index = parameters.indexOf (id);

    if (index < 0 || text == nullptr || value == nullptr)
        return false;

    *value = parameters.textToValue (static_cast<uint32_t> (index), text);
    return true;
}

void flush (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out)
{
    ClapPlugin::from (plugin).flushParameters (in, out);
}
} // namespace

// The initialisers follow the field order of clap_plugin_params_t.
const clap_plugin_params_t paramsExtension { count, getInfo, getValue, valueToText, textToValue, flush };
} // namespace vx::clap
