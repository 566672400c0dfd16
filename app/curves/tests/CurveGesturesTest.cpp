/*
 * Plays mouse gestures on a curve panel and checks the changes that reach the curves. A gesture
 * gathers values while the pointer moves and commits them as one change at mouse up, except that
 * letting go of Alt commits the part drawn so far. In the view used here one pixel across is one
 * frame, so x positions read as frame numbers. User values and the tool are set before LoadAll,
 * and the gesture follows it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/curves/tests/CurvePanelFixture.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;
// y 100 of the 200-pixel volume panel (-5 .. 10 dB units).
constexpr double kVolumeAtY100 = 2.5;

std::vector<double> Repeated(size_t count, double value) {
    return std::vector<double>(count, value);
}

// One row of the table: run drives the mouse on a fresh window, and the fields after it say what
// must come of it.
struct Gesture {
    const char* what;
    const FrameParameterDescriptor* descriptor;
    int tool;
    std::function<void(CurvePanelWindow&)> run;
    // The one change expected, or none when first < 0.
    int first;
    // Both ends of a stroke count, so x 100 to 200 gives 101 values.
    std::vector<double> values;
    size_t changeCount;
};

// A wrong size leaves this helper early, which keeps the loop in range, but the calling test goes
// on. The tolerance allows for rounding in values worked out from pointer positions.
void ExpectValuesNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " at " << i;
}
}  // namespace

TEST(CurveGestures, EachGestureIsOneChangeOfTheCurve) {
    const auto* volume = &FrameParameterDescriptor::Volume();
    const auto* pitch = &FrameParameterDescriptor::Pitch();
    const Gesture gestures[] = {
        {"a stroke across the song's end stops at the last frame", volume, ControlPanelStatus::Draw,
         [](CurvePanelWindow& w) {
             // The pointer goes on to x 900, but the song has 800 frames, so frames 700 to 799 are
             // written, 100 values.
             w.Down({700, 100});
             w.Drag({750, 100});
             w.Drag({900, 100});
             w.Up({900, 100});
         },
         700, Repeated(100, kVolumeAtY100), 1},
        {"a stroke starting past the end writes nothing",
         volume,
         ControlPanelStatus::Draw,
         [](CurvePanelWindow& w) {
             w.Down({850, 100});
             w.Drag({900, 100});
             w.Up({900, 100});
         },
         -1,
         {},
         0},
        {"a stroke inside one frame writes nothing",
         volume,
         ControlPanelStatus::Draw,
         [](CurvePanelWindow& w) {
             // x stays at 300, so even 60 pixels of height give no stroke to write.
             w.Down({300, 100});
             w.Drag({300, 40});
             w.Up({300, 40});
         },
         -1,
         {},
         0},
        {"above the fixed range nothing is drawn until the pointer returns", volume, ControlPanelStatus::Draw,
         [](CurvePanelWindow& w) {
             w.Down({100, 100});
             // y -20 is above the top value of 10 and adds no point. The next point inside the
             // range is joined to the last one inside it, so frames 100 to 200 are filled without
             // a gap.
             w.Drag({150, -20});
             w.Drag({200, 100});
             w.Up({200, 100});
         },
         100, Repeated(101, kVolumeAtY100), 1},
        {"Shift with the eraser clears the pitch", pitch, ControlPanelStatus::Eraser,
         [](CurvePanelWindow& w) {
             // With Shift the eraser writes NoneValue into the pitch, which leaves those frames
             // without pitch. The volume case below gets NoEditValue instead, which gives the
             // frames back to the analysed curve.
             w.Down({100, 100}, kShift);
             w.Drag({200, 100}, kShift);
             w.Up({200, 100}, kShift);
         },
         100, Repeated(101, NoneValue), 1},
        {"Shift with the eraser only removes volume edits", volume, ControlPanelStatus::Eraser,
         [](CurvePanelWindow& w) {
             w.Down({100, 100}, kShift);
             w.Drag({200, 100}, kShift);
             w.Up({200, 100}, kShift);
         },
         100, Repeated(101, NoEditValue), 1},
        {"Ctrl turns the draw tool into the eraser", volume, ControlPanelStatus::Draw,
         [](CurvePanelWindow& w) {
             w.Down({100, 100}, juce::ModifierKeys::ctrlModifier);
             w.Drag({200, 100}, juce::ModifierKeys::ctrlModifier);
             // Ctrl is already up at the release, and the stroke still ends as an eraser.
             w.Up({200, 100});
         },
         100, Repeated(101, NoEditValue), 1},
        {"a line with Shift stays level at the anchor", volume, ControlPanelStatus::Line,
         [](CurvePanelWindow& w) {
             w.Down({100, 100});
             // Shift holds the line at the anchor's y of 100, so y 20 and y 50 count for nothing
             // and only x sets where the line ends.
             w.Drag({150, 20}, kShift);
             w.Drag({200, 50}, kShift);
             w.Up({200, 50}, kShift);
         },
         100, Repeated(101, kVolumeAtY100), 1},
    };
    for (const auto& g : gestures) {
        // Each row gets its own window, so changes[0] can only come from its gesture.
        CurvePanelWindow w(*g.descriptor);
        w.control.editTool = g.tool;
        w.LoadAll();
        g.run(w);
        ASSERT_EQ(w.curves.changes.size(), g.changeCount) << g.what;
        // Rows that expect no change stop here, as there is no changes[0] to look at.
        if (g.first < 0) continue;
        EXPECT_EQ(w.curves.changes[0].kind, g.descriptor->kind) << g.what;
        EXPECT_EQ(w.curves.changes[0].first, g.first) << g.what;
        ExpectValuesNear(w.curves.changes[0].values, g.values, g.what);
    }
}

TEST(CurveGestures, ReleasingAltMidStrokeCommitsTheFirstPartApart) {
    CurvePanelWindow w(FrameParameterDescriptor::Volume());
    w.control.editTool = ControlPanelStatus::Draw;
    w.LoadAll();
    // y 150 is 10 - 150 * 0.075 = -1.25 and y 100 is 2.5, so over 50 frames the line meets 0 after
    // 16.7 of them.
    w.Down({100, 150}, kAlt);
    EXPECT_TRUE(w.panel->IsAltDrawMode());
    w.Drag({150, 100}, kAlt);
    // Alt is up while the left button is still down. This commits the Alt part, with the crossing
    // rule applied, before the stroke goes on.
    w.panel->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(w.panel->IsAltDrawMode());
    ASSERT_EQ(w.curves.changes.size(), 1u);
    w.Drag({200, 100});
    w.Up({200, 100});
    ASSERT_EQ(w.curves.changes.size(), 2u);
    // The Alt part crossed the analysed 0 between frames 116 and 117: it keeps what
    // follows the crossing.
    const auto& altPart = w.curves.changes[0];
    EXPECT_EQ(altPart.first, 100);
    EXPECT_EQ(altPart.values.front(), NoEditValue);
    EXPECT_GT(altPart.values.back(), 2.0);
    // The plain part begins where the pointer last was, so frame 150 is written again and 150 to
    // 200 make 51 values.
    EXPECT_EQ(w.curves.changes[1].first, 150);
    ExpectValuesNear(w.curves.changes[1].values, Repeated(51, kVolumeAtY100), "the plain part");
}

TEST(CurveGestures, AVerticalShiftStopsAtTheMinimumAndLeavesGapsAlone) {
    CurvePanelWindow w(FrameParameterDescriptor::Volume());
    w.control.editTool = ControlPanelStatus::Selection;
    auto& user = w.curves.User(7);
    // The selection will hold three sorts of frames: gaps at 150 to 159, edits of 1 at 200 to 209,
    // and the analysed 0 elsewhere.
    for (int k = 150; k < 160; ++k) user[static_cast<size_t>(k)] = NoneValue;
    for (int k = 200; k < 210; ++k) user[static_cast<size_t>(k)] = 1.0;
    w.LoadAll();
    w.Down({96, 20});
    w.Drag({200, 20});
    w.Drag({288, 20});
    w.Up({288, 20});
    ASSERT_EQ(w.panel->GetOwnRange(), std::make_pair(960, 2880));
    EXPECT_EQ(w.main.rememberedStart, 960);
    EXPECT_TRUE(w.curves.changes.empty());

    // y 120 is the value 1, which is what frame 205 holds.
    w.Down({205, 120});
    w.Drag({205, 180});
    w.Drag({205, 240});
    EXPECT_TRUE(w.panel->GetValueLabel().isVisible());
    w.Up({205, 240});
    ASSERT_EQ(w.curves.changes.size(), 1u);
    const auto& shift = w.curves.changes[0];
    EXPECT_EQ(shift.first, 96);
    ASSERT_EQ(shift.values.size(), 192u);
    for (int k = 96; k < 288; ++k) {
        // The drag of 120 pixels asks for -9, but the shift is limited for the range as a whole:
        // the lowest value, 0, may only go down to -5, so the edits move by -5 too, from 1 to -4.
        // Limiting each frame apart would flatten them to -5 and lose the curve's shape. Gaps have
        // no height to shift and stay NoneValue.
        const double expected = k >= 150 && k < 160 ? NoneValue : k >= 200 && k < 210 ? -4.0 : -5.0;
        EXPECT_DOUBLE_EQ(shift.values[static_cast<size_t>(k - 96)], expected) << "frame " << k;
    }
    EXPECT_FALSE(w.panel->GetValueLabel().isVisible());
}

}  // namespace cantelo
