#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BandDynamicsThroughProcessBlock, CompInOneBandPullsThatBandOntoTheStaticCurve)
{
    struct Case
    {
        float comp;
        bool autoGain;
        double expectedDecibels;
    };

    // A 1 kHz sine at -20 dB; band 2 (300 Hz to 2.5 kHz) holds it with the Linkwitz-Riley magnitude
    // 0.99999375 x 0.991965 x 0.975039 = 0.967199, in phase with the other bands' sum. At "comp" 100
    // the band sits 19.71 dB over the -40 dB threshold and gets 8:1, -17.2465 dB (x 0.137322); the
    // output is 1 - (1 - 0.137322) x 0.967199 of the input. Make-up adds 17.5 dB to band 2 alone.
    const Case cases[] = {
        { 0.0f, false, 0.0 },
        { 100.0f, false, -15.6189 },
        { 100.0f, true, 0.2453 },
    };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, numBlocks = 94;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "comp " << c.comp << (c.autoGain ? ", make-up" : ""));
        VX1Processor processor;
        processor.routingMask = routingBit (ModuleId::Comp, 2);
        setParameterValue (processor.parameters, "comp", c.comp);
        setParameterValue (processor.parameters, "autogain", c.autoGain ? 1.0f : 0.0f);
        setParameterValue (processor.parameters, "knee", 1.0f);
        setParameterValue (processor.parameters, "dynamic", 0.0f);
        setParameterValue (processor.parameters, "upward", 0.0f);
        setParameterValue (processor.parameters, "autosub", 0.0f);
        setParameterValue (processor.parameters, "lofimode", 0.0f);
        setParameterValue (processor.parameters, "dither", 2.0f);
        processor.prepareToPlay (rate, blockSize);

        juce::MidiBuffer midi;
        double inputPower = 0.0, outputPower = 0.0;

        for (int block = 0; block < numBlocks; ++block)
        {
            juce::AudioBuffer<float> buffer (4, blockSize);
            buffer.clear();
            fillWithSine (buffer, 0, 1000.0, rate, 0.1f, block * blockSize);
            fillWithSine (buffer, 1, 1000.0, rate, 0.1f, block * blockSize);
            const juce::AudioBuffer<float> input (buffer);
            processor.processBlock (buffer, midi);

            if (block >= numBlocks - 24)
                for (int i = 0; i < blockSize; ++i)
                {
                    inputPower += (double) input.getSample (0, i) * input.getSample (0, i);
                    outputPower += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
                }
        }

        EXPECT_NEAR (10.0 * std::log10 (outputPower / inputPower), c.expectedDecibels, 0.05);
    }
}
