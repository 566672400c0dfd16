/*
 * Renders the curve, timing and vibrato panels over an analysed song, in dark and light, and saves
 * screenshots, several of them in the middle of a drag. The curves arrive from the engine
 * gradually, so a test pumps messages and repeats the load call until the visible stretch is there
 * before it sends mouse events. Snapshots follow a Pump, and those of a drag come before its
 * release, since the value label and the rate preview belong to a gesture in progress. The undo
 * descriptions then show which gestures became steps. The last test edits nothing and just draws
 * the row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/common/Config.h"
#include "app/curves/DetailedVibratoPanel.h"
#include "app/curves/DurationPanel.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoPanel.h"
#include "app/curves/tests/TinyVoiceSong.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {
constexpr int kButton = juce::ModifierKeys::leftButtonModifier;

// The four curve panels and the timing panel, 1000 x 150 each, stacked over the song.
struct StackedOverTheSong {
    explicit StackedOverTheSong(bool dark) : window(1040, 840, dark) {
        // The order fixes the indices used by the test: 0 volume, 1 pitch, 2 age, 3 husky.
        const FrameParameterDescriptor* descriptors[] = {
            &FrameParameterDescriptor::Volume(), &FrameParameterDescriptor::Pitch(), &FrameParameterDescriptor::Age(),
            &FrameParameterDescriptor::Husky()};
        int y = 20;
        for (const auto* d : descriptors) {
            curves.push_back(std::make_unique<AcousticFeaturePanel>(song.wrapper, song.wrapper.GetScore(), true, 0.0,
                                                                    song.control, song.main, *d));
            Place(*curves.back(), y);
        }
        timing = std::make_unique<DurationPanel>(song.wrapper, song.wrapper.GetScore(), true, 0.0, song.control,
                                                 song.main);
        Place(*timing, y);
        // The engine reports the curves once it has generated them, a stretch a fetch.
        const auto visibleEnd = static_cast<std::ptrdiff_t>(song.main.visibleEndClock / 10);
        for (size_t k = 0; k < curves.size(); ++k) {
            AcousticFeaturePanel& panel = *curves[k];
            // The result is stored here and asserted in the test, because gtest's ASSERT macros
            // return from the function and cannot be used in a constructor.
            loaded[k] = SongTrackTesting::PumpMessagesUntil([&panel, visibleEnd] {
                panel.LoadMissingValues();
                const auto& cache = panel.GetCache();
                // The size is compared first, so that begin() + visibleEnd lies within the cache
                // when the search runs.
                return static_cast<std::ptrdiff_t>(cache.size()) >= visibleEnd &&
                       std::none_of(cache.begin(), cache.begin() + visibleEnd,
                                    [](double v) { return v == curvevalue::NotLoadedValue; });
            });
        }
        TestWindow::Pump();
    }
    void Place(juce::Component& panel, int& y) {
        panel.setBounds(20, y, 1000, 150);
        window.addAndMakeVisible(panel);
        // 150 pixels of panel and a gap of 10: the tops are at 20, 180, 340, 500 and 660, and the
        // last panel ends at 810 of the window's 840.
        y += 160;
    }
    void Send(juce::Component& panel, juce::Point<int> local, int mods) {
        SendMouse(window, panel, local, juce::ModifierKeys(mods), time);
    }

    // Members are destroyed in reverse order, so the panels go before the window that shows them
    // and the song they were built on. Keep song and window declared ahead of them.
    TinyVoiceSong song;
    TestWindow window;
    std::vector<std::unique_ptr<AcousticFeaturePanel>> curves;
    std::unique_ptr<DurationPanel> timing;
    bool loaded[4] = {};
    juce::int64 time = juce::Time::currentTimeMillis();
};
}  // namespace

TEST(TinyVoicePanels, TheAnalysedCurvesAndTimingWithAnEditASelectionAndADrag) {
    // State lines are on for both themes; the earlier setting, shared through Config, returns
    // after the loop.
    const bool stateLinesBefore = Config::GetInstance().GetDisplayStateLine();
    Config::GetInstance().SetDisplayStateLine(true);
    for (const bool dark : {true, false}) {
        // A fresh song and window for each theme, so the undo history starts over and the exact
        // comparison below holds in the second run too.
        StackedOverTheSong s(dark);
        ASSERT_TRUE(s.song.loaded);
        ASSERT_GT(s.song.wrapper.GetFrameCount(), 300);
        for (size_t k = 0; k < s.curves.size(); ++k) {
            ASSERT_TRUE(s.loaded[k]) << k;
            const auto& cache = s.curves[k]->GetCache();
            EXPECT_TRUE(std::any_of(cache.begin(), cache.end(), [](double v) { return curvevalue::IsValid(v); })) << k;
        }
        // A drawn edit on the volume panel.
        s.song.control.editTool = ControlPanelStatus::Draw;
        s.Send(*s.curves[0], {300, 40}, kButton);
        s.Send(*s.curves[0], {380, 70}, kButton);
        s.Send(*s.curves[0], {460, 30}, kButton);
        s.Send(*s.curves[0], {460, 30}, 0);
        // A selection on the husky panel.
        s.song.control.editTool = ControlPanelStatus::Selection;
        s.Send(*s.curves[3], {520, 10}, kButton);
        s.Send(*s.curves[3], {700, 10}, kButton);
        s.Send(*s.curves[3], {700, 10}, 0);
        // A stroke in progress on the pitch panel, its value label showing.
        s.song.control.editTool = ControlPanelStatus::Draw;
        s.Send(*s.curves[1], {600, 80}, kButton);
        s.Send(*s.curves[1], {700, 50}, kButton);
        TestWindow::Pump();
        EXPECT_TRUE(s.curves[1]->GetValueLabel().isVisible());
        EXPECT_TRUE(SaveScreenshot(s.window.Snapshot(), juce::String("tiny_voice_curves_") + (dark ? "dark" : "light")));
        s.Send(*s.curves[1], {700, 50}, 0);
        // The newest step is listed first. The selection on the husky panel made no step of its
        // own, so three gestures leave two entries.
        EXPECT_EQ(s.song.wrapper.GetUndoManager().getUndoDescriptions(),
                  juce::StringArray("Change Pitch", "Change Volume"));

        // A boundary of the timing panel dragged: the first one found from x 300 on.
        std::vector<double> timing;
        s.song.wrapper.GetDurationParameters(timing, false);
        int x = -1;
        // Hovers the boundaries in turn and stops at the first one beyond x 300 that the panel
        // accepts. The x is kept after the loop, as the press below has to land on the boundary
        // just hovered.
        for (double t : timing) {
            x = static_cast<int>(std::lround(s.timing->TickToX(s.timing->SecondsToTick(t))));
            s.Send(*s.timing, {x, 80}, 0);
            if (x > 300 && s.timing->IsHovering()) break;
        }
        // The loop can also end without a break, and the press would then have no boundary to
        // hold.
        ASSERT_TRUE(s.timing->IsHovering());
        s.Send(*s.timing, {x, 80}, kButton);
        s.Send(*s.timing, {x + 6, 80}, kButton);
        TestWindow::Pump();
        EXPECT_TRUE(SaveScreenshot(s.window.Snapshot(), juce::String("tiny_voice_timing_") + (dark ? "dark" : "light")));
        s.Send(*s.timing, {x + 6, 80}, 0);
        // Index 0 is the newest step; the two from the curve panels are older and are not compared
        // again.
        EXPECT_EQ(s.song.wrapper.GetUndoManager().getUndoDescriptions()[0], "Change Timing");
    }
    Config::GetInstance().SetDisplayStateLine(stateLinesBefore);
}

TEST(TinyVoicePanels, TheDetailedVibratoViewWithAStrokeAnErasedStretchAndASelection) {
    for (const bool dark : {true, false}) {
        TinyVoiceSong song;
        ASSERT_TRUE(song.loaded);
        TestWindow window(1040, 240, dark);
        DetailedVibratoPanel panel(song.wrapper, song.wrapper, song.wrapper.GetScore(), true, 0.0, song.control,
                                   song.main);
        panel.setBounds(20, 20, 1000, 200);
        window.addAndMakeVisible(panel);
        const auto visibleEnd = static_cast<std::ptrdiff_t>(song.main.visibleEndClock / 10);
        // The two rows have caches of their own, so they are waited for one after the other.
        for (int r = 0; r < 2; ++r) {
            AcousticFeaturePanel& row = panel.GetRow(r);
            ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil([&row, visibleEnd] {
                row.LoadMissingValues();
                const auto& cache = row.GetCache();
                return static_cast<std::ptrdiff_t>(cache.size()) >= visibleEnd &&
                       std::none_of(cache.begin(), cache.begin() + visibleEnd,
                                    [](double v) { return v == curvevalue::NotLoadedValue; });
            })) << r;
        }
        juce::int64 time = juce::Time::currentTimeMillis();
        auto send = [&](juce::Point<int> p, int mods) { SendMouse(window, panel, p, juce::ModifierKeys(mods), time); };
        // A stretch without vibrato (Shift and the eraser), then a selection.
        song.control.editTool = ControlPanelStatus::Eraser;
        // Shift stays down through the release; dropping kButton is what ends the drag.
        send({400, 150}, kButton | juce::ModifierKeys::shiftModifier);
        send({460, 150}, kButton | juce::ModifierKeys::shiftModifier);
        send({460, 150}, juce::ModifierKeys::shiftModifier);
        song.control.editTool = ControlPanelStatus::Selection;
        send({620, 5}, kButton);
        send({760, 5}, kButton);
        send({760, 5}, 0);
        TestWindow::Pump();
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(),
                                   juce::String("tiny_voice_detailed_vibrato_selection_") + (dark ? "dark" : "light")));
        // A depth stroke in progress (a press that draws clears the selection), its
        // value label showing.
        song.control.editTool = ControlPanelStatus::Draw;
        // These points, y 40 to 80, fall in row 0, whose value label is checked below.
        send({200, 80}, kButton);
        send({260, 40}, kButton);
        send({320, 60}, kButton);
        TestWindow::Pump();
        EXPECT_TRUE(panel.GetRow(0).GetValueLabel().isVisible());
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), juce::String("tiny_voice_detailed_vibrato_") + (dark ? "dark" : "light")));
        send({320, 60}, 0);
        // One step for the erased stretch and one for the stroke; the selection between them adds
        // none.
        EXPECT_EQ(song.wrapper.GetUndoManager().getUndoDescriptions(),
                  juce::StringArray({"Change Vibrato", "Change Vibrato"}));
    }
}

TEST(TinyVoicePanels, TheSimplifiedVibratoViewWithASelectedBlockShowingItsRatePreview) {
    for (const bool dark : {true, false}) {
        TinyVoiceSong song;
        ASSERT_TRUE(song.loaded);
        // A vibrato of 80 cents at 5.5 Hz over the song, as the engine then sings it.
        const int frames = song.wrapper.GetFrameCount();
        ASSERT_TRUE(song.wrapper.ChangeVibrato(9, std::vector<double>(static_cast<size_t>(frames), 80.0), 0, 10,
                                               std::vector<double>(static_cast<size_t>(frames), 5.5), 0));
        // Drops the step made by this setup, so the list compared at the end holds the drag alone.
        song.wrapper.GetUndoManager().clearUndoHistory();
        TestWindow window(1040, 240, dark);
        SimplifiedVibratoPanel panel(song.wrapper, song.wrapper.GetScore(), true, 0.0, song.control, song.main, 2.9957,
                                     8.77271977008);
        panel.setBounds(20, 20, 1000, 200);
        window.addAndMakeVisible(panel);
        TestWindow::Pump();
        // An idle timer by itself does not show that anything was loaded, so blocks are asked for
        // too.
        ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil([&panel] {
            panel.LoadVisibleCurves();
            return !panel.IsTimerRunning() && !panel.GetBlocks().empty();
        }));
        // The gesture works on index 1, so two blocks are the minimum.
        ASSERT_GE(panel.GetBlocks().size(), 2u);
        juce::int64 time = juce::Time::currentTimeMillis();
        auto send = [&](juce::Point<int> p, int mods) { SendMouse(window, panel, p, juce::ModifierKeys(mods), time); };
        // The second block pressed inside and dragged 25 pixels to the right: its
        // rate preview runs at 1.5 times the rate.
        const juce::Point<int> inside = panel.GetBlocks()[1].layoutBounds.getCentre().roundToInt();
        // The centre was taken once, before the drag, and serves as a fixed origin: the moves are
        // 12 and 25 pixels from it, and the factor of 1.5 belongs to the second.
        send(inside, 0);
        send(inside, kButton);
        send(inside + juce::Point<int>(12, 0), kButton);
        send(inside + juce::Point<int>(25, 0), kButton);
        TestWindow::Pump();
        EXPECT_TRUE(panel.GetBlocks()[1].selected);
        EXPECT_FLOAT_EQ(panel.GetBlocks()[1].rateFactor, 1.5f);
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), juce::String("tiny_voice_simplified_vibrato_") + (dark ? "dark" : "light")));
        // Released where the last move ended, so the release adds no further movement.
        send(inside + juce::Point<int>(25, 0), 0);
        EXPECT_EQ(song.wrapper.GetUndoManager().getUndoDescriptions(), juce::StringArray("Change Vibrato Frequency"));
    }
}

TEST(TinyVoicePanels, TheVibratoRowWithItsModeButtons) {
    // The edit mode is shared through Config and is put back after both themes.
    const int before = Config::GetInstance().GetVibratoEditMode();
    for (const bool dark : {true, false}) {
        // Set before the row is built. Mode 1, used for dark, shows the detailed view; mode 0,
        // used for light, the simplified one. The wait below polls the matching view.
        Config::GetInstance().SetVibratoEditMode(dark ? 1 : 0);
        TinyVoiceSong song;
        ASSERT_TRUE(song.loaded);
        TestWindow window(1040, 160, dark);
        VibratoPanel row(song.wrapper, song.wrapper, song.wrapper.GetScore(), true, 0.0, song.control, song.main,
                         2.9957, 8.77271977008);
        row.setBounds(20, 20, 1000, 120);
        window.addAndMakeVisible(row);
        // Only the view shown loads.
        const auto visibleEnd = static_cast<std::ptrdiff_t>(song.main.visibleEndClock / 10);
        ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil([&row, dark, visibleEnd] {
            if (!dark) {
                row.GetSimplifiedView().LoadVisibleCurves();
                return !row.GetSimplifiedView().IsTimerRunning() && !row.GetSimplifiedView().GetBlocks().empty();
            }
            bool loaded = true;
            // LoadMissingValues is called for both rows on every pass, ahead of the && that can
            // cut the check short, so the second row keeps loading while the first is incomplete.
            for (int r = 0; r < 2; ++r) {
                AcousticFeaturePanel& view = row.GetDetailedView().GetRow(r);
                view.LoadMissingValues();
                const auto& cache = view.GetCache();
                loaded = loaded && static_cast<std::ptrdiff_t>(cache.size()) >= visibleEnd &&
                         std::none_of(cache.begin(), cache.begin() + visibleEnd,
                                      [](double v) { return v == curvevalue::NotLoadedValue; });
            }
            return loaded;
        }));
        TestWindow::Pump();
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), juce::String("tiny_voice_vibrato_row_") + (dark ? "dark" : "light")));
    }
    Config::GetInstance().SetVibratoEditMode(before);
}

}  // namespace cantelo
