/*
 * Cancels a running WAV export through its own progress window and checks that nothing on disk or
 * in the engine is left changed. RenderWavExport blocks in a modal loop, so the click has to come
 * from a timer that this loop serves; ProgressWindowWatcher notes what it saw for the test to
 * check afterwards.
 */
#include <gtest/gtest.h>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostfiles/ExportWAVProcess.h"
#include "app/hostfiles/WavExportRequest.h"
#include "app/hostfiles/tests/ExportDialogTesting.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace ExportDialogTesting;
using namespace HostAudioTesting;

namespace {

// Looks for the progress window while the export's modal loop runs, and once it shows
// takes its picture and clicks its Cancel button.
struct ProgressWindowWatcher : juce::Timer {
    ProgressWindowWatcher() { startTimer(50); }
    void timerCallback() override {
        auto* window = TopmostWindow<juce::AlertWindow>();
        // The window may not be up yet; returning keeps the timer going, and it looks again 50 ms
        // later.
        if (window == nullptr || !window->isShowing()) return;
        // The click below pumps messages, so a timer left running could enter this callback a
        // second time.
        stopTimer();
        title = window->getName();
        for (auto* child : window->getChildren())
            if (dynamic_cast<juce::ProgressBar*>(child) != nullptr) hasProgressBar = true;
        SaveScreenshot(Picture(*window), "wav_export_progress_window");
        if (auto* cancel = ButtonOf(*window, "Cancel")) {
            cancelFound = true;
            ClickComponent(*cancel);
        }
    }
    juce::String title;
    bool hasProgressBar = false, cancelFound = false;
};

}  // namespace

TEST(ExportWAVProcess, TheProgressWindowsCancelStopsTheExportAndKeepsTheTarget) {
    TestWindow main(960, 720);
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddTrack(std::make_unique<ConstantSource>(0.25f), {"Take", ITrackControl::AudioTrack});
    // The test process's own folder: runs side by side never share it.
    const juce::File folder = SongTrackTesting::InstallFolder().getSiblingFile("export-progress");
    folder.deleteRecursively();
    folder.createDirectory();
    const juce::File target = folder.getChildFile("long.wav");
    ASSERT_TRUE(target.replaceWithText("the take before"));

    WavExportRender::Settings settings;
    settings.end = 4.0 * 3600.0;  // far longer than the test waits
    // Two jobs, so that the cancel also has to keep the second from starting: "next.wav" must not
    // appear, and the count of files below stays 1.
    settings.jobs = {{target, -1}, {folder.getChildFile("next.wav"), -1}};
    struct Lent {
        std::unique_ptr<AudioController> pointer;
        // The render wants a unique_ptr, but the engine owns the controller. Releasing it here
        // prevents a second delete, also when the test is left early.
        ~Lent() { (void)pointer.release(); }
    } lent{std::unique_ptr<AudioController>(&controller)};
    // Must be running before the render starts, as the next call returns only after the export has
    // ended.
    ProgressWindowWatcher watcher;
    const WavExportOutcome outcome = RenderWavExport(lent.pointer, settings, true);

    EXPECT_EQ(watcher.title, "Exporting now...");
    EXPECT_TRUE(watcher.hasProgressBar);
    EXPECT_TRUE(watcher.cancelFound);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.Failed()) << "a cancel is no failure";
    EXPECT_EQ(outcome.written, 0);
    EXPECT_EQ(target.loadFileAsString(), "the take before");
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 1) << "no file left behind";
    // After a cancel the graph is out of offline mode and has the controller's play head again, as
    // live playback needs.
    EXPECT_FALSE(controller.GetGraph().isNonRealtime());
    EXPECT_EQ(controller.GetGraph().getPlayHead(), &controller.GetPlayHead());
}

}  // namespace cantelo
