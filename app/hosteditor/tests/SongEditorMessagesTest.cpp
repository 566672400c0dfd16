/*
 * Drives an open song editor with processor commands and checks the effect on the status bar's
 * message and on the content's refresh count. SendCommand only queues an id, and a timer delivers
 * it later, so the tests pump messages between sending and checking. The last test sends from a
 * second thread while the editor is being destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/hosteditor/tests/SongEditorWindow.h"

namespace cantelo {

namespace {

using Ids = ProcessorCommandIDs::CommandID;

}  // namespace

TEST(SongEditorMessages, APreparingNoticeIsClearedButAFailureAfterItStays) {
    struct MessageCase {
        const char* what;
        std::vector<Ids> sent;
        StatusBar::Kind kind;
        const char* text;
    };
    const MessageCase cases[] = {
        {"13 alone", {ProcessorCommandIDs::PreparingPlayback}, StatusBar::Kind::Progress, "Preparing playback..."},
        {"13 then 14 clears it",
         {ProcessorCommandIDs::PreparingPlayback, ProcessorCommandIDs::PlaybackReady},
         StatusBar::Kind::None,
         ""},
        {"13, 16, 14 leave the failure",
         {ProcessorCommandIDs::PreparingPlayback, ProcessorCommandIDs::SynthesisFailed,
          ProcessorCommandIDs::PlaybackReady},
         StatusBar::Kind::Failure,
         "Failed to synthesize."},
        {"17",
         {ProcessorCommandIDs::NoVoiceLoaded},
         StatusBar::Kind::Failure,
         "No voice is loaded. Please select a voice."},
    };
    SongEditorWindow window(MakeStandInSongTrack());
    for (const auto& c : cases) {
        // One window serves the whole table, so the message left by the previous case, possibly a
        // failure, is wiped first.
        window.statusBar.ClearMessageOf(1);
        window.statusBar.SetMessage(StatusBar::Kind::None, {}, 0);
        for (const auto id : c.sent) window.Processor().SendCommand(id);
        // The ring is drained by a timer, which a loaded machine may run late.
        window.PumpUntil([&] { return window.statusBar.GetKind() == c.kind && window.statusBar.GetText() == c.text; });
        // The wait can end as soon as the failure shows, before the ready command after it has
        // been handled. Pumping on gives that command time to arrive, so the check also proves
        // that it leaves the failure alone.
        window.Pump(20);
        EXPECT_EQ(window.statusBar.GetKind(), c.kind) << c.what;
        EXPECT_EQ(window.statusBar.GetText(), c.text) << c.what;
    }
}

TEST(SongEditorMessages, PositionChangesWithinFortyMillisecondsRefreshOnce) {
    SongEditorWindow window(MakeStandInSongTrack());
    SingerPluginContent& content = window.Content();
    window.Pump(60);
    const int before = content.GetRefreshCount();
    window.Processor().SendCommand(ProcessorCommandIDs::PositionChanged);
    window.Pump(5);
    window.Processor().SendCommand(ProcessorCommandIDs::PositionChanged);
    window.Processor().SendCommand(ProcessorCommandIDs::PositionChanged);
    ASSERT_TRUE(window.PumpUntil([&] { return content.GetRefreshCount() > before; }));
    // Well beyond 40 ms, so a second refresh caused by the two later commands would be counted
    // too.
    window.Pump(100);
    EXPECT_EQ(content.GetRefreshCount(), before + 1);
}

TEST(SongEditorMessages, AnIdSentJustBeforeTheEditorCloses) {
    SongEditorWindow window(MakeStandInSongTrack());
    for (int round = 0; round < 20; ++round) {
        window.OpenEditor();
        std::atomic<bool> started{false};
        std::thread sender([&] {
            started = true;
            for (int i = 0; i < 200; ++i) window.Processor().SendCommand(ProcessorCommandIDs::PreparingPlayback);
        });
        while (!started) std::this_thread::yield();
        window.CloseEditor();
        // The thread holds the window and this round's flag by reference, so it has to end before
        // the flag goes out of scope.
        sender.join();
        // What was queued for the closed editor is never delivered.
        window.Pump(10);
    }
    EXPECT_EQ(window.editor, nullptr);
}

}  // namespace cantelo
