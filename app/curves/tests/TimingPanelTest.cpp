/*
 * Drives the timing panel with mouse events over a fixed timing of six phonemes and checks what it
 * writes back. The times are the ends of 30 states, and a second is 480 pixels wide, so index 12,
 * at 0.84 s, lies at x 403. A test that alters timing.current directly calls InvalidateValues
 * before the next gesture, so that the panel works from the new times. Results are read from
 * timing.changes, where an entry holds the first index and the new values. The last test uses the
 * change buffer without a window.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/curves/DurationChangeBuffer.h"
#include "app/curves/tests/TimingPanelFixture.h"
#include "app/document/Clipboard.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {
constexpr int kHeld = juce::ModifierKeys::leftButtonModifier;

// Hovers at x, presses, drags through the xs and releases at the last one.
void DragBoundaryThrough(TimingPanelWindow& w, int x, std::initializer_list<int> xs, int y = 80) {
    // The hover comes first because it picks the boundary that the press then takes hold of.
    w.Send({x, y}, 0);
    w.Send({x, y}, kHeld);
    int last = x;
    for (const int to : xs) {
        w.Send({to, y}, kHeld);
        last = to;
    }
    w.Send({last, y}, 0);
}

void ExpectTimesNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " at " << i;
}
}  // namespace

TEST(TimingPanel, FormatTimingFollowsTheDisplayMode) {
    TimingPanelWindow w(true);
    struct Case {
        int mode;
        double a, b;
        const char* text;
    };
    // Mode 1 shows the new time, mode 2 puts the signed difference before it unless the two are
    // equal, mode 3 shows the difference alone and mode 0 nothing.
    const Case cases[] = {
        {1, 1.25, 1.28, "1.28sec"}, {2, 1.25, 1.28, "(+0.03)1.28sec"}, {2, 1.28, 1.25, "(-0.03)1.25sec"},
        {2, 1.25, 1.25, "1.25sec"}, {3, 1.25, 1.28, "+0.03sec"},       {3, 1.28, 1.25, "-0.03sec"},
        {0, 1.25, 1.28, ""},
    };
    const int before = Config::GetInstance().GetDisplayModeOfNumericalValues();
    for (const auto& c : cases) {
        Config::GetInstance().SetDisplayModeOfNumericalValues(c.mode);
        w.panel->lookAndFeelChanged();
        EXPECT_EQ(w.panel->FormatTiming(c.a, c.b), juce::String(c.text)) << c.text;
    }
    Config::GetInstance().SetDisplayModeOfNumericalValues(before);
    EXPECT_EQ(w.panel->getTitle(), "Timing Panel");
}

TEST(TimingPanel, ASingleBoundaryStopsFiveMillisecondsFromItsNeighbours) {
    for (const bool right : {true, false}) {
        TimingPanelWindow w(true);
        w.control.editTool = ControlPanelStatus::Draw;
        const int x = TimingPanelWindow::X(0.84);
        w.Send({x, 80}, 0);
        ASSERT_TRUE(w.panel->IsHovering());
        EXPECT_EQ(w.panel->GetHoverIndex(), 12);
        EXPECT_FALSE(w.panel->IsPhonemeMode());
        // Index 12 lies between 0.76 and 0.92. The drags go far past a neighbour (x 700 is about
        // 1.46 s), so the boundary stops at 0.915 or 0.765, and the two moves still make one
        // change.
        DragBoundaryThrough(w, x, {right ? 600 : 300, right ? 700 : 200});
        ASSERT_EQ(w.timing.changes.size(), 1u);
        EXPECT_EQ(w.timing.changes[0].first, 12);
        ExpectTimesNear(w.timing.changes[0].values, {right ? 0.92 - 0.005 : 0.76 + 0.005}, "single");
    }
}

TEST(TimingPanel, APhonemeBoundaryRescalesTheStatesOnBothSides) {
    struct Case {
        const char* what;
        bool shrunk;
        double to;
        std::vector<double> expected;
    };
    // Nine values are written, indices 5 to 13: the five states of "k", including the grabbed end,
    // and the first four of "a", whose own end at 1.0 stays. In the plain case "k" shrinks to 50
    // ms, ten a state, and "a" grows to 450 ms, ninety a state. The lowest end allowed is 0.5 + 5
    // * 0.005 = 0.525, which the drag to 0.3 runs into.
    const Case cases[] = {
        {"plain", false, 0.55, {0.51, 0.52, 0.53, 0.54, 0.55, 0.64, 0.73, 0.82, 0.91}},
        {"a state of 5 ms keeps 5 ms", true, 0.55, {0.51, 0.51625, 0.525, 0.535, 0.55, 0.64, 0.73, 0.82, 0.91}},
        {"stops 25 ms after the previous phoneme",
         false,
         0.3,
         {0.505, 0.51, 0.515, 0.52, 0.525, 0.62, 0.715, 0.81, 0.905}},
    };
    for (const auto& c : cases) {
        TimingPanelWindow w(false);
        w.control.editTool = ControlPanelStatus::Draw;
        if (c.shrunk) {
            // The states of "k" become 20, 5, 15, 20 and 40 ms long. Halving them all would leave
            // 2.5 ms for the second; the expected times give 10, 6.25, 8.75, 10 and 15 ms, none
            // under 5 ms.
            w.timing.current[6] = 0.525;
            w.timing.current[7] = 0.54;
            w.timing.current[8] = 0.56;
        }
        w.panel->InvalidateValues();
        const int x = TimingPanelWindow::X(0.6);
        w.Send({x, 80}, 0);
        ASSERT_TRUE(w.panel->IsPhonemeMode()) << c.what;
        EXPECT_EQ(w.panel->GetHoverIndex(), 9) << c.what;
        DragBoundaryThrough(w, x, {TimingPanelWindow::X(c.to)});
        ASSERT_EQ(w.timing.changes.size(), 1u) << c.what;
        EXPECT_EQ(w.timing.changes[0].first, 5) << c.what;
        ExpectTimesNear(w.timing.changes[0].values, c.expected, c.what);
    }
}

TEST(TimingPanel, TheEraserCascadesTowardsTheMovedSide) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> moved;
        int from, to;
        int first;
        std::vector<double> written;
    };
    // The sweep crosses one of the two moved boundaries: index 14 near x 485 in the first case,
    // index 10 near x 298 in the second. The neighbour, near x 475 or at x 336, lies outside it
    // and is reset by the cascade.
    const Case cases[] = {
        {"moved later: the boundary before follows", {{14, 1.01}, {13, 0.99}}, 480, 490, 13, {0.92, 1.0}},
        {"moved earlier: the boundary after follows", {{10, 0.62}, {11, 0.70}}, 295, 300, 10, {0.68, 0.76}},
    };
    for (const auto& c : cases) {
        TimingPanelWindow w(true);
        w.control.editTool = ControlPanelStatus::Eraser;
        for (const auto& [index, value] : c.moved) w.timing.current[static_cast<size_t>(index)] = value;
        w.panel->InvalidateValues();
        DragBoundaryThrough(w, c.from, {c.to});
        ASSERT_EQ(w.timing.changes.size(), 1u) << c.what;
        EXPECT_EQ(w.timing.changes[0].first, c.first) << c.what;
        ExpectTimesNear(w.timing.changes[0].values, c.written, c.what);
    }
}

TEST(TimingPanel, WithoutStateLinesOnlyPhonemeBoundariesAreHoveredAndErased) {
    TimingPanelWindow w(false);
    w.control.editTool = ControlPanelStatus::Draw;
    w.Send({TimingPanelWindow::X(0.84), 80}, 0);
    EXPECT_FALSE(w.panel->IsHovering());
    // x 475 is five pixels short of the boundary at x 480, so a near miss still hovers it.
    w.Send({TimingPanelWindow::X(0.99), 80}, 0);
    EXPECT_TRUE(w.panel->IsHovering());
    EXPECT_EQ(w.panel->GetHoverIndex(), 14);

    w.control.editTool = ControlPanelStatus::Eraser;
    // Index 12 is now an edited state boundary right in the swept stretch, yet the eraser leaves
    // it alone while state lines are off.
    w.timing.current[12] = 0.86;
    w.panel->InvalidateValues();
    DragBoundaryThrough(w, TimingPanelWindow::X(0.85), {TimingPanelWindow::X(0.87)});
    EXPECT_TRUE(w.timing.changes.empty());
    // The end of the last phoneme is never offered.
    w.control.editTool = ControlPanelStatus::Draw;
    w.Send({TimingPanelWindow::X(2.0), 80}, 0);
    EXPECT_FALSE(w.panel->IsHovering());
}

TEST(TimingPanel, CopiedBoundariesLandOnTheSameStateOfAnotherPhoneme) {
    TimingPanelWindow w(true);
    w.control.editTool = ControlPanelStatus::Selection;
    w.timing.current[11] = 0.78;
    w.panel->InvalidateValues();
    const int alt = juce::ModifierKeys::altModifier;
    // At four ticks a pixel this selects ticks 1480 to 1504, which hold a single boundary: index
    // 11 at 0.78 s, or tick 1497.6.
    w.Send({370, 20}, kHeld | alt);
    w.Send({376, 20}, kHeld | alt);
    w.Send({376, 20}, alt);
    ASSERT_EQ(w.panel->GetOwnRange(), std::make_pair(1480, 1504));
    Clipboard clipboard;
    w.panel->Copy(clipboard);
    int kind = -1;
    juce::ValueTree tree;
    Clipboard::CurveMap lists;
    clipboard.Get(kind, tree, lists);
    EXPECT_EQ(kind, Clipboard::kTiming);
    // The copy keeps the state's place within its phoneme, 11 - 10 = 1, and its distance from the
    // analysed time, 0.78 - 0.76 = 0.02, not the absolute time.
    EXPECT_EQ(static_cast<int>(tree.getProperty("DurationIndex")), 1);
    ASSERT_EQ(lists[1].size(), 1u);
    EXPECT_NEAR(lists[1][0], 0.02, 1e-9);

    // Into the second "a": its second state moves by the same 20 ms.
    w.panel->InvalidateValues();
    // 1.12 s is inside the second "a" (1.1 to 1.5 s), whose states start at index 20. State 1 is
    // therefore index 21, analysed at 1.26, and it becomes 1.28.
    w.panel->Paste(clipboard, 1.12);
    ASSERT_EQ(w.timing.changes.size(), 1u);
    EXPECT_EQ(w.timing.changes[0].first, 21);
    ExpectTimesNear(w.timing.changes[0].values, {1.28}, "pasted");

    // A range without boundaries copies an empty list, which pastes nothing.
    w.Send({10, 20}, kHeld | alt);
    w.Send({16, 20}, kHeld | alt);
    w.Send({16, 20}, alt);
    Clipboard empty;
    w.panel->Copy(empty);
    empty.Get(kind, tree, lists);
    EXPECT_EQ(kind, Clipboard::kTiming);
    EXPECT_TRUE(lists[1].empty());
    w.panel->Paste(empty, 1.12);
    EXPECT_EQ(w.timing.changes.size(), 1u);

    // Delete puts the selected boundaries back.
    w.panel->InvalidateValues();
    w.Send({370, 20}, kHeld | alt);
    w.Send({376, 20}, kHeld | alt);
    w.Send({376, 20}, alt);
    w.panel->Delete();
    ASSERT_EQ(w.timing.changes.size(), 2u);
    EXPECT_EQ(w.timing.changes[1].first, 11);
    ExpectTimesNear(w.timing.changes[1].values, {0.76}, "deleted");
}

TEST(TimingPanel, SilencesAreNotReadOut) {
    TimingPanelWindow w(true);
    w.panel->SetPosition(0.2);
    EXPECT_EQ(w.panel->GetPhonemeTextAtPosition(), "");
    w.panel->SetPosition(0.55);
    EXPECT_EQ(w.panel->GetPhonemeTextAtPosition(), "k 0.50sec - 0.60sec");
    w.panel->SetPosition(1.9);
    EXPECT_EQ(w.panel->GetPhonemeTextAtPosition(), "");
}

TEST(TimingPanel, ScreenshotsWithAMovedBoundaryAndADrag) {
    for (const bool dark : {true, false}) {
        TimingPanelWindow w(true, dark);
        w.control.editTool = ControlPanelStatus::Draw;
        w.timing.current[12] = 0.88;
        w.panel->InvalidateValues();
        const int x = TimingPanelWindow::X(1.5);
        w.Send({x, 80}, 0);
        w.Send({x, 80}, kHeld);
        w.Send({x + 20, 80}, kHeld);
        w.Send({x + 30, 80}, kHeld);
        // The snapshot is taken with the button still held, while the value label is showing.
        TestWindow::Pump();
        EXPECT_TRUE(w.panel->GetValueLabel().isVisible());
        EXPECT_TRUE(SaveScreenshot(w.window.Snapshot(), juce::String("timing_panel_") + (dark ? "dark" : "light")));
        w.Send({x + 30, 80}, 0);
        EXPECT_EQ(w.timing.changes.size(), 1u);
    }
}

TEST(TimingPanel, ADragWhoseBoundaryVanishedAfterTheHoverWritesNothing) {
    TimingPanelWindow w(true);
    w.control.editTool = ControlPanelStatus::Draw;
    const int x = TimingPanelWindow::X(1.9);
    w.Send({x, 80}, 0);
    ASSERT_TRUE(w.panel->IsHovering());
    EXPECT_EQ(w.panel->GetHoverIndex(), 28);
    // The song lost its last phoneme between the hover and the press.
    w.timing.analysed.resize(25);
    w.timing.current.resize(25);
    w.timing.labels.pop_back();
    w.panel->InvalidateValues();
    // The timing now ends at index 24, but the hover had picked index 28, and this press comes
    // without a new hover. The stale index must not lead to a write.
    w.Send({x, 80}, kHeld);
    w.Send({x - 10, 80}, kHeld);
    w.Send({x - 10, 80}, 0);
    EXPECT_TRUE(w.timing.changes.empty());
}

TEST(TimingPanel, ScreenshotWithoutStateLinesDrawsPhonemeBoundariesOnly) {
    TimingPanelWindow w(false);
    const juce::Image shot = w.window.Snapshot();
    SaveScreenshot(shot, "timing_panel_phonemes_only");
    const auto background = w.window.findColour(LookAndFeel_NW::Background);
    auto inkAt = [&](double seconds) {
        // The panel starts 20 pixels into the window, so 1.0 s, x 480 in the panel, is pixel 500
        // of the image. A clear difference from the background in brightness or hue counts as a
        // drawn line.
        const juce::Colour c = shot.getPixelAt(20 + TimingPanelWindow::X(seconds), 100);
        return std::abs(c.getBrightness() - background.getBrightness()) > 0.05f ||
               std::abs(c.getHue() - background.getHue()) > 0.05f;
    };
    EXPECT_TRUE(inkAt(1.0));    // the end of "a"
    EXPECT_FALSE(inkAt(0.84));  // a state boundary inside it
}

TEST(TimingPanel, ADragIsTakenUpToTheFirstAndTheLastTimingValue) {
    // 30 values: a single boundary is one value, a phoneme's end four states either side.
    struct Case {
        const char* what;
        bool phoneme;
        int grabbed;
        int first;  // -1: refused
    };
    // A phoneme end takes the values from grabbed - 4 to grabbed + 4, and all nine must lie in 0
    // to 29. Grabbing 25 starts at 21 and reaches exactly 29; grabbing 26 would reach 30 and is
    // refused.
    const Case cases[] = {
        {"the first boundary", false, 0, 0},
        {"the last boundary", false, 29, 29},
        {"one past the last", false, 30, -1},
        {"before the first", false, -1, -1},
        {"a phoneme end with four states before it", true, 4, 0},
        {"a phoneme end without four states before it", true, 3, -1},
        {"a phoneme end whose states reach the last value", true, 25, 21},
        {"a phoneme end whose states pass the last value", true, 26, -1},
    };
    for (const auto& c : cases) {
        StandInDurations timing;
        {
            DurationPanel::ChangeBuffer buffer(timing, c.phoneme, c.grabbed, 0, timing.current);
            EXPECT_EQ(buffer.IsValid(), c.first >= 0) << c.what;
            // The buffer is filled and applied even when it is invalid, so the refused cases show
            // that Apply itself writes nothing.
            std::fill(buffer.edited.begin(), buffer.edited.end(), 0.25);
            buffer.Apply();
        }
        if (c.first < 0) {
            EXPECT_TRUE(timing.changes.empty()) << c.what;
        } else {
            ASSERT_EQ(timing.changes.size(), 1u) << c.what;
            EXPECT_EQ(timing.changes[0].first, c.first) << c.what;
            EXPECT_EQ(timing.changes[0].values.size(), c.phoneme ? 9u : 1u) << c.what;
        }
    }
}

}  // namespace cantelo
