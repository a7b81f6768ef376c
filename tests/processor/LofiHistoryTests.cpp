#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Something that takes the lo-fi return off the air while the input is silent, and puts it back.
struct Interruption
{
    const char* name;
    float lofiMode;
    std::function<void (juce::AudioProcessorValueTreeState&)> interrupt, resume;
};

void PrintTo (const Interruption& interruption, std::ostream* stream)
{
    *stream << interruption.name;
}

std::function<void (juce::AudioProcessorValueTreeState&)> set (const char* id, float value)
{
    return [id, value] (juce::AudioProcessorValueTreeState& parameters) { setParameterValue (parameters, id, value); };
}

class LofiPlayer
{
protected:
    // The largest output sample of `blocks` blocks of the input `level` of noise (0 for silence).
    float play (int blocks, float level)
    {
        float largest = 0.0f;
        juce::MidiBuffer midi;

        for (int block = 0; block < blocks; ++block)
        {
            juce::AudioBuffer<float> buffer (4, blockSize);
            for (int channel = 0; channel < 4; ++channel)
                fillWithNoise (buffer, channel, 40 * block + channel, level);

            {
                ScopedAllocationCounter counter;
                processor.processBlock (buffer, midi);
                EXPECT_EQ (counter.getCount(), 0u);
            }
            largest = std::max ({ largest, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
        }

        return largest;
    }

    VX1Processor processor;
};

class LofiHistory : public LofiPlayer, public ::testing::TestWithParam<Interruption>
{
};

// A way the SAMPLER pass of the lo-fi bands stops running its hold, and how it resumes.
struct PassStop
{
    const char* name;
    std::function<void (VX1Processor&)> stop, resume;
};

void PrintTo (const PassStop& stop, std::ostream* stream)
{
    *stream << stop.name;
}

std::function<void (VX1Processor&)> setOn (const char* id, float value)
{
    return [id, value] (VX1Processor& processor) { setParameterValue (processor.parameters, id, value); };
}

std::function<void (VX1Processor&)> route (std::uint32_t mask)
{
    return [mask] (VX1Processor& processor) { processor.routingMask = mask; };
}

constexpr std::uint32_t lofiRoutingBits = 0x1Fu << 15;

class LofiPassResume : public LofiPlayer, public ::testing::TestWithParam<PassStop>
{
};
} // namespace

// Loud noise through the lo-fi return, a second of silence with the return interrupted, then the return back
// on silence: what comes out then is silence, not the audio from before the interruption.
TEST_P (LofiHistory, AReturnThatResumesPlaysNoOldAudio)
{
    const auto& interruption = GetParam();
    setParameterValue (processor.parameters, "lofimode", interruption.lofiMode);
    processor.prepareToPlay (rate, blockSize);

    ASSERT_GT (play (40, 0.5f), 0.1f);
    interruption.interrupt (processor.parameters);
    play (94, 0.0f);
    interruption.resume (processor.parameters);

    EXPECT_LT (play (30, 0.0f), 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (
    Interruptions, LofiHistory,
    ::testing::Values (Interruption { "SamplerOffAndOn", 1.0f, set ("lofimode", 0.0f), set ("lofimode", 1.0f) },
                       Interruption { "TapeOffAndOn", 2.0f, set ("lofimode", 0.0f), set ("lofimode", 2.0f) },
                       Interruption { "SamplerAmountToZeroAndBack", 1.0f, set ("lofiamt", 0.0f), set ("lofiamt", 63.0f) },
                       Interruption { "SamplerThenTapeThenSampler", 1.0f, set ("lofimode", 2.0f), set ("lofimode", 1.0f) },
                       Interruption { "TapeAt4XThen16XThen4X", 2.0f, set ("oversample", 2.0f), set ("oversample", 1.0f) }),
    [] (const auto& info) { return std::string (info.param.name); });

// The pass stops while noise plays on, the return rings out in a second of silence, and the pass resumes in
// silence: it starts from rest, so silence stays silence instead of playing the value it held when it stopped.
TEST_P (LofiPassResume, APassThatResumesStartsFromRest)
{
    processor.prepareToPlay (rate, blockSize);

    // 43 blocks leave the hold part-way through a step, where a held value would still be heard.
    ASSERT_GT (play (43, 0.5f), 0.1f);
    GetParam().stop (processor);
    play (4, 0.5f);
    play (94, 0.0f);
    GetParam().resume (processor);

    EXPECT_LT (play (30, 0.0f), 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (
    Stops, LofiPassResume,
    ::testing::Values (PassStop { "ModeOff", setOn ("lofimode", 0.0f), setOn ("lofimode", 1.0f) },
                       PassStop { "AmountZero", setOn ("lofiamt", 0.0f), setOn ("lofiamt", 63.0f) },
                       PassStop { "LofiRoutedNowhere", route (defaultRoutingMask & ~lofiRoutingBits), route (defaultRoutingMask) },
                       PassStop { "Tape", setOn ("lofimode", 2.0f), setOn ("lofimode", 1.0f) },
                       PassStop { "AmountBelowCrushing", setOn ("lofiamt", 50.0f), setOn ("lofiamt", 63.0f) }),
    [] (const auto& info) { return std::string (info.param.name); });
