/*
 * Checks that setting or clearing a status reaches its listeners only on a real change, and that
 * stepping through the quantize rows wraps at both ends. Small listeners count or record the calls
 * they get.
 */
#include <gtest/gtest.h>

#include "app/songeditor/ControlPanelStatus.h"
#include "app/songeditor/MainPanelStatus.h"

namespace {

struct CountingQuantization : ControlPanelStatus::QuantizationListener {
    void QuantizationChanged(ControlPanelStatus&) override { ++calls; }
    int calls = 0;
};

struct RecordingRange : MainPanelStatus::CollectiveSelectedRangeListener {
    void CollectiveSelectedRangeChanged(int start, int end) override { heard.push_back({start, end}); }
    std::vector<std::pair<int, int>> heard;
};

}  // namespace

TEST(ControlPanelStatus, QuantizeDefaultsToSixteenthsAndIgnoresBadOrUnchangedRows) {
    ControlPanelStatus status;
    CountingQuantization listener;
    status.addListener(&listener);
    EXPECT_EQ(status.QuantizeTicks(), 240);
    // Index 10 is one past the last row and 7 is the row a new status starts on, so neither call
    // may reach the listener.
    status.SetQuantize(10);
    status.SetQuantize(7);
    EXPECT_EQ(listener.calls, 0);
    status.SetQuantize(5);
    EXPECT_EQ(status.QuantizeTicks(), 480);
    EXPECT_EQ(listener.calls, 1);
    status.removeListener(&listener);
}

TEST(ControlPanelStatus, QuantizeCyclingWrapsAround) {
    ControlPanelStatus status;
    status.SetQuantize(9);
    // Row 9 has id 10, and 10 % 10 leads back to row 0.
    status.SelectNextQuantize();
    EXPECT_EQ(status.GetQuantize().id, 1);
    status.SelectPreviousQuantize();
    EXPECT_EQ(status.GetQuantize().id, 10);
    EXPECT_EQ(status.QuantizeTicks(), 120);
}

TEST(MainPanelStatus, ClearingTellsTheListenersOnlyWhenARangeWasSet) {
    MainPanelStatus status;
    RecordingRange listener;
    status.addListener(&listener);
    status.ClearCollectiveSelectedRange();
    EXPECT_TRUE(listener.heard.empty());
    status.SetCollectiveSelectedRange(960, 1920);
    status.ClearCollectiveSelectedRange();
    ASSERT_EQ(listener.heard.size(), 2u);
    // The set came first, so the clear is the second entry, heard as -1, -1.
    EXPECT_EQ(listener.heard[1], std::make_pair(-1, -1));
    status.removeListener(&listener);
}
