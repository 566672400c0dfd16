/*
 * Checks bulk selection in the overlay over the note area: how a mouse position becomes a tick,
 * how a drag or click becomes a range, what is painted for that range, and how copy, paste and
 * delete act on it. Gestures go in as window events, and the result is read back from the range
 * held in the window's main panel status, which the painting and clipboard tests also set
 * directly. The tests share a fixture of three notes with an empty undo history, so undo steps can
 * be counted from zero. Score edits are followed by a Settle before the notes are read.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/NoteTrack.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace cantelo {

namespace {

using BulkTool = ControlPanelStatus::EditTool;

// Three notes with gaps, 0-300, 960-1500 and 2000-2400, on a view of ticks 0-2800 over
// the 1400-pixel window (half a pixel per tick, so every pixel is an exact tick), with
// the bulk-selection tool and the 1/16 grid of 240 ticks.
class NoteAreaBulkSelection : public ::testing::Test {
protected:
    static constexpr int kVisibleTicks = 2800;

    void SetUp() override {
        window = std::make_unique<NoteAreaWindow>(true, 0);
        const int spans[3][2] = {{0, 300}, {960, 540}, {2000, 400}};
        window->Notes().Clear(nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(window->Notes().Add(
                NoteTrack::MakeEvent(spans[i][0], spans[i][1], "ら", 69 + i, 0, 3, false, false, false, 1, false),
                nullptr));
        ASSERT_TRUE(window->track.wrapper.SyncScoreToEngine());
        // Cleared after the notes are in, so that the first edit of a test is undo step 1.
        window->Undo().clearUndoHistory();
        window->main.visibleEndClock = kVisibleTicks;
        window->control.editTool = BulkTool::BulkSelection;
        window->Settle();
        window->repaint();
    }
    void TearDown() override { window.reset(); }

    float X(int tick) const { return static_cast<float>(tick) / 2.0f; }
    // The notes have note numbers 69-71, which are key values 81-83, twelve higher. Row 86 is
    // therefore visible but free, and a press there starts a range instead of hitting a note's
    // body.
    float EmptyRowY() const { return window->YOfKey(86); }
    std::pair<int, int> Range() const { return {window->main.collectiveStart, window->main.collectiveEnd}; }
    // Renders the overlay without the note area beneath it, so a pixel with alpha 0 means the
    // overlay painted nothing there.
    juce::Image Overlay() const {
        return window->overlay->createComponentSnapshot(window->overlay->getLocalBounds(), false, 1.0f);
    }
    // Tells the edge lines from the fill between them by hue: blue must exceed red by more than
    // 40, which a grey or white pixel cannot do.
    static bool IsCyanish(juce::Colour c) { return c.getAlpha() > 0 && c.getBlue() > c.getRed() + 40; }

    std::unique_ptr<NoteAreaWindow> window;
};

}  // namespace

TEST_F(NoteAreaBulkSelection, EdgesSnapToTheNearerNoteBoundaryOrTheGrid) {
    struct Case {
        const char* what;
        int tick;
        bool snap;
        int expected;
    };
    // Tick 1230 is 270 from both ends of its note. Tick 1560 is 120 from the grid points 1440 and
    // 1680 but only 60 from the note end 1500. Tick 3000 is pixel 1500, which is clamped to 1400
    // and so gives 2800.
    const Case cases[] = {
        {"inside a note, the nearer start", 1000, true, 960},
        {"inside a note, the nearer end", 1400, true, 1500},
        {"a tie takes the start", 1230, true, 960},
        {"Alt inside a note still snaps to it", 1010, false, 960},
        {"Alt outside notes stays on the raw tick", 1700, false, 1700},
        {"a grid point loses to a nearer end", 1560, true, 1500},
        {"a grid point loses to a nearer start", 1990, true, 2000},
        {"a grid point nearer than any boundary", 1700, true, 1680},
        {"x beyond the panel is clamped", 3000, false, 2800},
    };
    for (const auto& c : cases) EXPECT_EQ(window->overlay->XToSnappedTick(X(c.tick), c.snap), c.expected) << c.what;
}

TEST_F(NoteAreaBulkSelection, DragLandsOnNoteBoundariesAndShiftExtendsFromTheAnchor) {
    // Tick 1100 is 140 from the start 960 and 400 from the end 1500; tick 2300 is 300 from 2000
    // and 100 from 2400. The range becomes 960-2400, which holds notes 1 and 2.
    window->DragGesture({X(1100), EmptyRowY()}, {X(2300), EmptyRowY()});
    EXPECT_EQ(Range(), std::make_pair(960, 2400));
    auto selected = window->area->GetSelection().GetSelectedIndices();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<int>{1, 2}));

    // The anchor is the mouse-down's 960, not the range's end 2400.
    window->Click({X(280), EmptyRowY()}, juce::ModifierKeys::shiftModifier);
    // Tick 280 snaps to the note end 300, left of the anchor, so the anchor becomes the range's
    // end.
    EXPECT_EQ(Range(), std::make_pair(300, 960));

    // A click on a note's body takes that note's range.
    window->Click(window->NoteCentre(2));
    EXPECT_EQ(Range(), std::make_pair(2000, 2400));
    NoteAreaWindow::SaveScreenshot(window->Snapshot(), "note_area_bulk_selection");
}

TEST_F(NoteAreaBulkSelection, CtrlPressNeitherSelectsNorDraws) {
    window->DragGesture({X(1100), EmptyRowY()}, {X(2300), EmptyRowY()});
    const juce::Image before = Overlay();
    // Tick 960 is x 480, and the line may fall on the pixel to either side of that border.
    EXPECT_TRUE(IsCyanish(before.getPixelAt(480, 100)) || IsCyanish(before.getPixelAt(479, 100)));

    window->Down({X(500), EmptyRowY()}, juce::ModifierKeys::commandModifier);
    window->Drag({X(700), EmptyRowY()}, juce::ModifierKeys::commandModifier);
    EXPECT_TRUE(window->overlay->WasCtrlDown());
    EXPECT_FALSE(window->main.HasCollectiveSelectedRange());
    // The press has cleared the range. Setting one by hand shows that the empty picture comes from
    // the held key and not from the lack of a range.
    window->main.SetCollectiveSelectedRange(960, 2400);
    const juce::Image during = Overlay();
    for (int x = 0; x < during.getWidth(); x += 7) ASSERT_EQ(during.getPixelAt(x, 100).getAlpha(), 0) << x;
    window->Up({X(700), EmptyRowY()}, juce::ModifierKeys::commandModifier);
    window->Undo().undo();
    window->Settle();
}

TEST_F(NoteAreaBulkSelection, EdgeLinesAtTheBordersAreNotDrawn) {
    window->main.SetCollectiveSelectedRange(0, kVisibleTicks);
    const juce::Image whole = Overlay();
    EXPECT_GT(whole.getPixelAt(700, 100).getAlpha(), 0);
    EXPECT_FALSE(IsCyanish(whole.getPixelAt(0, 100)));
    EXPECT_FALSE(IsCyanish(whole.getPixelAt(whole.getWidth() - 1, 100)));
    window->main.SetCollectiveSelectedRange(960, 2400);
    const juce::Image inner = Overlay();
    EXPECT_TRUE(IsCyanish(inner.getPixelAt(479, 100)) || IsCyanish(inner.getPixelAt(480, 100)));
    EXPECT_TRUE(IsCyanish(inner.getPixelAt(1199, 100)) || IsCyanish(inner.getPixelAt(1200, 100)));
    // x 800 is tick 1600, well inside the range, where the fill must not pass for an edge line.
    EXPECT_FALSE(IsCyanish(inner.getPixelAt(800, 100)));
}

TEST_F(NoteAreaBulkSelection, CopyPasteAndDeleteAreOneUndoStepEachAndOtherKindsDoNotPaste) {
    juce::SharedResourcePointer<Clipboard> clipboard;
    window->main.SetCollectiveSelectedRange(960, 1500);
    window->overlay->Copy(*clipboard);
    int kind = -1;
    juce::ValueTree clip;
    Clipboard::CurveMap curves;
    clipboard->Get(kind, clip, curves);
    EXPECT_EQ(kind, Clipboard::kCollectiveSelection);

    window->overlay->Delete();
    window->Settle();
    EXPECT_EQ(window->Notes().GetNumEvents(), 2);
    EXPECT_EQ(window->Undo().getUndoDescriptions().size(), 1);

    // Tick 2400 is where the last note ends, so the pasted note overlaps nothing and becomes event
    // 2.
    const double seconds = window->track.wrapper.GetTempoTrack().ClockToSeconds(2400);
    window->overlay->Paste(*clipboard, seconds);
    window->Settle();
    EXPECT_EQ(window->Notes().GetNumEvents(), 3);
    EXPECT_EQ(window->Undo().getUndoDescriptions().size(), 2);
    EXPECT_EQ(static_cast<int>(window->Notes().GetEvent(2)[ScoreIds::Clock]), 2400);

    // The same content under another kind: only the kind can make the paste refuse it.
    clipboard->Set(Clipboard::kNotes, clip, {});
    window->overlay->Paste(*clipboard, 0.0);
    window->Settle();
    EXPECT_EQ(window->Undo().getUndoDescriptions().size(), 2);
    EXPECT_EQ(window->Notes().GetNumEvents(), 3);
    // The clipboard object is shared by its holders, so its content is not left for the next one.
    clipboard->Clear();
}

TEST_F(NoteAreaBulkSelection, SelectAllTakesTheWholeSong) {
    window->overlay->SelectAll();
    EXPECT_EQ(Range(), std::make_pair(0, std::max(0, window->track.wrapper.GetLengthInClocks())));
}

}  // namespace cantelo
