#pragma once

#include "ClapAbi.h"
#include "ClapParameters.h"
#include "EditorEmbedding.h"
#include "ParameterOutputQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace vx::clap
{
// One CLAP instance around one processor from createPluginFilter. The host's main thread is JUCE's
// message thread; the audio thread only runs process (and flush while active) and calls nothing of the
// host but the process call's output events.
class ClapPlugin final : private juce::AudioProcessorListener
{
public:
    ClapPlugin (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor);
    ~ClapPlugin() override;

    static ClapPlugin& from (const clap_plugin_t* plugin) { return *static_cast<ClapPlugin*> (plugin->plugin_data); }
    const clap_plugin_t* getClapPlugin() const noexcept { return &plugin; }

    bool init();
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    void reset();
    clap_process_status process (const clap_process_t& process);
    void onMainThread();

    bool isInitialised() const noexcept { return processor != nullptr; }
    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    const ClapParameters& getParameters() const noexcept { return *parameters; }
    EditorEmbedding& getEditor() noexcept { return editor; }
    bool hostOffersTimers() const noexcept { return hostTimers != nullptr; }

    // The editor with the host timer that runs JUCE's message loop for it, both held only while it exists.
    bool createEditor();
    void destroyEditor();

    void flushParameters (const clap_input_events_t* in, const clap_output_events_t* out);
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);
    uint32_t getLatency() const noexcept;
    // The processor's tail in samples at the rate of the current or last activation: none before the first
    // activation, when nothing has played; INT32_MAX and above mean an endless one.
    uint32_t getTail() const noexcept;
    void setOffline (bool offline);
    void onTimer();

    // The bus layout (an index of audioPortsLayouts) used from the next activation on.
    size_t getLayoutIndex() const noexcept { return layoutIndex; }
    bool selectLayout (clap_id layoutId);

private:
    void applyEvent (const clap_event_header_t& event);
    void processRange (const clap_process_t& process, uint32_t start, uint32_t length);
    void sendParameterChanges (const clap_output_events_t* out);
    void noteLatencyFromAudioThread();
    void requestParameterFlush();
    void unregisterTimer();
    bool isChangeFromEditor (int parameterIndex) const;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    const clap_host_t& host;
    clap_plugin_t plugin;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    // Null unless the host offers both timer functions.
    const clap_host_timer_support_t* hostTimers = nullptr;
    clap_id timerId = CLAP_INVALID_ID;

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameters> parameters;
    std::unique_ptr<ParameterOutputQueue> outputQueue;
    EditorEmbedding editor;

    // Set while a change from the host (an event or a loaded state) is being applied, so the parameter's
    // notification is not sent back as if the editor had made it. One flag per side: the main thread's
    // is touched by it alone, and CLAP never runs two audio-side calls at once.
    bool applyingHostChangeOnMainThread = false;
    std::atomic<bool> applyingHostChangeOnAudioThread { false };

    size_t layoutIndex = 0;
    bool active = false;
    uint32_t maxFrames = 0;
    int mainChannels = 0;
    int sidechainChannels = 0;
    juce::AudioBuffer<float> busBuffer;
    juce::MidiBuffer midiBuffer;

    // The processor's latency as last seen, and the value the host was last told during an activation.
    std::atomic<int> latency { 0 };
    int latencyToldToHost = 0;
    std::atomic<bool> latencyChangePending { false };
};
} // namespace vx::clap
