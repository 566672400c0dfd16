/*
 * Drives ControlPanelStatus and MainPanelStatus through their public calls and checks both the
 * state they end in and how often they notify. The table-driven tests make a fresh status for each
 * case, bring it to its starting state, register a listener, run the steps and then compare. Setup
 * comes before registration, so the counts cover the steps alone. Listeners are removed while they
 * and the status still exist.
 */
#include <gtest/gtest.h>

#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

namespace {

// One object serves both listener interfaces, so a test casts it to the base it wants when adding
// or removing it. The counter of an interface it was not registered for stays at zero.
struct CountingListeners : ControlPanelStatus::QuantizationListener, ControlPanelStatus::DisplayPanelListener {
    void QuantizationChanged(ControlPanelStatus&) override { ++quantizationCalls; }
    void DisplayPanelChanged(ControlPanelStatus&) override { ++displayCalls; }
    int quantizationCalls = 0;
    int displayCalls = 0;
};

// Keeps the ranges in the order they arrive, so a test can check their number, order and values
// together.
struct RecordingRange : MainPanelStatus::CollectiveSelectedRangeListener {
    void CollectiveSelectedRangeChanged(int start, int end) override { heard.push_back({start, end}); }
    std::vector<std::pair<int, int>> heard;
};

using Status = ControlPanelStatus;
// This order decides what ShownKinds returns, so the expected lists in the cases must follow it:
// panels shown as Pitch then Volume are expected as Volume, Pitch.
constexpr int kAllKinds[] = {Status::Timing,  Status::Volume, Status::Pitch,
                             Status::Vibrato, Status::Age,    Status::Husky};

// The adjustment kinds shown, in the order of kAllKinds, read while the mode is not Note.
std::vector<int> ShownKinds(const ControlPanelStatus& status) {
    std::vector<int> kinds;
    for (const int kind : kAllKinds)
        if (status.IsPanelShown(kind)) kinds.push_back(kind);
    return kinds;
}

}  // namespace

TEST(ControlPanelStatus, StartsInNoteModeWithDrawToolSixteenthsAndRecordingOn) {
    ControlPanelStatus status;
    EXPECT_EQ(status.GetEditMode(), Status::Note);
    EXPECT_EQ(status.editTool, Status::Draw);
    // 240 ticks is a sixteenth of the 3840 ticks that the quantize cases below expect for 1/1.
    EXPECT_EQ(status.QuantizeTicks(), 240);
    EXPECT_TRUE(status.recordNote);
    EXPECT_TRUE(status.recordTempo);
    EXPECT_TRUE(status.englishLyricAutoSplit);
}

// Each case: panels shown beforehand (without notification), the steps (a mode to
// enter, kHide minus a kind to hide it, kShow plus a kind to show it), the mode and
// shown kinds after, and how many display-panel calls the steps made.
TEST(ControlPanelStatus, EditModeRulesKeepOrClearTheShownPanels) {
    // These offsets pack an action and a kind into one number. Hiding kind k is stored as -100 -
    // k, and kHide - step gives k back; showing it is stored as 100 + k. A plain mode number must
    // therefore stay between -99 and 99, and a kind must not be negative.
    constexpr int kHide = -100;
    constexpr int kShow = 100;
    struct Case {
        const char* what;
        std::vector<int> shownBefore;
        std::vector<int> steps;
        int modeAfter;
        std::vector<int> shownAfter;
        int calls;
    };
    // The calls column is the sum over the steps. In "shown then entered keeps both", entering
    // Volume hides Pitch (1), showing Husky adds it (2), and entering Husky finds it already
    // shown, so Volume stays (3). In "a new kind hides the rest", the last step hides a panel that
    // is already hidden, so the count stays at 2.
    const Case cases[] = {
        {"an already shown kind keeps the others",
         {Status::Pitch, Status::Volume},
         {Status::Volume},
         Status::Volume,
         {Status::Volume, Status::Pitch},
         1},
        {"a kind not shown is shown alone", {Status::Pitch}, {Status::Volume}, Status::Volume, {Status::Volume}, 1},
        {"shown then entered keeps both",
         {Status::Pitch},
         {Status::Volume, kShow + Status::Husky, Status::Husky},
         Status::Husky,
         {Status::Volume, Status::Husky},
         3},
        {"vibrato brings pitch, hiding the rest",
         {Status::Timing},
         {Status::Vibrato},
         Status::Vibrato,
         {Status::Pitch, Status::Vibrato},
         1},
        {"the current kind cannot be hidden", {}, {Status::Age, kHide - Status::Age}, Status::Age, {Status::Age}, 1},
        {"a new kind hides the rest, hiding a hidden one calls nothing",
         {Status::Volume},
         {Status::Volume, Status::Pitch, kHide - Status::Volume},
         Status::Pitch,
         {Status::Pitch},
         2},
        {"hiding a hidden kind calls nothing",
         {},
         {Status::Timing, kHide - Status::Husky},
         Status::Timing,
         {Status::Timing},
         1},
        {"unknown modes and the same mode are ignored",
         {},
         {Status::Timing, 5, Status::Timing},
         Status::Timing,
         {Status::Timing},
         1},
        {"back to Note keeps the flags", {}, {Status::Husky, Status::Note}, Status::Note, {}, 2},
    };
    for (const auto& c : cases) {
        // The cases share the same EXPECT lines, so the trace is what names the failing case.
        SCOPED_TRACE(c.what);
        ControlPanelStatus status;
        CountingListeners listener;
        // The status is still in Note mode here, so this sets flags that begin to matter when the
        // first step enters another mode.
        for (const int kind : c.shownBefore) status.ShowPanel(kind, false);
        status.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(&listener));
        for (const int step : c.steps) {
            if (step <= kHide)
                status.HidePanel(kHide - step);
            else if (step >= kShow)
                status.ShowPanel(step - kShow, true);
            else
                status.SetEditMode(step);
        }
        EXPECT_EQ(status.GetEditMode(), c.modeAfter);
        // In Note mode IsPanelShown answers false for the adjustment kinds whatever their flags,
        // so the list would say nothing about them.
        if (c.modeAfter != Status::Note) {
            EXPECT_EQ(ShownKinds(status), c.shownAfter);
        }
        EXPECT_EQ(listener.displayCalls, c.calls);
        // The listener is declared after the status and so destroyed before it; without this the
        // status would be left with a pointer to a dead object.
        status.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(&listener));
    }
}

TEST(ControlPanelStatus, InNoteModeOnlyNoteIsShownWhateverTheFlags) {
    ControlPanelStatus status;
    CountingListeners listener;
    status.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(&listener));
    status.ShowPanel(Status::Volume, true);
    status.ShowPanel(Status::Volume, true);
    status.ShowPanel(Status::Note, true);
    // Three ShowPanel calls are expected to notify once, since neither repeating Volume nor
    // showing Note counts as a change.
    EXPECT_EQ(listener.displayCalls, 1);
    EXPECT_FALSE(status.IsPanelShown(Status::Volume));
    EXPECT_TRUE(status.IsPanelShown(Status::Note));
    status.SetEditMode(Status::Pitch);
    EXPECT_FALSE(status.IsPanelShown(Status::Note));
    EXPECT_FALSE(status.IsPanelShown(3));
    status.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(&listener));
}

TEST(ControlPanelStatus, QuantizeIgnoresBadOrUnchangedRowsAndWrapsBothWays) {
    struct Case {
        const char* what;
        int startIndex;
        int step;  // 0-9 SetQuantize, 100 next, -100 previous
        // Ids run one above the row index: next from index 6 lands on index 7, which is id 8 with
        // 240 ticks.
        int idAfter;
        int ticksAfter;
        int calls;
    };
    const Case cases[] = {
        {"index 10 is ignored", 7, 10, 8, 240, 0},           {"a negative index is ignored", 7, -1, 8, 240, 0},
        {"the current row again", 7, 7, 8, 240, 0},          {"another row", 7, 5, 6, 480, 1},
        {"next from 1/32 wraps to 1/1", 9, 100, 1, 3840, 1}, {"previous from 1/1 wraps to 1/32", 0, -100, 10, 120, 1},
        {"next from a triplet", 6, 100, 8, 240, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlPanelStatus status;
        // The starting row is chosen before the listener is added, so a change made here is not
        // counted.
        status.SetQuantize(c.startIndex);
        CountingListeners listener;
        status.addListener(static_cast<ControlPanelStatus::QuantizationListener*>(&listener));
        // The out-of-range rows 10 and -1 match neither marker and so reach SetQuantize as they
        // are.
        if (c.step == 100)
            status.SelectNextQuantize();
        else if (c.step == -100)
            status.SelectPreviousQuantize();
        else
            status.SetQuantize(c.step);
        EXPECT_EQ(status.GetQuantize().id, c.idAfter);
        EXPECT_EQ(status.QuantizeTicks(), c.ticksAfter);
        EXPECT_EQ(listener.quantizationCalls, c.calls);
        status.removeListener(static_cast<ControlPanelStatus::QuantizationListener*>(&listener));
    }
}

TEST(MainPanelStatus, ListenersHearOnlyOfChangedRanges) {
    MainPanelStatus status;
    RecordingRange listener;
    status.addListener(&listener);
    // A fresh status has no range yet, so clearing it is no change.
    status.ClearCollectiveSelectedRange();
    EXPECT_TRUE(listener.heard.empty());
    status.SetCollectiveSelectedRange(960, 1920);
    status.SetCollectiveSelectedRange(960, 1920);
    status.ClearCollectiveSelectedRange();
    // A wrong count must end the test here, because the next lines index into the vector.
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], std::make_pair(960, 1920));
    EXPECT_EQ(listener.heard[1], std::make_pair(-1, -1));
    status.removeListener(&listener);
}

}  // namespace cantelo
