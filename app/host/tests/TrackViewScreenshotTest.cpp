/*
 * Builds a project of sixteen tracks in a window on the test display and saves three pictures of
 * it. The tone files written for it give each audio track a waveform of its own length and pitch.
 * Views and thumbnails update asynchronously and a snapshot takes whatever is there at that
 * moment, so each picture waits for the view to settle, and the first also for the thumbnails.
 * Both colour modes are taken at vertical zoom 0.8, the last picture at 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/common/Config.h"
#include "app/host/DemoContent.h"
#include "app/host/tests/TrackViewFixture.h"
#include "app/processor/SingerProcessor.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace TrackViewTesting;

namespace {

// A few seconds of a gliding tone with a swell, so the waveform has a shape.
juce::File WriteToneFile(const juce::File& folder, const juce::String& name, double seconds, double hertz) {
    constexpr double kRate = 48000.0;
    const juce::File file = folder.getChildFile(name);
    // A FileOutputStream on an existing file writes after its old content, so a leftover from an
    // earlier run has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), kRate, 1, 16, {}, 0));
    if (writer == nullptr) return {};
    const int length = static_cast<int>(seconds * kRate);
    juce::AudioBuffer<float> buffer(1, length);
    for (int i = 0; i < length; ++i) {
        const double t = i / kRate;
        const double swell = std::sin(juce::MathConstants<double>::pi * t / seconds);
        // The phase 2 pi f t (1 + t/8) has the frequency f (1 + t/4): a 220 Hz tone of 2 seconds
        // rises to 330 Hz at its end. The swell is zero at both ends and lets the peaks reach
        // about 0.8 halfway, below full scale.
        buffer.setSample(0, i, static_cast<float>(0.8 * swell * std::sin(2.0 * juce::MathConstants<double>::pi * hertz * t * (1.0 + t / 8.0))));
    }
    writer->writeFromAudioSampleBuffer(buffer, 0, length);
    return file;
}

// Eight song tracks singing the demo song and eight audio tracks with events, a loop
// over bars 3 and 4, the cursor inside it and the fourth song track selected.
TEST(TrackViewScreenshot, SixteenTracksInBothColourModes) {
    HostTesting::PrepareInstallFolder();
    Config& config = Config::GetInstance();
    ASSERT_TRUE(DemoContent::InstallVoice(DemoContent::Folder(), config.GetVoicesDirectory()));
    TrackViewWindow host(600);
    host.window->setSize(TrackViewWindow::kWidth, 1150);
    TrackViewWindow::Settle();
    AudioController& controller = host.Controller();
    SingerProcessor* song = controller.GetSingerProcessor(0);
    ASSERT_NE(song, nullptr);
    song->LoadStateInformation(true);
    ASSERT_TRUE(PumpUntil([&] { return !song->GetSinger()->IsVoiceCheckRunning(); }));
    ASSERT_TRUE(DemoContent::LoadSong(*song, DemoContent::Folder()));
    // Leaves one song track; the seven copies below bring it to eight, which the count of 16 after
    // the audio tracks confirms.
    ASSERT_TRUE(controller.DeleteTrack(1));  // the default audio track
    controller.SetSelected(0, true);
    for (int i = 1; i < 8; ++i) ASSERT_TRUE(controller.CopySelectedTracks());

    const juce::File folder = ScratchFolder("track-view-shots");
    for (int i = 0; i < 8; ++i) {
        const juce::File tone = WriteToneFile(folder, "tone" + juce::String(i) + ".wav", 2.0 + 0.5 * i, 220.0 + 40.0 * i);
        ASSERT_TRUE(controller.AddTrack(ITrackControl::AudioTrack, -1, tone.getFullPathName()));
        ASSERT_TRUE(controller.AddEvent(controller.GetTrackCount() - 1, tone.getFullPathName(), 4.0 + i));
    }
    ASSERT_EQ(controller.GetTrackCount(), 16);
    controller.SetSelected(3, true);
    controller.SetLoopRange({4.0, 8.0});
    controller.TransportLoop(true, true);
    controller.SetMute(9, true);
    controller.SetSolo(2, true);
    TrackViewWindow::Settle(300);
    host.View().GetVerticalZoom().setValue(0.8, juce::sendNotificationSync);
    host.Area().SetPixelsPerSecond(60.0);
    TrackViewWindow::Settle(200);
    controller.SetPlayPosition(6.0);
    host.Main().GetPlayStateRelay().Flush();
    // Tracks 8 to 15 are the audio tracks. One unfinished thumbnail keeps the wait going, and
    // after ten seconds the test fails.
    ASSERT_TRUE(PumpUntil([&] {
        for (int t = 8; t < 16; ++t)
            for (int e = 0; e < controller.GetEventCount(t); ++e)
                if (!controller.IsEventThumbnailReady(t, e)) return false;
        return true;
    }, 10000));
    TrackViewWindow::Settle(300);
    EXPECT_EQ(host.List().GetNumHeaders(), 16);
    EXPECT_TRUE(host.Header(3).IsSelected());

    for (const int mode : {0, 1}) {
        config.SetColorMode(mode);
        host.window->sendLookAndFeelChange();
        TrackViewWindow::Settle(300);
        SaveScreenshot(host.Snapshot(), mode == 0 ? "track_view_16_tracks_dark" : "track_view_16_tracks_light");
    }
    // Config outlives the test, so the colour mode goes back to 0 for whatever runs next.
    config.SetColorMode(0);
    host.window->sendLookAndFeelChange();
    // At the initial zoom every header shows its level sliders.
    host.View().GetVerticalZoom().setValue(0.5, juce::sendNotificationSync);
    TrackViewWindow::Settle(300);
    EXPECT_TRUE(host.Header(0).GetVolumeSlider().isVisible());
    SaveScreenshot(host.Snapshot(), "track_view_16_tracks_60px_dark");
    // The window closes first, as its tracks still refer to the files in this folder.
    host.Close();
    folder.deleteRecursively();
}

}  // namespace

}  // namespace cantelo
