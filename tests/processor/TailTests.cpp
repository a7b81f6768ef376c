/*
 * Measures how long VX1Processor's output rings on after loud input stops, and compares this with
 * the tail length it reports. Each case sets its parameters, prepares at its rate, and feeds 0.5 s
 * of noise or a DC step followed by 0.7 s of silence in 512-sample blocks. The reported tail must
 * not change when prepareToPlay is called. The ring time must be shorter than that tail and, with
 * TAPE, must come close to the length of the tape response.
 */
#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// -90 dBFS.
constexpr float silenceThreshold = 3.1622776e-5f;
// The TAPE response: 16384 samples recorded at 44.1 kHz.
constexpr double tapeResponseSeconds = 16384.0 / 44100.0;

enum class Signal
{
    fullScaleNoise,
    dcStep
};

struct TailCase
{
    const char* name;
    double rate;
    float oversampleChoice;
    float lofiMode;
    Signal signal;
    float gainDecibels = 0.0f;
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo (const TailCase& tailCase, std::ostream* stream)
{
    *stream << tailCase.name;
}

// Seconds from the end of 0.5 s of input until the output stays below -90 dBFS.
double measureRingTime (VX1Processor& processor, const TailCase& tailCase)
{
    // At 48 kHz, for example, this is 24000 samples of input followed by 33600 of silence, 57600
    // in all.
    const int inputLength = (int) (0.5 * tailCase.rate);
    const int totalLength = inputLength + (int) (0.7 * tailCase.rate);
    // Four channels are passed to the processor; only channels 0 and 1 get signal, and channels 2
    // and 3 stay silent.
    juce::AudioBuffer<float> audio (4, totalLength);
    audio.clear();

    for (int channel = 0; channel < 2; ++channel)
    {
        if (tailCase.signal == Signal::fullScaleNoise)
            fillWithNoise (audio, channel, 20 + channel, 1.0f);
        else
            juce::FloatVectorOperations::fill (audio.getWritePointer (channel), 1.0f, totalLength);

        audio.clear (channel, inputLength, totalLength - inputLength);
    }

    juce::MidiBuffer midi;
    // Starting at the last input sample means that a processor silent from the first sample after
    // the input gives a ring time of 0.
    int lastAudible = inputLength - 1;

    for (int start = 0; start < audio.getNumSamples(); start += 512)
    {
        // The last block can be shorter: 57600 samples make 112 full blocks and one of 256.
        const int n = std::min (512, audio.getNumSamples() - start);
        // The block refers to audio's own memory from start onward, so processing writes its
        // output back into audio.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 4, start, n);
        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                if (std::abs (block.getSample (channel, i)) >= silenceThreshold)
                    lastAudible = std::max (lastAudible, start + i);
    }

    // If the last sample is still audible the ring outlasted the measurement, and the returned
    // time is only a lower bound.
    EXPECT_LT (lastAudible, audio.getNumSamples() - 1) << "still ringing when the measurement ended";
    return (lastAudible + 1 - inputLength) / tailCase.rate;
}

class Tail : public ::testing::TestWithParam<TailCase>
{
};
} // namespace

// Loud input that stops: the output falls below -90 dBFS within the reported tail, which is the same at every
// rate. With TAPE the lo-fi return rings for about as long as its response lasts.
TEST_P (Tail, CoversWhatRingsOnAfterTheInputStops)
{
    const auto& tailCase = GetParam();
    VX1Processor processor;
    // The parameters are set before prepareToPlay, so the reported tail is read both before and
    // after preparation with the same settings.
    for (const auto& [id, value] : { std::pair<const char*, float> { "oversample", tailCase.oversampleChoice },
                                     { "lofimode", tailCase.lofiMode }, { "lofiamt", 80.0f },
                                     { "input", tailCase.gainDecibels }, { "output", tailCase.gainDecibels } })
        setParameterValue (processor.parameters, id, value);

    const double reportedBefore = processor.getTailLengthSeconds();
    processor.prepareToPlay (tailCase.rate, 512);
    EXPECT_EQ (processor.getTailLengthSeconds(), reportedBefore);

    const double ringTime = measureRingTime (processor, tailCase);
    EXPECT_LT (ringTime, processor.getTailLengthSeconds());

    // lofimode 2 is the TAPE case described above.
    if (tailCase.lofiMode == 2.0f)
    {
        EXPECT_GT (ringTime, tapeResponseSeconds - 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndSignals, Tail,
                          ::testing::Values (TailCase { "Tape44k2X", 44100.0, 0.0f, 2.0f, Signal::fullScaleNoise },
                                             TailCase { "Tape48k4X", 48000.0, 1.0f, 2.0f, Signal::fullScaleNoise },
                                             TailCase { "Tape96k4X", 96000.0, 1.0f, 2.0f, Signal::fullScaleNoise },
                                             TailCase { "TapeGainsAtTheirTop48k2X", 48000.0, 0.0f, 2.0f, Signal::fullScaleNoise, 12.0f },
                                             TailCase { "DcStepWithoutLofi48k4X", 48000.0, 1.0f, 0.0f, Signal::dcStep }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
