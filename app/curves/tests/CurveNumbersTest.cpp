/*
 * Checks how curve panels turn stored values into text and into pixel rows. Further panels are
 * built on the score, control state and view of one CurvePanelWindow, so a change to volume.main
 * moves the pitch panel's view too. The display mode lives in the Config singleton, which outlasts
 * a test and so has to be put back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/common/Config.h"
#include "app/curves/tests/CurvePanelFixture.h"

namespace cantelo {

using namespace curvevalue;

namespace {
// Volume values are natural logarithms of amplitude, hence the factor ln(10) / 20: 20 dB becomes
// about 2.3026.
double FromDecibels(double db) {
    return db * std::log(10.0) / 20.0;
}
}  // namespace

TEST(CurveNumbers, FormatValueFollowsTheDisplayMode) {
    CurvePanelWindow volume(FrameParameterDescriptor::Volume());
    StandInCurves pitchCurves(10);
    AcousticFeaturePanel pitch(pitchCurves, volume.score, true, 0.0, volume.control, volume.main,
                               FrameParameterDescriptor::Pitch());
    struct Case {
        int mode;
        bool onPitch;
        double analysed;
        double user;
        const char* text;
    };
    // Mode 1 shows the value in force, mode 2 puts its change from the analysed value in front
    // (3.25 - 1.75 gives +1.50), mode 3 shows the change alone and mode 0 nothing. Without an edit
    // the analysed value stands in; without an analysed value mode 2 drops the bracket.
    const Case cases[] = {
        {1, true, std::log(220.0), std::log(440.0), "440.00Hz"},
        {2, false, FromDecibels(1.75), FromDecibels(3.25), "(+1.50)3.25dB"},
        {2, false, FromDecibels(3.25), FromDecibels(1.75), "(-1.50)1.75dB"},
        {3, false, FromDecibels(1.75), FromDecibels(3.25), "+1.50dB"},
        {3, false, FromDecibels(1.75), NoEditValue, "+0.00dB"},
        {1, false, FromDecibels(1.75), NoEditValue, "1.75dB"},
        {2, false, NoneValue, FromDecibels(3.25), "3.25dB"},
        {1, false, NoneValue, NoEditValue, ""},
        {0, false, FromDecibels(1.75), FromDecibels(3.25), ""},
        {0, true, std::log(220.0), std::log(440.0), ""},
    };
    // A failed EXPECT does not end the test, so the mode is restored below even when a text
    // differs.
    const int before = Config::GetInstance().GetDisplayModeOfNumericalValues();
    for (const auto& c : cases) {
        Config::GetInstance().SetDisplayModeOfNumericalValues(c.mode);
        AcousticFeaturePanel& panel = c.onPitch ? pitch : *volume.panel;
        panel.lookAndFeelChanged();
        EXPECT_EQ(panel.FormatValue(c.analysed, c.user), juce::String(c.text)) << c.text << " mode " << c.mode;
    }
    EXPECT_EQ(AcousticFeaturePanel::GetLoadingText(1), "Loading...");
    EXPECT_EQ(AcousticFeaturePanel::GetLoadingText(0), "");
    Config::GetInstance().SetDisplayModeOfNumericalValues(before);
}

TEST(CurveNumbers, PanelsAreNamedAndMapTheirRange) {
    CurvePanelWindow volume(FrameParameterDescriptor::Volume());
    EXPECT_EQ(volume.panel->GetName(), "Volume");
    EXPECT_EQ(volume.panel->getTitle(), "Volume Panel");
    // The 15 units from -5 to 10 fill 200 pixels, about 13.33 each. Rows count downwards, so 0
    // lies five units above the bottom, near y 133.33.
    EXPECT_DOUBLE_EQ(volume.panel->GetPixelsPerUnit(), 200.0 / 15.0);
    EXPECT_DOUBLE_EQ(volume.panel->YToValue(200.0), -5.0);
    EXPECT_DOUBLE_EQ(volume.panel->YToValue(0.0), 10.0);
    EXPECT_DOUBLE_EQ(volume.panel->ValueToY(0.0), 200.0 - 5.0 * 200.0 / 15.0);

    // The pitch panel follows the editor's vertical view: the upper half of the roll.
    StandInCurves curves(10);
    AcousticFeaturePanel pitch(curves, volume.score, true, 0.0, volume.control, volume.main,
                               FrameParameterDescriptor::Pitch());
    pitch.setSize(1000, 200);
    volume.main.visibleTop = -0.5;
    volume.main.visibleBottom = 0.0;
    const auto& d = FrameParameterDescriptor::Pitch();
    EXPECT_NEAR(pitch.YToValue(0.0), d.maximum, 1e-9);
    EXPECT_NEAR(pitch.YToValue(200.0), (d.minimum + d.maximum) / 2.0, 1e-9);
    const char* names[] = {"Age", "Husky", ""};
    const FrameParameterDescriptor* descriptors[] = {&FrameParameterDescriptor::Age(),
                                                     &FrameParameterDescriptor::Husky(),
                                                     &FrameParameterDescriptor::PitchWithVibrato()};
    for (int i = 0; i < 3; ++i) {
        AcousticFeaturePanel panel(curves, volume.score, true, 0.0, volume.control, volume.main, *descriptors[i]);
        EXPECT_EQ(panel.GetName(), juce::String(names[i]));
    }
}

}  // namespace cantelo
