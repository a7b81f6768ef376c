// Renders the settings matrix of tests/support/SettingsMatrix.h and compares two renders, so a
// change to the chain can be held against an earlier build sample by sample.
//
//   VX1RenderMatrix render DIR [SECONDS [CASE...]]   one raw file per case (all cases, or those
//                                          named): channel 0, then channel 1, float32
//   VX1RenderMatrix nudge DIR [SECONDS [CASE...]]    the same with the input moved one ulp up
//   VX1RenderMatrix compare REFERENCE DIR [NUDGED]   largest deviation per case; fails when a
//                                          smooth case deviates more than 1e-5
//   VX1RenderMatrix pin FILE               the samples the end-to-end tests hold the chain to, rendered
//                                          on the one-lane baseline target

#include "processor/LaneMath.h"
#include "support/SettingsMatrix.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr float tolerance = 1.0e-5f;

std::string pathOf (const std::string& directory, const settings_matrix::Case& c)
{
    return directory + "/" + c.name + ".f32";
}

void writeFloats (std::ofstream& stream, const float* values, size_t count)
{
    stream.write (reinterpret_cast<const char*> (values), (std::streamsize) (count * sizeof (float)));
}

std::vector<float> readFloats (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
    std::vector<float> values (bytes.size() / sizeof (float));
    std::memcpy (values.data(), bytes.data(), values.size() * sizeof (float));
    return values;
}

int render (const std::string& directory, double seconds, const std::vector<std::string>& names, bool nudged)
{
    for (const auto& c : settings_matrix::makeCases())
    {
        if (! names.empty() && std::find (names.begin(), names.end(), c.name) == names.end())
            continue;

        const auto output = settings_matrix::render (c, seconds, nudged);
        std::ofstream stream (pathOf (directory, c), std::ios::binary);
        for (int channel = 0; channel < 2; ++channel)
            writeFloats (stream, output.getReadPointer (channel), (size_t) output.getNumSamples());
        std::printf ("%s\n", c.name.c_str());
    }

    return 0;
}

// The largest |a - b| over two renders of a case, and where it is.
struct Deviation
{
    float size = 0.0f;
    size_t sample = 0;
    size_t channel = 0;
};

Deviation measure (const std::vector<float>& reference, const std::vector<float>& candidate)
{
    Deviation deviation;
    const size_t perChannel = reference.size() / 2;

    for (size_t i = 0; i < reference.size(); ++i)
    {
        const float difference = std::abs (candidate[i] - reference[i]);
        if (! (difference <= deviation.size))
            deviation = { difference, i % perChannel, i / perChannel };
    }

    return deviation;
}

// Smooth cases must stay within 1e-5; the others are printed beside the reference's own
// movement under a one-ulp nudge of its input, when a nudged render of it is given.
int compare (const std::string& referenceDirectory, const std::string& directory, const std::string& nudgedDirectory)
{
    float worst = 0.0f;

    for (const auto& c : settings_matrix::makeCases())
    {
        const auto reference = readFloats (pathOf (referenceDirectory, c));
        const auto candidate = readFloats (pathOf (directory, c));

        if (candidate.empty())
            continue;

        if (reference.size() != candidate.size())
        {
            std::printf ("%-28s of another length\n", c.name.c_str());
            worst = INFINITY;
            continue;
        }

        const auto deviation = measure (reference, candidate);
        std::printf ("%-28s %.3g (sample %zu of channel %zu)", c.name.c_str(), (double) deviation.size, deviation.sample, deviation.channel);

        if (c.sensitivity == settings_matrix::Sensitivity::smooth)
            worst = std::max (worst, deviation.size);
        else
            std::printf (", quantising");

        if (const auto nudged = readFloats (pathOf (nudgedDirectory, c)); nudged.size() == reference.size())
            std::printf ("; reference nudged one ulp: %.3g", (double) measure (reference, nudged).size);

        std::printf ("\n");
    }

    std::printf ("worst deviation of the smooth cases: %.3g\n", (double) worst);
    return worst <= tolerance ? 0 : 1;
}

// The pins are the one-lane chain's renders, which the tests hold every vector target to.
int pin (const std::string& path)
{
    restrictSimdToBaseline();
    std::ofstream stream (path, std::ios::binary);
    const auto cases = settings_matrix::makeCases();

    for (const auto& name : settings_matrix::pinnedCases)
    {
        const auto c = std::find_if (cases.begin(), cases.end(), [&name] (const auto& candidate) { return candidate.name == name; });
        const auto output = settings_matrix::render (*c, settings_matrix::pinnedSeconds);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); i += settings_matrix::pinnedStride)
                writeFloats (stream, output.getReadPointer (channel) + i, 1);
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::vector<std::string> arguments (argv + 1, argv + argc);

    if (arguments.size() >= 2 && (arguments[0] == "render" || arguments[0] == "nudge"))
        return render (arguments[1], arguments.size() > 2 ? std::stod (arguments[2]) : 1.0,
                       { arguments.begin() + std::min<size_t> (arguments.size(), 3), arguments.end() }, arguments[0] == "nudge");
    if ((arguments.size() == 3 || arguments.size() == 4) && arguments[0] == "compare")
        return compare (arguments[1], arguments[2], arguments.size() == 4 ? arguments[3] : std::string());
    if (arguments.size() == 2 && arguments[0] == "pin")
        return pin (arguments[1]);

    std::fprintf (stderr, "usage: %s render|nudge DIR [SECONDS [CASE...]] | compare REFERENCE DIR [NUDGED] | pin FILE\n", argv[0]);
    return 2;
}
