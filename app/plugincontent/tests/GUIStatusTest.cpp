/*
 * Checks what survives when the content over a track is replaced by a new one. View settings are
 * carried over by hand in a value tree, stored from the old content and restored into the new,
 * while a running freeze belongs to the track and has to be picked up by the new content itself.
 */
#include <gtest/gtest.h>

#include "app/songview/AdjustToolBar.h"
#include "app/editorbase/EditToolBar.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

TEST(PluginContentGUIStatus, ANewContentRestoresWhatTheOldOneStored) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& first = window.Content();
    auto& status = first.GetControlPanelStatus();
    // Position 3 in the quantize list is read back below as id 4.
    status.SetQuantize(3);
    status.SetEditMode(ControlPanelStatus::Pitch);
    status.editTool = ControlPanelStatus::Line;
    first.GetControlPanel().SetCurrentTool(ControlPanelStatus::Line);
    const bool tempoShown = first.GetPanelButton(PluginContent::TempoButton).getToggleState();
    // Each click flips a button, so the panels differ from their defaults and a restore that did
    // nothing would show.
    for (const int button : {PluginContent::LyricButton, PluginContent::PropertyButton, PluginContent::TempoButton})
        window.Click(first.GetPanelButton(button));
    // Copied out because the first content is replaced by Reopen, and its buttons cannot be asked
    // after that.
    std::array<bool, PluginContent::kNumPanelButtons> shown{};
    for (int button = 0; button < PluginContent::kNumPanelButtons; ++button)
        shown[static_cast<size_t>(button)] = first.GetPanelButton(button).getToggleState();
    EXPECT_NE(shown[PluginContent::TempoButton], tempoShown);
    juce::ValueTree state("SongEditorState");
    first.StoreGUIStatus(state);

    window.Reopen();
    PluginContent& second = window.Content();
    // Shows that the new content does not start with this setting, so the match after the restore
    // comes from the stored state.
    EXPECT_NE(second.GetControlPanelStatus().GetQuantize().id, 4);
    second.RestoreGUIStatus(state);
    EXPECT_EQ(second.GetControlPanelStatus().GetQuantize().id, 4);
    EXPECT_EQ(second.GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Pitch);
    EXPECT_EQ(second.GetControlPanelStatus().editTool, ControlPanelStatus::Line);
    EXPECT_TRUE(second.GetControlPanel().GetEditToolBar().GetButton(ControlPanelStatus::Line).getToggleState());
    for (int button = 0; button < PluginContent::kNumPanelButtons; ++button)
        EXPECT_EQ(second.GetPanelButton(button).getToggleState(), shown[static_cast<size_t>(button)]) << button;
    EXPECT_TRUE(second.GetLyricEditor().isVisible());
}

TEST(PluginContentGUIStatus, AContentReopenedDuringAFreezeShowsItsProgress) {
    PluginContentWindow window(MakeStandInPluginTrack());
    auto& engine = static_cast<FakeSingerEngine&>(window.Track().GetEngine());
    // Keeps the freeze from finishing, so it is still running when the content is reopened.
    engine.holdUntilStopped = true;
    window.Content().FreezeTrack();
    ASSERT_EQ(window.Track().GetFreezeState(), FreezeState::kFreezing);
    window.Reopen();
    PluginContent& content = window.Content();
    EXPECT_TRUE(content.GetProgress().isVisible());
    EXPECT_EQ(content.GetProgress().GetMessage(), "Freezing now...");
    const double rendered = static_cast<double>(window.Track().GetRenderedSamples());
    const double total = static_cast<double>(window.Track().GetLengthInSamples());
    // Progress is the rendered share of the track's length. The tight tolerance relies on the held
    // engine not advancing between the two readings.
    EXPECT_NEAR(content.GetProgress().GetProgress(), rendered / total, 1e-9);
    content.handleCommandMessage(PluginContent::CancelFreeze);
    // The cancel itself does not hide the overlay; the next timer poll does, so messages have to
    // be pumped.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return !content.GetProgress().isVisible(); }));
}

}  // namespace cantelo
