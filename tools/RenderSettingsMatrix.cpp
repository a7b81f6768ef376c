// Renders the settings matrix of tests/support/SettingsMatrix.h and compares two renders, so a
// change to the chain can be held against an earlier build sample by sample.
//
//   VX1RenderMatrix render DIR [SECONDS]   one raw file per case: channel 0, then channel 1, float32
//   VX1RenderMatrix compare REFERENCE DIR  largest deviation per case; fails above 1e-5
//   VX1RenderMatrix pin FILE               the samples the end-to-end tests hold the chain to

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

int render (const std::string& directory, double seconds)
{
    for (const auto& c : settings_matrix::makeCases())
    {
        const auto output = settings_matrix::render (c, seconds);
        std::ofstream stream (pathOf (directory, c), std::ios::binary);
        for (int channel = 0; channel < 2; ++channel)
            writeFloats (stream, output.getReadPointer (channel), (size_t) output.getNumSamples());
        std::printf ("%s\n", c.name.c_str());
    }

    return 0;
}

int compare (const std::string& referenceDirectory, const std::string& directory)
{
    float worst = 0.0f;

    for (const auto& c : settings_matrix::makeCases())
    {
        const auto reference = readFloats (pathOf (referenceDirectory, c));
        const auto candidate = readFloats (pathOf (directory, c));

        if (reference.empty() || reference.size() != candidate.size())
        {
            std::printf ("%-28s missing or of another length\n", c.name.c_str());
            worst = INFINITY;
            continue;
        }

        float deviation = 0.0f;
        size_t where = 0;
        for (size_t i = 0; i < reference.size(); ++i)
        {
            const float difference = std::abs (candidate[i] - reference[i]);
            if (! (difference <= deviation))
            {
                deviation = difference;
                where = i;
            }
        }

        std::printf ("%-28s %.3g (sample %zu of channel %zu)%s\n", c.name.c_str(), (double) deviation,
                     where % (reference.size() / 2), where / (reference.size() / 2), c.quantises ? ", quantising" : "");
        if (! c.quantises && ! (deviation <= worst))
            worst = deviation;
    }

    std::printf ("worst deviation outside the quantising cases: %.3g\n", (double) worst);
    return worst <= tolerance ? 0 : 1;
}

int pin (const std::string& path)
{
    std::ofstream stream (path, std::ios::binary);

    for (const auto& c : settings_matrix::makeCases())
    {
        if (std::find (settings_matrix::pinnedCases.begin(), settings_matrix::pinnedCases.end(), c.name) == settings_matrix::pinnedCases.end())
            continue;

        const auto output = settings_matrix::render (c, settings_matrix::pinnedSeconds);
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

    if (arguments.size() >= 2 && arguments[0] == "render")
        return render (arguments[1], arguments.size() > 2 ? std::stod (arguments[2]) : 1.0);
    if (arguments.size() == 3 && arguments[0] == "compare")
        return compare (arguments[1], arguments[2]);
    if (arguments.size() == 2 && arguments[0] == "pin")
        return pin (arguments[1]);

    std::fprintf (stderr, "usage: %s render DIR [SECONDS] | compare REFERENCE DIR | pin FILE\n", argv[0]);
    return 2;
}
