/*
 * Exercises playback state, tempo sync and command delivery on a window bound to one region
 * sequence. Each test acts through the editor or the sequence, reads the sequence's plug-in status
 * at once, and pumps the message loop before looking at anything the content learns by message.
 * The fixture binds the processor, opens the window and then selects the sequence, which is what
 * gives the editor its content.
 */
#include <gtest/gtest.h>

#include <thread>

#include "SingerApp/VocalBridgeARA/tests/AraEditorHost.h"
#include "app/common/Config.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/editorstate/SongEditorCommandIDs.h"

// The bound window as its content's processor: the editor's own playback with its
// return to the start, tempo sync through the sequence, and the sequence's commands
// arriving from other threads.

namespace cantelo {

using namespace AraHosting;

namespace {

class AraEditorPlayback : public ::testing::Test, protected AraEditorHost {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use the processor,
    // window and content without checking them again.
    void SetUp() override {
        ASSERT_TRUE(song.loaded);
        processor = Bind(document.AddRegionSequence());
        ASSERT_NE(SequenceOf(processor), nullptr);
        window = std::make_unique<EditorWindow>(*processor, 1024, 576);
        Select(*processor, {SequenceOf(processor)});
        ASSERT_NE(window->editor->GetContent(), nullptr);
    }
    // Closes the window while the processor and its document still exist. Resetting is harmless
    // where the test has already closed it.
    void TearDown() override { window.reset(); }

    VocalBridgeAraRegionSequence& Sequence() { return *SequenceOf(processor); }
    PluginStatus& Status() { return Sequence().GetPluginStatus(); }
    // A position without a time reads as -1, which matches none of the times expected here.
    double Seconds() { return Status().GetPosition().getTimeInSeconds().orFallback(-1.0); }

    VocalBridgeARAAudioProcessor* processor = nullptr;
    std::unique_ptr<EditorWindow> window;
};

}  // namespace

TEST_F(AraEditorPlayback, StoppingTheEditorsPlaybackReturnsToWhereItStartedOnlyWhenSetTo) {
    VocalBridgeARAAudioProcessorEditor& editor = *window->editor;
    Config& config = Config::GetInstance();
    // Config is shared by the whole process, so the setting is kept here and put back after the
    // loop.
    const bool setting = config.GetReturnToStartPosition();
    struct Case {
        bool returnToStart;
        double stoppedAt;
        const char* readOut;  // what the position read-out shows once told; nullptr: not told
    };
    // Both cases start at 2.0 and are moved to 5.0 before stopping: with the setting on the
    // position goes back to 2.0, with it off it stays at 5.0.
    for (const Case c : {Case{true, 2.0, "000:02.000"}, Case{false, 5.0, nullptr}}) {
        SCOPED_TRACE(c.returnToStart);
        config.SetReturnToStartPosition(c.returnToStart);
        Status().SetPosition(2.0);
        editor.StartPlayback();
        EXPECT_EQ(Status().GetPlayState(), PluginStatus::kPlayingFromEditor);
        Status().SetPosition(5.0);  // as the blocks played move it on
        editor.StopPlayback();
        EXPECT_EQ(Status().GetPlayState(), PluginStatus::kStopped);
        // Checked before pumping, so the position must be right as soon as StopPlayback returns;
        // only the read-out may lag.
        EXPECT_EQ(Seconds(), c.stoppedAt);
        TestWindow::Pump(60);
        if (c.readOut != nullptr)
            EXPECT_EQ(editor.GetContent()
                          ->GetControlPanel()
                          .GetReadOut(plugincontent::ControlPanel::PositionReadOut)
                          .getText(),
                      c.readOut);
    }
    config.SetReturnToStartPosition(setting);

    // While the host plays, the editor's playback neither starts nor stops.
    juce::AudioPlayHead::PositionInfo hostPlaying;
    hostPlaying.setIsPlaying(true);
    hostPlaying.setTimeInSeconds(1.0);
    bool changed = false;
    // Reports a playing host, which gives kPlaying as distinct from the editor's own
    // kPlayingFromEditor. Both calls below must leave that state alone.
    Status().SetPositionInfo(hostPlaying, changed);
    ASSERT_EQ(Status().GetPlayState(), PluginStatus::kPlaying);
    editor.StartPlayback();
    EXPECT_EQ(Status().GetPlayState(), PluginStatus::kPlaying);
    editor.StopPlayback();
    EXPECT_EQ(Status().GetPlayState(), PluginStatus::kPlaying);
}

TEST_F(AraEditorPlayback, TempoSyncGoesThroughTheSequenceAndComesBackAsItsCommand) {
    VocalBridgeARAAudioProcessorEditor& editor = *window->editor;
    PluginContent& content = *editor.GetContent();
    ASSERT_TRUE(Sequence().HasMusicalContext());
    // Everything is compared with the starting value, so the test holds whichever way tempo sync
    // is set at first.
    const bool before = Sequence().IsTempoSync();
    ASSERT_TRUE(editor.GetCommandManager().invokeDirectly(SongEditorCommandIDs::SwitchTempoSync, false));
    // The sequence switches at once, while the content hears of it by a later command and has to
    // be polled for.
    EXPECT_EQ(Sequence().IsTempoSync(), !before);
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return content.IsHostTempoFollowed() == !before; }));
    editor.SetTempoSync(before);
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return content.IsHostTempoFollowed() == before; }));
}

TEST_F(AraEditorPlayback, CommandsSentFromAnotherThreadArriveOnTheMessageThreadAndAClosedWindowDropsThem) {
    PluginContent& content = *window->editor->GetContent();
    const bool before = Sequence().IsTempoSync();
    std::thread host([this, before] { Sequence().SetTempoSync(!before); });
    // The join runs before any pumping, so SetTempoSync has to return without waiting for the
    // message thread; otherwise the two would block each other.
    host.join();
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return content.IsHostTempoFollowed() == !before; }));
    // Sent while the window is open, delivered after it closed.
    std::thread late([this] {
        for (int i = 0; i < 100; ++i) Sequence().SendCommand(ProcessorCommandIDs::PositionChanged);
    });
    // Nothing is pumped between this join and the reset, so the commands are still undelivered
    // when their window goes.
    late.join();
    window.reset();
    TestWindow::Pump(60);
    // Differs from the batch above in that no window is open even at the moment of sending.
    std::thread afterwards([this] { Sequence().SendCommand(ProcessorCommandIDs::StateLoaded); });
    afterwards.join();
    TestWindow::Pump(30);
    // The real test is that the pumping above ran through with the window gone; this confirms that
    // the processor no longer has an editor.
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
}

}  // namespace cantelo
