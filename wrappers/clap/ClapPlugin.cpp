/*
 * Bridges a CLAP host and a JUCE processor. The constructor fills the clap_plugin_t table with
 * free functions that forward to this instance. init starts JUCE, builds the processor, parameter
 * map and output queue, and gathers host extensions; activate fixes the bus layout and buffer
 * sizes. process splits each block at parameter events, runs the processor range by range and
 * copies the main channels out. Editor changes go through the listener callbacks into outputQueue,
 * and process or flush drains it to the host.
 */
#include "ClapPlugin.h"

#include "AudioPortsLayouts.h"
#include "BlockSplitter.h"
#include "ClapExtensions.h"
#include "StateStreams.h"
#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace juce
{
// JUCE's Linux message loop step, as its own plug-in wrappers drive it from the host's main thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vx::clap
{
namespace
{
// The host's timer is JUCE's message loop: often enough that repaints and timers run smoothly.
constexpr uint32_t timerPeriodMs = 10;
// Far more editor changes than a host leaves waiting between two process or flush calls.
constexpr size_t outputQueueCapacity = 1024;

// Each forwarder finds the instance behind the table and calls the matching member.
bool pluginInit (const clap_plugin_t* plugin) { return ClapPlugin::from (plugin).init(); }
void pluginDestroy (const clap_plugin_t* plugin) { delete &ClapPlugin::from (plugin); }
void pluginDeactivate (const clap_plugin_t* plugin) { ClapPlugin::from (plugin).deactivate(); }
// Nothing happens on start or stop; process checks only whether the plug-in is active.
bool pluginStartProcessing (const clap_plugin_t*) { return true; }
void pluginStopProcessing (const clap_plugin_t*) {}
void pluginReset (const clap_plugin_t* plugin) { ClapPlugin::from (plugin).reset(); }
void pluginOnMainThread (const clap_plugin_t* plugin) { ClapPlugin::from (plugin).onMainThread(); }

// CLAP forbids asking before init; answering nothing then keeps the extensions free of that case.
const void* pluginGetExtension (const clap_plugin_t* plugin, const char* id)
{
    return ClapPlugin::from (plugin).isInitialised() ? findExtension (id) : nullptr;
}

// The minimum frame count is ignored; only the maximum sizes buffers.
bool pluginActivate (const clap_plugin_t* plugin, double sampleRate, uint32_t, uint32_t maxFrames)
{
    return ClapPlugin::from (plugin).activate (sampleRate, maxFrames);
}

clap_process_status pluginProcess (const clap_plugin_t* plugin, const clap_process_t* process)
{
    // A null process block is reported as an error rather than dereferenced.
    return process != nullptr ? ClapPlugin::from (plugin).process (*process) : CLAP_PROCESS_ERROR;
}

juce::AudioChannelSet channelSetFor (uint32_t channels)
{
    // Anything but 1 becomes stereo, so 0 or 3 channels both map to stereo.
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

// Copies one channel of a host bus into `destination`; a channel the host does not give reads as silence.
void readHostChannel (const clap_audio_buffer_t* bus, int channel, uint32_t start, uint32_t length, float* destination)
{
    const auto index = static_cast<uint32_t> (channel);

    // A missing bus, a missing data32 array, an index past channel_count or a null channel pointer
    // all yield zeros instead.
    if (bus != nullptr && bus->data32 != nullptr && index < bus->channel_count && bus->data32[index] != nullptr)
        std::memcpy (destination, bus->data32[index] + start, length * sizeof (float));
    else
        std::fill_n (destination, length, 0.0f);
}
} // namespace

ClapPlugin::ClapPlugin (const clap_host_t& hostToUse, const clap_plugin_descriptor_t& descriptor)
    : host (hostToUse)
{
    // The descriptor must outlive the instance; the one passed from ClapEntry is static.
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    plugin.init = pluginInit;
    plugin.destroy = pluginDestroy;
    plugin.activate = pluginActivate;
    plugin.deactivate = pluginDeactivate;
    plugin.start_processing = pluginStartProcessing;
    plugin.stop_processing = pluginStopProcessing;
    plugin.reset = pluginReset;
    plugin.process = pluginProcess;
    plugin.get_extension = pluginGetExtension;
    plugin.on_main_thread = pluginOnMainThread;
}

ClapPlugin::~ClapPlugin()
{
    // A null processor means init never succeeded, so there is nothing to detach or release.
    if (processor != nullptr)
    {
        // The listener goes first so no parameter callback reaches a half-destroyed instance.
        processor->removeListener (this);
        destroyEditor();

        if (active)
            processor->releaseResources();
    }

    // The processor is destroyed before the JUCE initialiser, while JUCE is still running.
    processor.reset();
    juceInitialiser.reset();
}

bool ClapPlugin::init()
{
    // A second init succeeds without rebuilding anything.
    if (processor != nullptr)
        return true;

    juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    // The thread that runs init becomes JUCE's message thread, which isChangeFromEditor relies on.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    processor.reset (createPluginFilter());

    if (processor == nullptr)
        return false;

    // processRange feeds only 32-bit buffers, so the processor is held to single precision.
    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    parameters = std::make_unique<ClapParameters> (*processor);
    // The queue has a slot per parameter, indexed like ClapParameters.
    outputQueue = std::make_unique<ParameterOutputQueue> (parameters->count(), outputQueueCapacity);
    latency = processor->getLatencySamples();
    // Both start equal, so activate notifies the host only if preparing changes the latency.
    latencyToldToHost = latency;

    if (host.get_extension != nullptr)
    {
        hostParams = static_cast<const clap_host_params_t*> (host.get_extension (&host, CLAP_EXT_PARAMS));
        hostLatency = static_cast<const clap_host_latency_t*> (host.get_extension (&host, CLAP_EXT_LATENCY));
        const auto* timers = static_cast<const clap_host_timer_support_t*> (host.get_extension (&host, CLAP_EXT_TIMER_SUPPORT));

        // Timer support is kept only with both functions present, so later calls through
        // hostTimers need no null checks.
        if (timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr)
            hostTimers = timers;
    }

    // Added last, because the callbacks use parameters and outputQueue.
    processor->addListener (this);
    return true;
}

bool ClapPlugin::activate (double sampleRate, uint32_t maxFramesToUse)
{
    // Written as !(sampleRate > 0.0) so NaN is rejected as well as zero; the frame cap exists
    // because JUCE takes sizes as int.
    if (processor == nullptr || active || ! (sampleRate > 0.0) || maxFramesToUse == 0
        || maxFramesToUse > static_cast<uint32_t> (std::numeric_limits<int>::max()))
        return false;

    // The layout chosen by selectLayout, as two input buses, main then sidechain, and one main
    // output.
    const auto& layout = audioPortsLayouts[layoutIndex];
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (channelSetFor (layout.mainChannels));
    buses.inputBuses.add (channelSetFor (layout.sidechainChannels));
    buses.outputBuses.add (channelSetFor (layout.mainChannels));

    if (! processor->setBusesLayout (buses))
        return false;

    maxFrames = maxFramesToUse;
    mainChannels = static_cast<int> (layout.mainChannels);
    sidechainChannels = static_cast<int> (layout.sidechainChannels);
    // Main channels come first, then sidechain: stereo main with mono sidechain gives 3 channels
    // of maxFrames samples.
    busBuffer.setSize (mainChannels + sidechainChannels, static_cast<int> (maxFrames));
    busBuffer.clear();

    processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxFrames));
    processor->prepareToPlay (sampleRate, static_cast<int> (maxFrames));

    // CLAP lets the latency change only while the plug-in is being activated.
    latency = processor->getLatencySamples();
    // Any change seen before now is reported by this activation, so a pending restart request is
    // dropped.
    latencyChangePending = false;

    if (latency != latencyToldToHost && hostLatency != nullptr && hostLatency->changed != nullptr)
        hostLatency->changed (&host);

    latencyToldToHost = latency;
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    if (! active)
        return;

    active = false;
    processor->releaseResources();
}

void ClapPlugin::reset()
{
    if (processor != nullptr)
        processor->reset();
}

clap_process_status ClapPlugin::process (const clap_process_t& process)
{
    if (! active)
        return CLAP_PROCESS_ERROR;

    // Capping ranges at maxFrames keeps every range within busBuffer.
    splitBlockAtEvents (
        process.in_events, process.frames_count, maxFrames,
        [this] (const clap_event_header_t& event) { applyEvent (event); },
        [this, &process] (uint32_t start, uint32_t length) { processRange (process, start, length); });

    // Both run after the block, so a latency change or editor edit made during it reaches the host
    // this call.
    noteLatencyFromAudioThread();
    sendParameterChanges (process.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::processRange (const clap_process_t& process, uint32_t start, uint32_t length)
{
    const auto* inputs = process.audio_inputs;
    // With one input bus the sidechain reads as silence, and with none both do.
    const auto* mainInput = inputs != nullptr && process.audio_inputs_count > 0 ? inputs : nullptr;
    const auto* sidechainInput = inputs != nullptr && process.audio_inputs_count > 1 ? inputs + 1 : nullptr;

    for (int channel = 0; channel < mainChannels; ++channel)
        readHostChannel (mainInput, channel, start, length, busBuffer.getWritePointer (channel));

    for (int channel = 0; channel < sidechainChannels; ++channel)
        readHostChannel (sidechainInput, channel, start, length, busBuffer.getWritePointer (mainChannels + channel));

    // Refers to the preallocated channels, so nothing is allocated here.
    juce::AudioBuffer<float> range (busBuffer.getArrayOfWritePointers(), busBuffer.getNumChannels(), static_cast<int> (length));
    processor->processBlock (range, midiBuffer);
    // Cleared after each range so no MIDI the processor left behind reaches the next range.
    midiBuffer.clear();

    if (process.audio_outputs == nullptr || process.audio_outputs_count == 0 || process.audio_outputs->data32 == nullptr)
        return;

    auto& output = process.audio_outputs[0];

    // Host channels past the layout's main channels are zeroed: with a mono layout on a stereo
    // output, channel 1 is silent.
    for (uint32_t channel = 0; channel < output.channel_count; ++channel)
    {
        if (float* destination = output.data32[channel])
        {
            if (channel < static_cast<uint32_t> (mainChannels))
                std::memcpy (destination + start, busBuffer.getReadPointer (static_cast<int> (channel)), length * sizeof (float));
            else
                std::fill_n (destination + start, length, 0.0f);
        }
    }

    output.constant_mask = 0;
}

void ClapPlugin::applyEvent (const clap_event_header_t& event)
{
    // Only core parameter value events large enough for the full struct are applied; all others
    // are dropped.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value_t))
        return;

    const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
    const int index = parameters->indexOf (change.param_id);

    if (index < 0)
        return;

    auto& parameter = parameters->parameterAt (static_cast<uint32_t> (index));
    const float normalised = parameters->toNormalised (static_cast<uint32_t> (index), change.value);

    // An unchanged value is skipped, so the listener sees nothing and nothing is echoed back to
    // the host.
    if (parameter.getValue() == normalised)
        return;

    // The flags tell the listener callbacks that this change came from the host, so it is not sent
    // back.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // The setter restores the flag when the scope ends, including on early exit.
        const juce::ScopedValueSetter<bool> fromHost (applyingHostChangeOnMainThread, true);
        parameter.setValueNotifyingHost (normalised);
        return;
    }

    // A plain set and clear here, since the audio thread takes no scoped helper.
    applyingHostChangeOnAudioThread = true;
    parameter.setValueNotifyingHost (normalised);
    applyingHostChangeOnAudioThread = false;
}

void ClapPlugin::flushParameters (const clap_input_events_t* in, const clap_output_events_t* out)
{
    if (processor == nullptr)
        return;

    // Runs outside process, so events are applied in list order without splitting at their times.
    const uint32_t count = in != nullptr ? in->size (in) : 0;

    for (uint32_t index = 0; index < count; ++index)
        if (const auto* event = in->get (in, index))
            applyEvent (*event);

    sendParameterChanges (out);
}

void ClapPlugin::sendParameterChanges (const clap_output_events_t* out)
{
    if (out == nullptr || out->try_push == nullptr)
        return;

    // Returns whether the host took the event; drain receives that result.
    const auto send = [this, out] (const ParameterOutputQueue::Change& change)
    {
        const auto id = parameters->idAt (change.parameterIndex);

        if (change.kind == ParameterOutputQueue::Kind::value)
        {
            clap_event_param_value_t event {};
            // Time 0 puts the event at the start of the block.
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_IS_LIVE };
            event.param_id = id;
            // -1 in note, port, channel and key ties the value to no note, port, channel or key.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            // The queue holds normalised values, and the host gets plain ones.
            event.value = parameters->toPlain (change.parameterIndex, change.normalisedValue);
            return out->try_push (out, &event.header);
        }

        const uint16_t type = change.kind == ParameterOutputQueue::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                                      : CLAP_EVENT_PARAM_GESTURE_END;
        clap_event_param_gesture_t event {};
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, type, CLAP_EVENT_IS_LIVE };
        event.param_id = id;
        return out->try_push (out, &event.header);
    };

    // The second callback gives drain the current normalised value of a parameter by its index.
    outputQueue->drain (send, [this] (uint32_t index) { return parameters->parameterAt (index).getValue(); });
}

void ClapPlugin::noteLatencyFromAudioThread()
{
    const int current = processor->getLatencySamples();

    // No change since the last check, so nothing is reported.
    if (current == latency.load (std::memory_order_relaxed))
        return;

    latency = current;

    // The one host call the audio thread makes besides its output events; CLAP makes it thread-safe for this.
    if (! latencyChangePending.exchange (true) && host.request_callback != nullptr)
        host.request_callback (&host);
}

void ClapPlugin::onMainThread()
{
    // A latency change may reach the host only through a new activation.
    if (latencyChangePending.exchange (false) && active && host.request_restart != nullptr)
        host.request_restart (&host);
}

uint32_t ClapPlugin::getLatency() const noexcept
{
    // A negative latency from the processor reads as 0.
    return static_cast<uint32_t> (std::max (0, latency.load()));
}

uint32_t ClapPlugin::getTail() const noexcept
{
    const double seconds = processor->getTailLengthSeconds();
    const double rate = processor->getSampleRate();

    // Zero, negative or NaN seconds or rate give no tail.
    if (! (seconds > 0.0) || ! (rate > 0.0))
        return 0;

    // An infinite tail lands on the cap as well.
    return static_cast<uint32_t> (std::min (std::ceil (seconds * rate), static_cast<double> (std::numeric_limits<int32_t>::max())));
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    if (processor == nullptr)
        return false;

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    // The processor's whole state is written as one blob; the result is whatever writeWholeStream
    // reports.
    return writeWholeStream (stream, blob.getData(), blob.getSize());
}

bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    // The host hears whether the state loaded, which only the plug-in's own processor tells.
    auto* vx1Processor = dynamic_cast<VX1Processor*> (processor.get());
    juce::MemoryBlock blob;

    // A non-VX1 processor, a failed read or an empty blob fails before anything changes.
    if (vx1Processor == nullptr || ! readWholeStream (stream, blob) || blob.isEmpty())
        return false;

    // Normalised values from before the load, so only an actual change asks the host to rescan.
    std::vector<float> valuesBefore;
    valuesBefore.reserve (parameters->count());

    for (uint32_t index = 0; index < parameters->count(); ++index)
        valuesBefore.push_back (parameters->parameterAt (index).getValue());

    {
        // Marks the load's parameter changes as host changes, so the listener does not send them
        // back as edits.
        const juce::ScopedValueSetter<bool> fromHost (applyingHostChangeOnMainThread, true);

        if (! vx1Processor->applyStateInformation (blob.getData(), static_cast<int> (blob.getSize())))
            return false;
    }

    bool valuesChanged = false;

    for (uint32_t index = 0; index < parameters->count(); ++index)
        valuesChanged = valuesChanged || parameters->parameterAt (index).getValue() != valuesBefore[index];

    if (valuesChanged && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES);

    return true;
}

void ClapPlugin::setOffline (bool offline)
{
    processor->setNonRealtime (offline);
}

void ClapPlugin::onTimer()
{
    auto* messageManager = juce::MessageManager::getInstance();

    // The thread the host runs timers on becomes the message thread before messages are
    // dispatched.
    if (! messageManager->isThisTheMessageThread())
        messageManager->setCurrentThreadAsMessageThread();

    // Dispatches until no message is left pending.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

bool ClapPlugin::createEditor()
{
    // No editor without host timers, since the timer drives JUCE's message loop.
    if (processor == nullptr || hostTimers == nullptr)
        return false;

    // Not from init: many hosts look up the plug-in's timer support only once init has returned, and refuse
    // (or abort on) a timer asked for before that.
    if (timerId == CLAP_INVALID_ID && ! hostTimers->register_timer (&host, timerPeriodMs, &timerId))
    {
        timerId = CLAP_INVALID_ID;
        return false;
    }

    if (editor.create (*processor))
        return true;

    // The timer is released if the editor cannot be built.
    unregisterTimer();
    return false;
}

void ClapPlugin::destroyEditor()
{
    editor.destroy();
    unregisterTimer();
}

void ClapPlugin::unregisterTimer()
{
    if (timerId == CLAP_INVALID_ID)
        return;

    // hostTimers is set whenever timerId is valid, since a timer is registered only through it.
    hostTimers->unregister_timer (&host, timerId);
    timerId = CLAP_INVALID_ID;
}

bool ClapPlugin::selectLayout (clap_id layoutId)
{
    // activate reads layoutIndex, so layouts switch only while inactive.
    if (active)
        return false;

    for (size_t index = 0; index < audioPortsLayouts.size(); ++index)
    {
        if (audioPortsLayouts[index].id == layoutId)
        {
            layoutIndex = index;
            return true;
        }
    }

    return false;
}

void ClapPlugin::requestParameterFlush()
{
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (&host);
}

bool ClapPlugin::isChangeFromEditor (int parameterIndex) const
{
    // A change counts as an editor change only on the message thread and outside a host-applied
    // change.
    return parameterIndex >= 0 && juce::MessageManager::existsAndIsCurrentThread() && ! applyingHostChangeOnMainThread;
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (isChangeFromEditor (parameterIndex))
    {
        // Editor edits are queued with their value, and the host is asked to flush them.
        outputQueue->pushValue (static_cast<uint32_t> (parameterIndex), newValue);
        requestParameterFlush();
    }
    else if (parameterIndex >= 0 && ! juce::MessageManager::existsAndIsCurrentThread() && ! applyingHostChangeOnAudioThread)
    {
        // A change on another thread that the host did not make is only marked, and drain reads
        // its value when it runs.
        outputQueue->markChanged (static_cast<uint32_t> (parameterIndex));
    }
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    // Gestures are sent only for editor changes.
    if (! isChangeFromEditor (parameterIndex))
        return;

    outputQueue->pushGestureBegin (static_cast<uint32_t> (parameterIndex));
    requestParameterFlush();
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (! isChangeFromEditor (parameterIndex))
        return;

    outputQueue->pushGestureEnd (static_cast<uint32_t> (parameterIndex));
    requestParameterFlush();
}

// Empty on purpose; noteLatencyFromAudioThread checks latency after each block instead.
void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    // Latency is read after each block instead: this call can come from the audio thread.
}
} // namespace vx::clap
