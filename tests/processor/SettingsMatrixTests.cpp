#include "support/SettingsMatrix.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// Samples of each pinned case as VX1RenderMatrix pin rendered them on the widest vector target.
std::vector<float> readPinnedSamples()
{
    std::ifstream stream (VX1_TEST_FIXTURES "/settings-matrix-pins.f32", std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
    std::vector<float> samples (bytes.size() / sizeof (float));
    std::memcpy (samples.data(), bytes.data(), samples.size() * sizeof (float));
    return samples;
}

// Vector logarithms, powers and tangents within a few ulps of the C library's keep every target's
// samples within 1e-5 of the pinned render. Behind LOUD the chain's own render moves by 3.5e-4
// when its input moves by one ulp (the rounding noise of its low shelf), so there the bound is
// 1e-3.
void expectPinnedRender (const std::string& name)
{
    const auto cases = settings_matrix::makeCases();
    const auto& pinned = settings_matrix::pinnedCases;
    const auto c = std::find_if (cases.begin(), cases.end(), [&name] (const auto& candidate) { return candidate.name == name; });
    ASSERT_NE (c, cases.end());

    const auto output = settings_matrix::render (*c, settings_matrix::pinnedSeconds);
    const int perChannel = (output.getNumSamples() + settings_matrix::pinnedStride - 1) / settings_matrix::pinnedStride;
    const auto position = std::find (pinned.begin(), pinned.end(), name) - pinned.begin();
    const auto samples = readPinnedSamples();
    ASSERT_EQ (samples.size(), pinned.size() * 2 * (size_t) perChannel);
    const float tolerance = c->sensitivity == settings_matrix::Sensitivity::smooth ? 1.0e-5f : 1.0e-3f;

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* expected = samples.data() + ((size_t) position * 2 + (size_t) channel) * (size_t) perChannel;

        for (int k = 0; k < perChannel; ++k)
            ASSERT_NEAR (output.getSample (channel, k * settings_matrix::pinnedStride), expected[k], tolerance)
                << name << ", channel " << channel << ", sample " << k * settings_matrix::pinnedStride;
    }
}

std::string testName (std::string name)
{
    std::replace (name.begin(), name.end(), '-', '_');
    return name;
}

class PinnedRender : public ::testing::TestWithParam<std::string> {};

// Every vector target this build carries and this machine runs, the one-lane baseline included.
class PinnedRenderOnTarget : public ::testing::TestWithParam<std::int64_t>
{
protected:
    void SetUp() override { hwy::SetSupportedTargetsForTest (GetParam()); }
    void TearDown() override { hwy::SetSupportedTargetsForTest (0); }
};
} // namespace

TEST_P (PinnedRender, StaysWithinRoundingOfTheScalarChain)
{
    expectPinnedRender (GetParam());
}

INSTANTIATE_TEST_SUITE_P (SettingsMatrix, PinnedRender, ::testing::ValuesIn (settings_matrix::pinnedCases),
                          [] (const auto& info) { return testName (info.param); });

// Both kinds of split kernel (four-lane vectors, or one lane), linked and unlinked detection,
// the SAMPLER recursions and the inter-band stages.
TEST_P (PinnedRenderOnTarget, StaysWithinRoundingOfTheScalarChain)
{
    for (const auto* name : { "stereo-mode-stereo", "lofi-sampler" })
        expectPinnedRender (name);
}

INSTANTIATE_TEST_SUITE_P (SettingsMatrix, PinnedRenderOnTarget, ::testing::ValuesIn (hwy::SupportedAndGeneratedTargets()),
                          [] (const auto& info) { return std::string (hwy::TargetName (info.param)); });
