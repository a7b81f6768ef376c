/*
 * Builds the fixture processor's two-parameter tree and a listener that logs a parameter's
 * callbacks in the order they arrive, in its public event list.
 */
#include "support/ParameterFixture.h"

namespace
{
// "level" takes its range from the class constants, 20 to 80 in steps of 5 with default 35.
// "shape" has four labels and defaults to index 1, "SOFT". Both IDs carry hint 1.
juce::AudioProcessorValueTreeState::ParameterLayout createFixtureLayout()
{
    using Fixture = ParameterFixtureProcessor;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "level", 1 }, "Level",
        juce::NormalisableRange<float> (Fixture::levelMinimum, Fixture::levelMaximum, Fixture::levelInterval),
        Fixture::levelDefault));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "shape", 1 }, "Shape", juce::StringArray { "OFF", "SOFT", "HARD", "FOLD" }, 1));
    return layout;
}
} // namespace

// The tree is built with no undo manager.
ParameterFixtureProcessor::ParameterFixtureProcessor()
    : parameters (*this, nullptr, "FIXTURE", createFixtureLayout())
{
}

HostRecorder::HostRecorder (juce::AudioProcessorParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    // Registering here and unregistering in the destructor ties the callbacks to the recorder's
    // lifetime.
    parameter.addListener (this);
}

HostRecorder::~HostRecorder()
{
    parameter.removeListener (this);
}

std::vector<HostRecorder::Kind> HostRecorder::kinds() const
{
    std::vector<Kind> result;

    for (const auto& event : events)
        result.push_back (event.kind);

    return result;
}

void HostRecorder::parameterValueChanged (int, float newValue)
{
    // Value callbacks keep the normalised value the parameter reports.
    events.push_back ({ Kind::value, newValue });
}

void HostRecorder::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Gesture events carry no value and store 0.
    events.push_back ({ gestureIsStarting ? Kind::begin : Kind::end, 0.0f });
}
