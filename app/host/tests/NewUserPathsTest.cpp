// What a new user meets on the first steps through the host: refusals that say why,
// a lane's menu on the first right-click, Loop without a range, and imported tracks
// that come into view selected.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/host/ControlPanel.h"
#include "app/host/HostCommandIDs.h"
#include "app/host/ImportLaunchers.h"
#include "app/host/tests/TrackViewFixture.h"
#include "app/trackview/TrackEventPanel.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace TrackViewTesting;

namespace {

juce::File NewUserFolder() { return HostTesting::ScratchFolder("new-user"); }

// A second of silence as a WAV file: a kind the Import command does not take.
juce::File WriteNewUserWav() {
    const juce::File target = NewUserFolder().getChildFile("take.wav");
    target.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(target), 44100.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> silence(1, 44100);
    silence.clear();
    if (writer != nullptr) writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples());
    return target;
}

// The host of a first start, the demo song in, the status bar empty.
struct NewUserHost : TrackViewWindow {
    NewUserHost() : TrackViewWindow(260) {
        ready = PumpUntil([this] { return !Main().IsDemoSongPending(); });
        Settle(200);
        Main().GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
    }
    juce::String Status() { return Main().GetStatusBar()->GetText(); }
    // A click through the window's peer that leaves the display's pointer where it is.
    void ClickButton(juce::Component& button) {
        const juce::Point<float> centre = button.getLocalBounds().getCentre().toFloat();
        Press(button, centre);
        Release(button, centre);
        Settle();
    }
    bool ready = false;
};

bool IsSelected(AudioController& controller, int index) {
    TrackInfo info;
    return controller.GetTrackInfo(index, info) && info.selected;
}

}  // namespace

TEST(NewUserPaths, ImportOfAKindTheCommandDoesNotTakeNamesTheRefusal) {
    HostTesting::FreshHome();
    NewUserHost host;
    ASSERT_TRUE(host.ready);
    const int tracks = host.Controller().GetTrackCount();
    const juce::File wav = WriteNewUserWav();
    // The chooser answers as if the user had typed the WAV file's name into it.
    host.Main().GetImports().chooseFile = [wav](const juce::String&, const juce::File&, const juce::String&,
                                                std::function<void(const juce::File&)> done) { done(wav); };
    host.Main().GetImports().ImportFile();
    Pump(50);
    EXPECT_EQ(host.Controller().GetTrackCount(), tracks);
    EXPECT_EQ(host.Main().GetStatusBar()->GetKind(), StatusBar::Kind::Failure);
    EXPECT_TRUE(host.Status().startsWith("Failed to import take.wav. ")) << host.Status();
    EXPECT_TRUE(host.Status().contains("audio track")) << host.Status();
    Pump(100);
    SaveScreenshot(host.Snapshot(), "host_import_wav_refused");

    // A cancelled chooser says nothing.
    host.Main().GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
    host.Main().GetImports().chooseFile = [](const juce::String&, const juce::File&, const juce::String&,
                                             std::function<void(const juce::File&)> done) { done({}); };
    host.Main().GetImports().ImportFile();
    EXPECT_TRUE(host.Status().isEmpty());
}

// An import that was cancelled or refused adds no track; a track the user adds after it
// is no imported one and keeps the selection where it was.
TEST(NewUserPaths, ATrackAddedAfterAnImportThatAddedNoneIsNotSelectedAsImported) {
    const juce::File damaged = NewUserFolder().getChildFile("damaged.mid");
    ASSERT_TRUE(damaged.replaceWithText("not a MIDI file"));
    const juce::File song =
        juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/songs/japanese-song.musicxml");
    const struct {
        const char* what;
        juce::File file;
    } cases[] = {{"cancelled at the marks question", song}, {"refused as damaged", damaged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostTesting::FreshHome();
        NewUserHost host;
        ASSERT_TRUE(host.ready);
        ASSERT_TRUE(IsSelected(host.Controller(), 0));
        host.Main().GetImports().ask = [](const juce::String&, const juce::String&, auto done) {
            done(ImportLaunchers::Answer::Cancel);
        };
        const int before = host.Controller().GetTrackCount();
        ASSERT_TRUE(host.Main().GetImports().ImportPath(c.file.getFullPathName()));
        host.Settle(100);
        ASSERT_EQ(host.Controller().GetTrackCount(), before);
        ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
        host.Settle(200);
        EXPECT_TRUE(IsSelected(host.Controller(), 0));
        EXPECT_FALSE(IsSelected(host.Controller(), before));
    }
}

// The press selects the lane, and the song editor below gives way to none: the menu of
// that same click must still open and stay.
TEST(NewUserPaths, TheFirstRightClickOnAnUnselectedLaneSelectsItAndOpensItsMenu) {
    HostTesting::FreshHome();
    NewUserHost host;
    ASSERT_TRUE(host.ready);
    ASSERT_TRUE(IsSelected(host.Controller(), 0));
    ASSERT_NE(host.Main().GetSongEditor(), nullptr);
    host.TakeFocus();
    TrackEventPanel* audioLane = host.Area().GetContent().GetLane(1);
    ASSERT_NE(audioLane, nullptr);
    host.RightClick(*audioLane, {300.0f, 20.0f});
    juce::Component* menu = TrackViewWindow::WaitForModal();
    ASSERT_NE(menu, nullptr) << "no menu on the first right-click";
    Pump(300);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), menu) << "the menu closed again";
    EXPECT_TRUE(IsSelected(host.Controller(), 1));
    EXPECT_EQ(host.Main().GetSongEditor(), nullptr);
    SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                   "host_audio_lane_menu_first_right_click");
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(100);

    // Back on the song lane: its editor returns with the menu.
    TrackEventPanel* songLane = host.Area().GetContent().GetLane(0);
    ASSERT_NE(songLane, nullptr);
    host.RightClick(*songLane, {300.0f, 20.0f});
    menu = TrackViewWindow::WaitForModal();
    ASSERT_NE(menu, nullptr);
    Pump(300);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), menu);
    EXPECT_TRUE(IsSelected(host.Controller(), 0));
    EXPECT_NE(host.Main().GetSongEditor(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(100);
}

TEST(NewUserPaths, LoopWithoutARangeSaysHowToSetOne) {
    HostTesting::FreshHome();
    NewUserHost host;
    ASSERT_TRUE(host.ready);
    const juce::Range<double> none = host.Controller().GetLoopRange();
    ASSERT_EQ(none.getStart(), none.getEnd());
    host.ClickButton(host.Transport().GetLoopButton());
    EXPECT_FALSE(host.Transport().GetLoopButton().getToggleState());
    EXPECT_FALSE(host.Controller().GetPlayHead().IsLooping());
    EXPECT_EQ(host.Status(), ControlPanel::kNoLoopRangeAdvice);
    EXPECT_EQ(host.Main().GetStatusBar()->GetKind(), StatusBar::Kind::Advice);
    SaveScreenshot(host.Snapshot(), "host_loop_without_range");

    // The Loop command says the same; with a range it loops and says nothing.
    host.Main().GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
    host.Main().PerformCommand(juce::ApplicationCommandTarget::InvocationInfo(HostCommandIDs::Loop));
    EXPECT_EQ(host.Status(), ControlPanel::kNoLoopRangeAdvice);
    host.Main().GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
    host.Controller().SetLoopRange({1.0, 3.0});
    host.ClickButton(host.Transport().GetLoopButton());
    EXPECT_TRUE(host.Controller().GetPlayHead().IsLooping());
    EXPECT_TRUE(host.Status().isEmpty());
}

// Imported tracks join the end of the list, below the rows in view: the first of them
// is selected, its editor shown and its row scrolled into the view.
TEST(NewUserPaths, AnImportedTrackIsSelectedAndScrolledIntoView) {
    HostTesting::FreshHome();
    NewUserHost host;
    ASSERT_TRUE(host.ready);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    host.Settle(200);
    const int before = host.Controller().GetTrackCount();
    host.Main().GetImports().ask = [](const juce::String&, const juce::String&, auto done) {
        done(ImportLaunchers::Answer::No);
    };
    const juce::File song =
        juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/songs/japanese-song.musicxml");
    ASSERT_TRUE(host.Main().GetImports().ImportPath(song.getFullPathName()));
    ASSERT_TRUE(PumpUntil([&] { return host.Controller().GetTrackCount() == before + 1 && IsSelected(host.Controller(), before); }));
    host.Settle(200);
    EXPECT_FALSE(IsSelected(host.Controller(), 0));
    ASSERT_NE(host.Main().GetEditorPanel()->GetNode(), nullptr);
    EXPECT_EQ(host.Main().GetEditorPanel()->GetNode(), host.Controller().GetTrackNode(before).get());
    const juce::Range<double> shown = host.View().GetVerticalScrollBar().getCurrentRange();
    const double height = host.View().GetTrackHeight();
    EXPECT_LE(shown.getStart(), height * before);
    EXPECT_GE(shown.getEnd() + 0.5, height * (before + 1)) << shown.getStart() << "-" << shown.getEnd();
    EXPECT_GT(shown.getStart(), 0.0) << "the view had to scroll";
    SaveScreenshot(host.Snapshot(), "host_imported_track_in_view");
}

}  // namespace cantelo
