/*
 * Paints four curve panels in one window, in the dark and the light look, with edits made by
 * simulated mouse gestures, and saves a picture of each look. The panels share one set of curves,
 * one view and one edit tool, so the tool is set before each gesture. The log of changes in the
 * shared curves tells which gestures were committed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {
// Four panels of 1000 x 150 stacked in one window over curves that wave.
struct StackedPanels {
    // The curve is set before its panel is built and loads it. The panels' order here gives the
    // indices the test uses: 0 volume, 1 pitch, 2 age, 3 husky.
    explicit StackedPanels(bool dark) : curves(800), window(1040, 680, dark) {
        main.visibleStartClock = 0;
        main.visibleEndClock = 10000;
        main.visibleTop = -0.1;
        main.visibleBottom = 0.3;
        const FrameParameterDescriptor* descriptors[] = {
            &FrameParameterDescriptor::Volume(), &FrameParameterDescriptor::Pitch(), &FrameParameterDescriptor::Age(),
            &FrameParameterDescriptor::Husky()};
        int y = 20;
        for (const auto* d : descriptors) {
            std::vector<double> analysed(800);
            const double middle = (d->minimum + d->maximum) / 2.0, span = d->maximum - d->minimum;
            // The last 19 of each 200 frames have no value, which breaks the curve. For volume,
            // with its range of -5 to 10, the wave runs between -0.5 and 5.5.
            for (int k = 0; k < 800; ++k)
                analysed[static_cast<size_t>(k)] =
                    k % 200 > 180 ? curvevalue::NoneValue : middle + 0.2 * span * std::sin(k / 40.0);
            // Overwrites the whole curve, gaps included. The general wave would swing 0.2 of the
            // range above the middle, beyond the view's top at -0.1; this one stays close to 220
            // Hz.
            if (d->kind == 8)
                for (int k = 0; k < 800; ++k)
                    analysed[static_cast<size_t>(k)] = std::log(220.0) + 0.1 * std::sin(k / 30.0);
            curves.SetAnalysed(static_cast<int>(d->kind), analysed);
            panels.push_back(std::make_unique<AcousticFeaturePanel>(curves, score, true, 0.0, control, main, *d));
            panels.back()->setBounds(20, y, 1000, 150);
            window.addAndMakeVisible(*panels.back());
            panels.back()->LoadMissingValues();
            y += 160;
        }
        TestWindow::Pump();
    }
    void Send(AcousticFeaturePanel& panel, juce::Point<int> local, int mods) {
        SendMouse(window, panel, local, juce::ModifierKeys(mods), time);
    }

    StandInCurves curves;
    Score score{nullptr, nullptr, nullptr};
    ControlPanelStatus control;
    MainPanelStatus main;
    TestWindow window;
    // Declared after the window and the state the panels refer to, so the panels are destroyed
    // first.
    std::vector<std::unique_ptr<AcousticFeaturePanel>> panels;
    juce::int64 time = juce::Time::currentTimeMillis();
};
}  // namespace

TEST(CurvePanelScreenshots, FourPanelsWithAnEditASelectionAndADrag) {
    // Fresh panels and curves for each look, so the change counts below start from zero.
    for (bool dark : {true, false}) {
        StackedPanels s(dark);
        const int held = juce::ModifierKeys::leftButtonModifier;
        // A drawn edit on the volume panel.
        s.control.editTool = ControlPanelStatus::Draw;
        s.Send(*s.panels[0], {150, 40}, held);
        s.Send(*s.panels[0], {250, 60}, held);
        s.Send(*s.panels[0], {350, 30}, held);
        // The release carries no button; it ends the stroke and commits it as one change.
        s.Send(*s.panels[0], {350, 30}, 0);
        // An erased stretch on the pitch panel: Shift leaves it without pitch.
        s.control.editTool = ControlPanelStatus::Eraser;
        s.Send(*s.panels[1], {500, 75}, held | juce::ModifierKeys::shiftModifier);
        s.Send(*s.panels[1], {560, 75}, held | juce::ModifierKeys::shiftModifier);
        s.Send(*s.panels[1], {560, 75}, 0);
        // A selection on the husky panel.
        s.control.editTool = ControlPanelStatus::Selection;
        s.Send(*s.panels[3], {288, 10}, held);
        s.Send(*s.panels[3], {480, 10}, held);
        s.Send(*s.panels[3], {480, 10}, 0);
        // A drag in progress on the age panel, its value label showing.
        s.control.editTool = ControlPanelStatus::Draw;
        s.Send(*s.panels[2], {600, 100}, held);
        s.Send(*s.panels[2], {700, 40}, held);
        TestWindow::Pump();
        EXPECT_TRUE(s.panels[2]->GetValueLabel().isVisible());
        // The drawn stroke and the erased stretch make two changes. The selection adds none, and
        // the drag on the age panel is not written until its release, which makes the third.
        EXPECT_EQ(s.curves.changes.size(), 2u);
        EXPECT_TRUE(SaveScreenshot(s.window.Snapshot(), juce::String("curve_panels_") + (dark ? "dark" : "light")));
        s.Send(*s.panels[2], {700, 40}, 0);
        EXPECT_EQ(s.curves.changes.size(), 3u);
    }
}

}  // namespace cantelo
