/*
 * Covers two views of a curve panel: one zoomed out until several frames share a pixel, and the
 * read-only pitch with vibrato. Both look for the curve in a snapshot of the window by brightness,
 * so panel positions are shifted by the panel's offset of 20 and 50 pixels.
 */
#include <gtest/gtest.h>

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {
// Whether any pixel of the column between the two rows is far from the window's
// background.
bool ColumnHasInk(const juce::Image& image, int x, int fromY, int toY, juce::Colour background) {
    // Both end rows are included. Only brightness counts, in either direction, so the check serves
    // dark and light backgrounds but misses a change of hue alone.
    for (int y = fromY; y <= toY; ++y) {
        const juce::Colour c = image.getPixelAt(x, y);
        if (std::abs(c.getBrightness() - background.getBrightness()) > 0.2f) return true;
    }
    return false;
}
}  // namespace

TEST(CurveZoomedOut, AOneFrameSpikeStaysVisibleWhenFramesShareAPixel) {
    CurvePanelWindow w(FrameParameterDescriptor::Volume(), 8000);
    w.main.visibleEndClock = 80000;  // eight frames a pixel
    std::vector<double> analysed(8000, 0.0);
    // At eight frames a pixel, frame 4003 falls at 500.4, within pixel column 500.
    analysed[4003] = 7.0;
    w.curves.SetAnalysed(7, analysed);
    // The window was built with a flat curve and another view, so the panel starts over before
    // loading.
    w.panel->ResetCache();
    w.LoadAll();
    const juce::Image shot = w.window.Snapshot();
    SaveScreenshot(shot, "curve_panel_zoomed_out");
    const auto background = w.window.findColour(LookAndFeel_NW::Background);
    // The spike sits at x 500 of the panel (window x 520); 7 units are y 43 of the
    // panel (window y 93); the flat curve lies at panel y 133.
    EXPECT_TRUE(ColumnHasInk(shot, 520, 88, 98, background));
    // The same rows away from the spike must be empty, or the ink at 520 could be something that
    // runs across the panel.
    EXPECT_FALSE(ColumnHasInk(shot, 300, 88, 98, background));
}

TEST(CurveZoomedOut, ThePitchWithVibratoViewIsReadOnly) {
    StandInCurves curves(800);
    curves.SetAnalysed(11, std::vector<double>(800, std::log(440.0)));
    Score score(nullptr, nullptr, nullptr);
    ControlPanelStatus control;
    MainPanelStatus main;
    main.visibleEndClock = 10000;
    main.visibleTop = -0.5;
    main.visibleBottom = 0.5;
    TestWindow window(1040, 300);
    LogF0WithVibratoPanel panel(curves, score, false, 0.0, control, main, FrameParameterDescriptor::PitchWithVibrato());
    panel.setEnabled(false);
    panel.setBounds(20, 50, 1000, 200);
    window.addAndMakeVisible(panel);
    TestWindow::Pump();
    EXPECT_EQ(panel.GetName(), "");
    window.Snapshot();
    EXPECT_TRUE(panel.IsTimerRunning());
    // Loads directly instead of waiting for the timer; the next paint then finds nothing missing
    // and the timer is stopped.
    panel.LoadMissingValues();
    const juce::Image shot = window.Snapshot();
    EXPECT_FALSE(panel.IsTimerRunning());
    // Two rows either side allow for the stroke's width and the fraction cut off by the cast.
    const int y = 50 + static_cast<int>(panel.ValueToY(std::log(440.0)));
    EXPECT_TRUE(ColumnHasInk(shot, 300, y - 2, y + 2, window.findColour(LookAndFeel_NW::Background)));
    juce::int64 time = 0;
    control.editTool = ControlPanelStatus::Draw;
    SendMouse(window, panel, {100, 100}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), time);
    SendMouse(window, panel, {200, 50}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), time);
    SendMouse(window, panel, {200, 50}, juce::ModifierKeys(), time);
    EXPECT_TRUE(curves.changes.empty());
}

}  // namespace cantelo
