/*
 * Checks the two stored lo-fi response tables, SAMPLER and TAPE, against fixed expectations. These
 * cover their opening entries, bounds on later entries, the last entry at or above one millionth,
 * a final zero, and their magnitude at listed frequencies. Each table's expectations form one
 * StoredTable entry, and the parameterised fixture picks one by index.
 */
#include "processor/LofiResponses.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
struct ListedMagnitude
{
    double frequency;
    double decibels;
};

// laterBound limits the magnitude of entries from index 10 onward; lastEntryAtOrAboveMicro is the
// last index whose magnitude is at least 1e-6.
struct StoredTable
{
    const char* name;
    const float* values;
    int length;
    std::array<float, 6> firstEntries;
    float laterBound;
    int lastEntryAtOrAboveMicro;
    std::vector<ListedMagnitude> magnitudes;
};

// A function-local static, so the vector is built once on first use and the instantiation's name
// generator can read it as well.
const std::vector<StoredTable>& storedTables()
{
    static const std::vector<StoredTable> tables {
        { "SAMPLER", samplerResponse.data(), 4096,
          { 1.0297837f, 0.027122397f, -0.14432552f, 0.11728562f, -0.107460104f, 0.093839124f }, 0.05f, 3991,
          { { 5, -5.0 }, { 20, -0.65 }, { 100, -0.24 }, { 1000, -0.17 }, { 4000, 0.04 }, { 10000, 0.82 },
            { 16000, 1.36 }, { 18000, 1.40 }, { 20000, 1.35 }, { 21000, -1.27 }, { 22050, -18.5 } } },
        { "TAPE", tapeResponse.data(), 16384,
          { 0.5869863f, 0.41178566f, -0.10100568f, 0.043457158f, 0.0022453573f, 0.014852765f }, 0.032f, 16239,
          { { 20, 7.9 }, { 120, 2.0 }, { 200, 1.7 }, { 500, -0.45 }, { 1000, -1.07 }, { 4000, -0.64 },
            { 10000, -1.61 }, { 16000, -4.54 }, { 19000, -10.2 }, { 21000, -18.0 }, { 22050, -44.8 } } },
    };
    return tables;
}

class StoredResponse : public ::testing::TestWithParam<size_t>
{
protected:
    const StoredTable& table() const { return storedTables()[GetParam()]; }
};
} // namespace

// Also requires every entry after the first to be smaller in magnitude than the first entry.
TEST_P (StoredResponse, KeepsItsGivenEntriesBoundsAndDecay)
{
    const auto& t = table();

    for (size_t n = 0; n < t.firstEntries.size(); ++n)
        EXPECT_EQ (t.values[n], t.firstEntries[n]) << "entry " << n;

    int lastAtOrAboveMicro = -1;
    for (int n = 0; n < t.length; ++n)
    {
        if (n > 0)
            EXPECT_LT (std::abs (t.values[n]), t.values[0]) << "entry " << n;
        if (n >= 10)
            EXPECT_LE (std::abs (t.values[n]), t.laterBound) << "entry " << n;
        if (std::abs (t.values[n]) >= 1.0e-6f)
            lastAtOrAboveMicro = n;
    }

    EXPECT_EQ (lastAtOrAboveMicro, t.lastEntryAtOrAboveMicro);
    EXPECT_EQ (t.values[t.length - 1], 0.0f);
}

// Read the way the design reads it: a zero-padded transform four times the table's length and
// linear interpolation between neighbouring bins.
TEST_P (StoredResponse, MeetsItsMagnitudeTable)
{
    const auto& t = table();
    // Adding 2 to log2 of the length pads the transform to four times the length: 4096 gives order
    // 14 and size 16384.
    const int order = (int) std::lround (std::log2 ((double) t.length)) + 2;
    const int size = 1 << order;
    // Holds 2*size floats because JUCE's frequency-only transform works in place in a buffer twice
    // the transform size.
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    std::copy (t.values, t.values + t.length, data.begin());
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);

    for (const auto& listed : t.magnitudes)
    {
        // Bins are spaced 44100/size Hz apart, so with size 16384, 20000 Hz falls at about
        // 7430.39, between bins 7430 and 7431.
        const double position = listed.frequency * size / 44100.0;
        // Clamped so bin + 1 never passes size/2: at 22050 Hz the position is exactly size/2,
        // giving bin size/2 - 1 with fraction 1, which reads the Nyquist bin.
        const int bin = std::min ((int) position, size / 2 - 1);
        const double fraction = position - bin;
        const double magnitude = data[(size_t) bin] * (1.0 - fraction) + data[(size_t) bin + 1] * fraction;
        EXPECT_NEAR (20.0 * std::log10 (magnitude), listed.decibels, 0.5) << t.name << " at " << listed.frequency << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (LofiResponses, StoredResponse, ::testing::Values (size_t { 0 }, size_t { 1 }),
                          [] (const auto& info) { return std::string (storedTables()[info.param].name); });
