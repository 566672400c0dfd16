/*
 * Tests how a curve panel fills its cache as the view needs it, and how a range of a curve travels
 * through the clipboard. A paint decides whether the loading timer runs, and LoadMissingValues
 * does the fetching, so the cache tests call Snapshot and LoadMissingValues in turn instead of
 * waiting for the timer. The curves record fetches and changes, and the expectations are read from
 * those records.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/document/Clipboard.h"

namespace cantelo {

using namespace curvevalue;

namespace {
// Counts the frames from first up to, but not including, end. A frame without an edit or without a
// value still counts as loaded.
int LoadedCount(const AcousticFeaturePanel& panel, int first, int end) {
    const auto& cache = panel.GetCache();
    return static_cast<int>(
        std::count_if(cache.begin() + first, cache.begin() + end, [](double v) { return v != NotLoadedValue; }));
}
}  // namespace

TEST(CurveCache, FetchesOnlyVisibleFramesAndStopsWhenLoaded) {
    CurvePanelWindow w(FrameParameterDescriptor::Volume());
    // 4000 ticks at 10 ticks a frame show 400 of the song's 800 frames.
    w.main.visibleEndClock = 4000;
    w.window.Snapshot();
    EXPECT_TRUE(w.panel->IsTimerRunning());
    w.panel->LoadMissingValues();
    ASSERT_EQ(w.curves.loadingRanges, (std::vector<std::pair<int, int>>{{0, 400}}));
    EXPECT_EQ(LoadedCount(*w.panel, 0, 400), 400);
    EXPECT_EQ(LoadedCount(*w.panel, 400, 800), 0);
    // The timer is checked after another paint, which finds no visible frame missing.
    w.window.Snapshot();
    EXPECT_FALSE(w.panel->IsTimerRunning());

    // Scrolling back and forth inside the loaded frames fetches nothing.
    const int fetches = w.curves.analysedFetches;
    // The furthest of these views ends at tick 4000, frame 400, just where the loaded frames end.
    for (int start : {1000, 2000, 0, 1500}) {
        w.main.visibleStartClock = start;
        w.main.visibleEndClock = start + 2000;
        w.window.Snapshot();
        EXPECT_FALSE(w.panel->IsTimerRunning());
    }
    EXPECT_EQ(w.curves.analysedFetches, fetches);

    w.panel->ResetCache();
    EXPECT_EQ(LoadedCount(*w.panel, 0, 800), 0);
}

TEST(CurveCache, ATrackThatReturnsNothingKeepsThePollingAndTheShiftGoesOn) {
    CurvePanelWindow w(FrameParameterDescriptor::Volume());
    w.control.editTool = ControlPanelStatus::Selection;
    w.main.visibleEndClock = 4000;
    w.LoadAll();
    // Set only after LoadAll, so frames 0 to 399 are already cached and 400 to 799 get no answer.
    w.curves.returnNothing = true;
    w.panel->SelectAll();
    EXPECT_EQ(w.panel->GetOwnRange(), std::make_pair(0, 8000));
    w.window.Snapshot();
    w.panel->LoadMissingValues();
    // An empty answer does not count as loaded, so the panel keeps asking.
    EXPECT_TRUE(w.panel->IsTimerRunning());
    EXPECT_EQ(LoadedCount(*w.panel, 400, 800), 0);

    // Frames 0..399 are loaded and move down; the rest keep having no edit.
    w.Down({200, 133});
    // 107 pixels at 0.075 units each ask for a shift of about -8, but it stops where the value 0
    // reaches the minimum of -5.
    w.Drag({200, 240});
    w.Up({200, 240});
    ASSERT_EQ(w.curves.changes.size(), 1u);
    const auto& shift = w.curves.changes[0];
    ASSERT_EQ(shift.values.size(), 800u);
    EXPECT_EQ(shift.values[0], -5.0);
    EXPECT_EQ(shift.values[399], -5.0);
    EXPECT_EQ(shift.values[400], NoEditValue);
    EXPECT_EQ(shift.values[799], NoEditValue);
}

TEST(CurveClipboard, CopyPasteAndDeleteRoundTripARangeOfTheOwnKindOnly) {
    CurvePanelWindow w(FrameParameterDescriptor::Volume());
    w.control.editTool = ControlPanelStatus::Selection;
    auto& user = w.curves.User(7);
    // Only frames 100 to 199 are edited, while the selection takes 96 to 287, so the copy has
    // unedited frames at both ends.
    for (int k = 100; k < 200; ++k) user[static_cast<size_t>(k)] = 0.01 * k;
    w.LoadAll();
    w.Down({96, 20});
    w.Drag({288, 20});
    w.Up({288, 20});
    ASSERT_EQ(w.panel->GetOwnRange(), std::make_pair(960, 2880));
    const std::vector<double> copied(user.begin() + 96, user.begin() + 288);

    Clipboard clipboard;
    w.panel->Copy(clipboard);
    EXPECT_TRUE(clipboard.IsClippedSource(Clipboard::kVolume));

    StandInCurves pitchCurves(800);
    AcousticFeaturePanel pitch(pitchCurves, w.score, true, 0.0, w.control, w.main, FrameParameterDescriptor::Pitch());
    // The clip belongs to the volume curve, so a pitch panel takes nothing from it.
    pitch.Paste(clipboard, 0.0);
    EXPECT_TRUE(pitchCurves.changes.empty());

    // 2 s at 120 BPM is tick 3840, frame 384.
    w.panel->Paste(clipboard, 2.0);
    ASSERT_EQ(w.curves.changes.size(), 1u);
    EXPECT_EQ(w.curves.changes[0].first, 384);
    EXPECT_EQ(std::vector<double>(user.begin() + 384, user.begin() + 576), copied);

    // Near the song's end the clip is cut to the last frame.
    w.panel->Paste(clipboard, 4.0);
    // 4 s is tick 7680, frame 768, which leaves room for 32 of the clip's 192 frames.
    ASSERT_EQ(w.curves.changes.size(), 2u);
    EXPECT_EQ(w.curves.changes[1].first, 768);
    EXPECT_EQ(w.curves.changes[1].values.size(), 32u);
    // 10 s is frame 1920, past the end, and makes no change at all.
    w.panel->Paste(clipboard, 10.0);
    EXPECT_EQ(w.curves.changes.size(), 2u);

    // Pasting left the selection where it was, so this clears frames 96 to 287 and not the pasted
    // ones.
    w.panel->Delete();
    ASSERT_EQ(w.curves.changes.size(), 3u);
    EXPECT_EQ(std::vector<double>(user.begin() + 96, user.begin() + 288), std::vector<double>(192, NoEditValue));

    Clipboard other;
    // Cut makes its change even though the range has no edits left.
    w.panel->Cut(other);
    EXPECT_TRUE(other.IsClippedSource(Clipboard::kVolume));
    EXPECT_EQ(w.curves.changes.size(), 4u);
}

}  // namespace cantelo
