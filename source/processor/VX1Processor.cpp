/*
 * Sets up the processor's buses, its parameter pointers and its oversamplers, and answers the
 * host's fixed queries and layout checks. The constructor binds each ParameterPointers field to
 * the value tree's raw value for one ID. It also builds one oversampler per signal row and factor
 * column, so later code only picks among instances that already exist. Crossover frequencies are
 * read as choice indices into per-crossover tables and then passed through the spacing rule. The
 * single-crossover getter is a clamped index into that result.
 */
#include "processor/VX1Processor.h"

#include "editor/VX1Editor.h"
#include "processor/TailLength.h"

namespace
{
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

juce::AudioProcessor::BusesProperties VX1Processor::makeBuses()
{
    // Input buses in this order, so the side chain is input bus 1.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);
}

VX1Processor::VX1Processor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, nullptr, "VX1", createParameterLayout())
{
    // getRawParameterValue returns null for an ID the tree does not hold, so each string here has
    // to name a parameter of the layout.
    auto pointerTo = [this] (const char* id) { return parameters.getRawParameterValue (id); };

    // The braced list fills the aggregate's fields in declaration order, so this order has to
    // follow ParameterPointers field by field.
    parameterPointers = { pointerTo ("comp"), pointerTo ("input"), pointerTo ("output"), pointerTo ("attack"),
                          pointerTo ("release"), pointerTo ("scamount"), pointerTo ("scfreq"), pointerTo ("dynamic"),
                          pointerTo ("xo1"), pointerTo ("xo2"), pointerTo ("xo3"), pointerTo ("xo4"),
                          pointerTo ("lofimode"), pointerTo ("lofiamt"), pointerTo ("aphase"), pointerTo ("afreq"),
                          pointerTo ("ashift"), pointerTo ("lowcut"), pointerTo ("dither"), pointerTo ("autogain"),
                          pointerTo ("mix"), pointerTo ("stereo"), pointerTo ("oversample"), pointerTo ("knee"),
                          pointerTo ("upward"), pointerTo ("autosub"), pointerTo ("loud"), pointerTo ("mask") };

    // Each instance runs two channels at 2 to the power of its exponent. The last two flags ask
    // JUCE for its maximum-quality filters and a whole-sample latency.
    for (size_t column = 0; column < oversamplingExponents.size(); ++column)
        for (auto& row : oversamplers)
            row[column] = std::make_unique<juce::dsp::Oversampling<float>> (
                2, (size_t) oversamplingExponents[column],
                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
}

VX1Processor::~VX1Processor() = default;

const juce::String VX1Processor::getName() const { return "VX.1"; }
void VX1Processor::releaseResources() {}
double VX1Processor::getTailLengthSeconds() const { return tailLengthSeconds; }
bool VX1Processor::acceptsMidi() const { return false; }
bool VX1Processor::producesMidi() const { return false; }
// The host takes ownership of the returned editor.
juce::AudioProcessorEditor* VX1Processor::createEditor() { return new VX1Editor (*this); }
bool VX1Processor::hasEditor() const { return true; }
int VX1Processor::getNumPrograms() { return 1; }
int VX1Processor::getCurrentProgram() { return 0; }
void VX1Processor::setCurrentProgram (int) {}
const juce::String VX1Processor::getProgramName (int) { return {}; }
void VX1Processor::changeProgramName (int, const juce::String&) {}

bool VX1Processor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();

    // Main input and output must be the same set, either mono or stereo. For example, mono in with
    // stereo out is refused.
    if (! isMonoOrStereo (output) || layout.getMainInputChannelSet() != output)
        return false;

    // A layout without a second input bus has no side chain to check.
    if (layout.inputBuses.size() < 2)
        return true;

    const auto& sidechain = layout.inputBuses.getReference (1);
    // The side chain's width does not depend on the main bus: a stereo main bus with a mono side
    // chain passes.
    return sidechain.isDisabled() || isMonoOrStereo (sidechain);
}

float VX1Processor::getCrossoverFrequency (int index) const noexcept
{
    // Out-of-range indices clamp: -1 reads crossover 0 and 7 reads the last one. The whole set is
    // built first because the spacing rule works on all of them.
    return getCrossoverFrequencies()[(size_t) juce::jlimit (0, numCrossovers - 1, index)];
}

std::array<float, numCrossovers> VX1Processor::getCrossoverFrequencies() const noexcept
{
    // Listed in crossover order, so raw[i] lines up with crossoverTables[i] and
    // crossoverDefaultIndices[i].
    const std::array<std::atomic<float>*, numCrossovers> raw { parameterPointers.xo1, parameterPointers.xo2,
                                                               parameterPointers.xo3, parameterPointers.xo4 };
    std::array<float, numCrossovers> chosen {};

    for (size_t crossover = 0; crossover < chosen.size(); ++crossover)
    {
        const auto& table = crossoverTables[crossover];
        // readChoice turns the stored float into a table index, given the table's size and this
        // crossover's default index.
        const int choice = readChoice (raw[crossover]->load(), table.count, crossoverDefaultIndices[crossover]);
        chosen[crossover] = table.values[choice];
    }

    return spaceCrossoverFrequencies (chosen);
}

// The entry point the JUCE plug-in wrappers call to create an instance; the caller owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VX1Processor();
}
