#pragma once

#include "ClapAbi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The CLAP id VX.1 should give a parameter: h = 31 h + character over its ASCII ID, from 0, all 32 bits.
uint32_t expectedParameterId (const std::string& parameterId);

// A host as a plug-in sees it: the params, latency and timer-support extensions, with every request
// the plug-in makes of it written down for the test to read. Strict about timers as hosts built on the
// common C++ host helpers are: it asks for the plug-in's timer support once init has returned and refuses,
// failing the running test, a timer asked for before that.
class TestHost
{
public:
    explicit TestHost (bool offersTimers = true);

    TestHost (const TestHost&) = delete;
    TestHost& operator= (const TestHost&) = delete;

    const clap_host_t* get() const { return &host; }

    // Calls the plug-in's init, then looks up its timer support as those hosts do.
    bool initialise (const clap_plugin_t* plugin);

    struct Timer
    {
        clap_id id;
        uint32_t periodMs;
    };

    int restartRequests = 0;
    int callbackRequests = 0;
    int flushRequests = 0;
    int latencyChanges = 0;
    std::vector<clap_param_rescan_flags> rescans;
    std::vector<Timer> timers;
    // False: register_timer answers false, as a host that has run out of timers does.
    bool grantsTimers = true;

private:
    static TestHost& from (const clap_host_t* host) { return *static_cast<TestHost*> (host->host_data); }
    static const void* getExtension (const clap_host_t* host, const char* id);
    bool registerTimer (uint32_t periodMs, clap_id& timerId);
    bool unregisterTimer (clap_id timerId);

    bool offersTimers;
    bool pluginInitialising = false;
    const clap_plugin_timer_support_t* pluginTimerSupport = nullptr;
    clap_id nextTimerId = 7;
    clap_host_t host {};
};

// Input events for one call: parameter values at their sample times, kept sorted as CLAP asks.
class InputEvents
{
public:
    InputEvents();

    void addParameterValue (uint32_t time, clap_id id, double value);
    void addParameterValue (uint32_t time, const std::string& parameterId, double value);
    void addHeader (const clap_event_header_t& header);

    const clap_input_events_t* get() const { return &list; }

private:
    std::vector<std::vector<uint8_t>> events;
    clap_input_events_t list {};
};

// Output events the plug-in pushes, copied as they arrive; `capacity` limits how many are taken.
class OutputEvents
{
public:
    explicit OutputEvents (size_t capacity = SIZE_MAX);

    const clap_output_events_t* get() const { return &list; }
    const std::vector<std::vector<uint8_t>>& events() const { return received; }

private:
    size_t capacity;
    std::vector<std::vector<uint8_t>> received;
    clap_output_events_t list {};
};

// One plug-in instance, created through the module's factory and initialised; destroyed with it.
class PluginInstance
{
public:
    explicit PluginInstance (TestHost& host);
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    const clap_plugin_t* get() const { return plugin; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    const clap_plugin_params_t& params() const { return *extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); }
    const clap_plugin_state_t& state() const { return *extension<clap_plugin_state_t> (CLAP_EXT_STATE); }
    uint32_t latency() const;

    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    bool isActive() const { return active; }

    double valueOf (const std::string& parameterId) const;
    // Sets parameters through params flush, as a host does while the plug-in is not processing.
    void setValues (const std::vector<std::pair<std::string, double>>& values);

    std::vector<uint8_t> saveState() const;
    // Feeds the bytes at most `chunk` at a time, then reports the stream's end.
    bool loadState (const std::vector<uint8_t>& bytes, size_t chunk = SIZE_MAX) const;

    // What a host does between audio calls: runs on_main_thread when asked and restarts when asked.
    void serviceHostRequests();
    void fireTimers();

private:
    TestHost& host;
    const clap_plugin_t* plugin = nullptr;
    bool active = false;
    double sampleRate = 0.0;
    uint32_t maxFrames = 0;
    int callbacksServed = 0;
    int restartsServed = 0;
};

// One process call's arguments, pointing into the buses it was made from.
struct ProcessCall
{
    std::vector<float*> inputPointers;
    std::vector<float*> sidechainPointers;
    std::vector<float*> outputPointers;
    clap_audio_buffer_t inputs[2] {};
    clap_audio_buffer_t output {};
    clap_process_t process {};
};

// Audio for process calls: a main input and output pair and a side chain, each channel a vector.
struct AudioBuses
{
    AudioBuses (uint32_t mainChannels, uint32_t sidechainChannels, uint32_t frames);

    // The call over `frames` samples starting at sample `offset` of the buses.
    std::unique_ptr<ProcessCall> prepare (uint32_t offset, uint32_t frames, const InputEvents& in, OutputEvents& out,
                                          bool withSidechain = true);

    // Runs one process call made by `prepare`.
    clap_process_status process (const PluginInstance& plugin, uint32_t offset, uint32_t frames,
                                 const InputEvents& in, OutputEvents& out, bool withSidechain = true);

    std::vector<std::vector<float>> mainInput;
    std::vector<std::vector<float>> sidechain;
    std::vector<std::vector<float>> mainOutput;
};

void fillWithSine (std::vector<std::vector<float>>& channels, double frequency, double sampleRate, float amplitude);

bool allFinite (const std::vector<std::vector<float>>& channels);
