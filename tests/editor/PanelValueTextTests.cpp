#include "PanelFixture.h"

#include <cmath>

namespace
{
class PanelValueText : public PanelFixture
{
protected:
    // A skewed range reaches no float exactly at some values (release 1000 lands on 999.99994), and the unit
    // switches compare the unrounded value, so each case takes the first reachable value at or above its own.
    void setValueAtOrAbove (int controlIndex, float value)
    {
        auto& controlParameter = parameter (controlIndex);
        float normalised = controlParameter.convertTo0to1 (value);

        while (controlParameter.convertFrom0to1 (normalised) < value)
            normalised = std::nextafter (normalised, 2.0f);

        controlParameter.setValueNotifyingHost (normalised);
    }
};

struct ValueTextCase
{
    int controlIndex;
    float value;
    const char* text;
};

TEST_F (PanelValueText, ShowsTheValueInItsUnitWithHalvesRoundedToEven)
{
    const ValueTextCase cases[] { { 0, 37.4f, "37 %" },      { 0, 2.5f, "2 %" },         { 0, 3.5f, "4 %" },
                                  { 1, 250.0f, "250MS" },    { 1, 1200.0f, "1.20S" },    { 1, 999.0f, "999MS" },
                                  { 1, 1000.0f, "1.00S" },   { 1, 999.6f, "1000MS" },    { 2, 0.3f, "0.3MS" },
                                  { 2, 45.0f, "45MS" },      { 2, 9.9f, "9.9MS" },       { 2, 10.0f, "10MS" },
                                  { 3, 800.0f, "800 HZ" },   { 3, 2500.0f, "2.5K HZ" },  { 3, 999.0f, "999 HZ" },
                                  { 3, 1000.0f, "1.0K HZ" }, { 4, 63.0f, "63 %" },       { 4, 100.0f, "100 %" } };

    for (const auto& valueText : cases)
    {
        SCOPED_TRACE (juce::String (valueText.controlIndex) + " " + juce::String (valueText.value));
        setValueAtOrAbove (valueText.controlIndex, valueText.value);
        EXPECT_EQ (panel.formatControlValue (valueText.controlIndex), juce::String (valueText.text));
    }
}
} // namespace
