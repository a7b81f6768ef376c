/*
 * Implements the test host and the harness around one plug-in instance. TestHost fills a
 * clap_host_t whose callbacks record what the plug-in asks for, including rescans, flushes,
 * latency changes, restarts, main-thread callbacks and timers, and it checks timer calls against
 * CLAP's ordering rules. InputEvents and OutputEvents back the event lists with byte copies of
 * each event. PluginInstance creates the plug-in from the module factory, initialises it through
 * the host, and wraps activation, parameters, state and queued host requests. AudioBuses owns the
 * sample buffers and turns them into a clap_process_t for one block.
 */
#include "TestHost.h"

#include "ClapModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

// A multiply-by-31 string hash in unsigned 32-bit arithmetic that wraps on overflow, so "ab" gives
// 31 × 97 + 98 = 3105. valueOf and addParameterValue send this as the parameter id, so a parameter
// is found only if its id equals the hash of its name.
uint32_t expectedParameterId (const std::string& parameterId)
{
    uint32_t hash = 0;

    for (const char character : parameterId)
        hash = 31u * hash + static_cast<unsigned char> (character);

    return hash;
}

//==============================================================================
TestHost::TestHost (bool offersTimersToUse)
    : offersTimers (offersTimersToUse)
{
    host.clap_version = CLAP_VERSION_INIT;
    // host_data points back here so that the captureless callbacks can reach this TestHost.
    host.host_data = this;
    host.name = "VX.1 test host";
    host.vendor = "VX.1";
    host.url = "";
    host.version = "1.0.0";
    host.get_extension = getExtension;
    // Restart and callback requests are only counted here; PluginInstance::serviceHostRequests
    // acts on them later, on the test's thread.
    host.request_restart = [] (const clap_host_t* h) { ++from (h).restartRequests; };
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t* h) { ++from (h).callbackRequests; };
}

const void* TestHost::getExtension (const clap_host_t* host, const char* id)
{
    // These function-local statics are shared by every TestHost, and each callback reaches its own
    // host through the clap_host_t it is passed, so one table serves them all.
    static const clap_host_params_t params {
        [] (const clap_host_t* h, clap_param_rescan_flags flags) { from (h).rescans.push_back (flags); },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) { ++from (h).flushRequests; },
    };

    static const clap_host_latency_t latency { [] (const clap_host_t* h) { ++from (h).latencyChanges; } };

    static const clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* h, uint32_t periodMs, clap_id* timerId) { return from (h).registerTimer (periodMs, *timerId); },
        [] (const clap_host_t* h, clap_id timerId) { return from (h).unregisterTimer (timerId); },
    };

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;

    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latency;

    // Timer support is hidden when the host was built without it, and unknown ids get nullptr.
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 && from (host).offersTimers)
        return &timerSupport;

    return nullptr;
}

bool TestHost::initialise (const clap_plugin_t* plugin)
{
    // The flag is raised only for the duration of init, which is how registerTimer recognises
    // calls made from inside init.
    pluginInitialising = true;
    const bool initialised = plugin->init (plugin);
    pluginInitialising = false;

    // The plug-in's timer support is looked up only after a successful init, and registerTimer
    // refuses until it is set.
    if (initialised)
        pluginTimerSupport = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));

    return initialised;
}

bool TestHost::registerTimer (uint32_t periodMs, clap_id& timerId)
{
    // This is checked before timer support, so a request made during init is reported as such even
    // by a plug-in that has no timer support.
    if (pluginInitialising)
    {
        ADD_FAILURE() << "register_timer called during the plug-in's init";
        return false;
    }

    if (pluginTimerSupport == nullptr || pluginTimerSupport->on_timer == nullptr)
    {
        ADD_FAILURE() << "register_timer called before the host has the plug-in's timer support";
        return false;
    }

    // A host that does not grant timers refuses quietly, without a test failure.
    if (! grantsTimers)
        return false;

    // Ids come from a running counter, so each granted timer gets a new one.
    timerId = nextTimerId++;
    timers.push_back ({ timerId, periodMs });
    return true;
}

bool TestHost::unregisterTimer (clap_id timerId)
{
    // An id that is not listed, whether never given or already removed, is a failure, so
    // unregistering the same id a second time fails.
    const auto found = std::find_if (timers.begin(), timers.end(), [timerId] (const Timer& t) { return t.id == timerId; });

    if (found == timers.end())
    {
        ADD_FAILURE() << "unregister_timer called with an id the host never gave or already took back";
        return false;
    }

    timers.erase (found);
    return true;
}

//==============================================================================
InputEvents::InputEvents()
{
    list.ctx = this;
    // The list reads straight from the events vector, so it reflects events added after
    // construction.
    list.size = [] (const clap_input_events_t* l) { return static_cast<uint32_t> (static_cast<InputEvents*> (l->ctx)->events.size()); };
    list.get = [] (const clap_input_events_t* l, uint32_t index)
    {
        const auto& events = static_cast<InputEvents*> (l->ctx)->events;
        // An out-of-range index returns nullptr instead of reading past the vector.
        return index < events.size() ? reinterpret_cast<const clap_event_header_t*> (events[index].data()) : nullptr;
    };
}

void InputEvents::addParameterValue (uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    // -1 in these fields is CLAP's wildcard, so the value applies to the parameter as a whole.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    addHeader (event.header);
}

void InputEvents::addParameterValue (uint32_t time, const std::string& parameterId, double value)
{
    addParameterValue (time, expectedParameterId (parameterId), value);
}

void InputEvents::addHeader (const clap_event_header_t& header)
{
    // Copies header.size bytes starting at the header, so the header must be the first member of a
    // complete event, as it is in clap_event_param_value_t.
    const auto* bytes = reinterpret_cast<const uint8_t*> (&header);
    std::vector<uint8_t> copy (bytes, bytes + header.size);

    const auto timeOf = [] (const std::vector<uint8_t>& event)
    { return reinterpret_cast<const clap_event_header_t*> (event.data())->time; };

    // upper_bound places the new event after every event with the same or an earlier time. This
    // keeps the list sorted, with equal times in insertion order: adding time 5 to times 0, 5, 5
    // puts it fourth.
    const auto position = std::upper_bound (events.begin(), events.end(), header.time,
                                            [&] (uint32_t time, const std::vector<uint8_t>& event) { return time < timeOf (event); });
    events.insert (position, std::move (copy));
}

//==============================================================================
OutputEvents::OutputEvents (size_t capacityToUse)
    : capacity (capacityToUse)
{
    list.ctx = this;
    list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* header)
    {
        auto& self = *static_cast<OutputEvents*> (l->ctx);

        // Once capacity events are held, further pushes are refused with false.
        if (self.received.size() >= self.capacity)
            return false;

        const auto* bytes = reinterpret_cast<const uint8_t*> (header);
        // Stores a byte copy of the whole event, header.size bytes, so the stored event does not
        // depend on the pushed pointer.
        self.received.emplace_back (bytes, bytes + header->size);
        return true;
    };
}

//==============================================================================
PluginInstance::PluginInstance (TestHost& hostToUse)
    : host (hostToUse)
{
    const auto& factory = ClapModule::factory();
    // The plug-in is created against this host, then initialised through TestHost::initialise so
    // that the host's init-time timer checks apply.
    plugin = factory.create_plugin (&factory, host.get(), ClapModule::descriptor().id);

    if (plugin == nullptr || ! host.initialise (plugin))
        throw std::runtime_error ("the plug-in could not be created");
}

PluginInstance::~PluginInstance()
{
    // CLAP expects a plug-in to be deactivated before destroy, and deactivate does nothing if the
    // plug-in was never active.
    deactivate();
    plugin->destroy (plugin);
}

uint32_t PluginInstance::latency() const
{
    const auto* extension = this->extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    return extension->get (plugin);
}

bool PluginInstance::activate (double rate, uint32_t frames)
{
    // The plug-in counts as active only if both activate (with a minimum of 1 frame) and
    // start_processing succeed. The rate and frame count are kept either way for restarts in
    // serviceHostRequests.
    active = plugin->activate (plugin, rate, 1, frames) && plugin->start_processing (plugin);
    sampleRate = rate;
    maxFrames = frames;
    return active;
}

void PluginInstance::deactivate()
{
    if (! active)
        return;

    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    active = false;
}

double PluginInstance::valueOf (const std::string& parameterId) const
{
    // Starts as NaN, so a value that get_value does not fill comes back as NaN.
    double value = std::nan ("");
    params().get_value (plugin, expectedParameterId (parameterId), &value);
    return value;
}

void PluginInstance::setValues (const std::vector<std::pair<std::string, double>>& values)
{
    // All values go in at time 0 and are applied by a params flush, and whatever the plug-in
    // pushes out is discarded.
    InputEvents in;

    for (const auto& [parameterId, value] : values)
        in.addParameterValue (0, parameterId, value);

    OutputEvents out;
    params().flush (plugin, in.get(), out.get());
}

std::vector<uint8_t> PluginInstance::saveState() const
{
    std::vector<uint8_t> bytes;
    // Accepts every write in full by appending it.
    clap_ostream_t stream { &bytes, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
                            {
                                auto& target = *static_cast<std::vector<uint8_t>*> (s->ctx);
                                const auto* begin = static_cast<const uint8_t*> (data);
                                target.insert (target.end(), begin, begin + size);
                                return static_cast<int64_t> (size);
                            } };

    // A failed save throws, so callers need no check.
    if (! state().save (plugin, &stream))
        throw std::runtime_error ("state save failed");

    return bytes;
}

bool PluginInstance::loadState (const std::vector<uint8_t>& bytes, size_t chunk) const
{
    struct Reader
    {
        const std::vector<uint8_t>& bytes;
        size_t chunk;
        size_t position = 0;
    } reader { bytes, chunk };

    // Each read returns at most chunk bytes and never goes past the end, where it returns 0. With
    // 10 bytes and a chunk of 4, the reads yield 4, 4, 2, then 0.
    clap_istream_t stream { &reader, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
                            {
                                auto& r = *static_cast<Reader*> (s->ctx);
                                const auto count = std::min<uint64_t> ({ size, r.chunk, r.bytes.size() - r.position });
                                std::copy_n (r.bytes.data() + r.position, count, static_cast<uint8_t*> (buffer));
                                r.position += count;
                                return static_cast<int64_t> (count);
                            } };

    return state().load (plugin, &stream);
}

void PluginInstance::serviceHostRequests()
{
    // The served counters trail the host's request counters, and each loop catches up. Two pending
    // restart requests therefore mean two deactivate-activate cycles, each using the rate and
    // frame count of the last activate.
    for (; callbacksServed < host.callbackRequests; ++callbacksServed)
        plugin->on_main_thread (plugin);

    for (; restartsServed < host.restartRequests; ++restartsServed)
    {
        deactivate();
        activate (sampleRate, maxFrames);
    }
}

void PluginInstance::fireTimers()
{
    // Fires every registered timer once per call, whatever its period.
    const auto* timerSupport = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);

    for (const auto& timer : host.timers)
        timerSupport->on_timer (plugin, timer.id);
}

//==============================================================================
AudioBuses::AudioBuses (uint32_t mainChannels, uint32_t sidechainChannels, uint32_t frames)
    : mainInput (mainChannels, std::vector<float> (frames)),
      sidechain (sidechainChannels, std::vector<float> (frames)),
      mainOutput (mainChannels, std::vector<float> (frames))
{
}

// Pointers start offset frames into each channel, so offset plus frames must not exceed the buffer
// length. The ProcessCall is heap-allocated so that the pointers into its own members stay valid
// while the caller holds it.
std::unique_ptr<ProcessCall> AudioBuses::prepare (uint32_t offset, uint32_t frames, const InputEvents& in,
                                                  OutputEvents& out, bool withSidechain)
{
    const auto pointersInto = [offset] (std::vector<std::vector<float>>& channels)
    {
        std::vector<float*> pointers;

        for (auto& channel : channels)
            pointers.push_back (channel.data() + offset);

        return pointers;
    };

    auto call = std::make_unique<ProcessCall>();
    call->inputPointers = pointersInto (mainInput);
    call->sidechainPointers = pointersInto (sidechain);
    call->outputPointers = pointersInto (mainOutput);

    call->inputs[0].data32 = call->inputPointers.data();
    call->inputs[0].channel_count = static_cast<uint32_t> (call->inputPointers.size());
    call->inputs[1].data32 = call->sidechainPointers.data();
    call->inputs[1].channel_count = static_cast<uint32_t> (call->sidechainPointers.size());
    call->output.data32 = call->outputPointers.data();
    call->output.channel_count = static_cast<uint32_t> (call->outputPointers.size());

    // steady_time follows the offset, so blocks called with advancing offsets report advancing
    // time.
    call->process.steady_time = offset;
    call->process.frames_count = frames;
    call->process.audio_inputs = call->inputs;
    // Without the sidechain, only the first input bus is exposed.
    call->process.audio_inputs_count = withSidechain ? 2 : 1;
    call->process.audio_outputs = &call->output;
    call->process.audio_outputs_count = 1;
    call->process.in_events = in.get();
    call->process.out_events = out.get();
    return call;
}

clap_process_status AudioBuses::process (const PluginInstance& plugin, uint32_t offset, uint32_t frames,
                                         const InputEvents& in, OutputEvents& out, bool withSidechain)
{
    // The ProcessCall lives until this function returns, which covers the whole process call.
    const auto call = prepare (offset, frames, in, out, withSidechain);
    return plugin.get()->process (plugin.get(), &call->process);
}

void fillWithSine (std::vector<std::vector<float>>& channels, double frequency, double sampleRate, float amplitude)
{
    // Every channel gets the same sine, starting at phase zero on sample 0.
    for (auto& channel : channels)
        for (size_t sample = 0; sample < channel.size(); ++sample)
            channel[sample] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * frequency * static_cast<double> (sample) / sampleRate));
}

// NaN or infinity in any channel gives false, while no channels or only empty channels give true.
bool allFinite (const std::vector<std::vector<float>>& channels)
{
    for (const auto& channel : channels)
        for (const float sample : channel)
            if (! std::isfinite (sample))
                return false;

    return true;
}
