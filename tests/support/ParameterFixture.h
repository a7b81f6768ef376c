/*
 * Declares a processor that does no audio work and only hosts two parameters in a value tree,
 * together with HostRecorder, which listens to one parameter and appends an Event for each
 * callback. A test sets or drags a parameter, then compares events, or kinds() alone, with the
 * expected begin, value and end sequence.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// A bare processor whose tree holds one stepped float parameter and one choice parameter.
class ParameterFixtureProcessor : public juce::AudioProcessor
{
public:
    // Shared with the layout in the source file, so tests can predict values. 20 to 80 in steps of
    // 5 gives 13 legal values.
    static constexpr float levelMinimum = 20.0f;
    static constexpr float levelMaximum = 80.0f;
    static constexpr float levelInterval = 5.0f;
    static constexpr float levelDefault = 35.0f;

    ParameterFixtureProcessor();

    // The ids match the layout built in the constructor, so the lookup finds both parameters.
    juce::RangedAudioParameter& getLevel() { return *parameters.getParameter ("level"); }
    juce::RangedAudioParameter& getShape() { return *parameters.getParameter ("shape"); }

    const juce::String getName() const override { return "Fixture"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    // The using declaration above keeps the base's other processBlock overloads visible, which
    // this override would otherwise hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Public so tests can reach the tree and its attachments directly.
    juce::AudioProcessorValueTreeState parameters;
};

// Records what a host would hear of one parameter: gesture starts and ends, and every value sent.
class HostRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind { begin, value, end };

    struct Event
    {
        Kind kind;
        // Zero for begin and end events.
        float normalisedValue;
    };

    explicit HostRecorder (juce::AudioProcessorParameter& parameterToWatch);
    ~HostRecorder() override;

    std::vector<Kind> kinds() const;

    // Filled in callback order; public so tests can inspect or clear it.
    std::vector<Event> events;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    // Held by reference: the parameter must outlive the recorder, whose destructor unregisters
    // through it.
    juce::AudioProcessorParameter& parameter;
};
