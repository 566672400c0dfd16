/*
 * Checks how a WAV export request is turned into target files and jobs, and then runs such jobs.
 * WavTargetFor settles a mixdown's file name, PerTrackJobs makes one job per chosen track and
 * writes timing files on the way, and RenderWavExport renders the jobs and reports an outcome. The
 * tests count files in RequestFolder, which is emptied on each call.
 */
#include <gtest/gtest.h>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostfiles/WavExportRequest.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

juce::File RequestFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("wav-requests");
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

}  // namespace

TEST(WavExportRequest, TheMixdownTargetEndsInDotWavInAnyCase) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // Only a missing or foreign extension gets ".wav" added; an existing one keeps its spelling.
    for (const auto& [chosen, expected] : std::vector<std::pair<const char*, const char*>>{
             {"take", "take.wav"}, {"take.wav", "take.wav"}, {"take.mp3", "take.mp3.wav"}, {"take.WAV", "take.WAV"}, {"take.Wav", "take.Wav"}})
        EXPECT_EQ(WavTargetFor(folder.getChildFile(chosen)), folder.getChildFile(expected)) << chosen;
}

TEST(WavExportRequest, PerTrackFilesStayInTheFolderAndOnlySongTracksGetTimingFiles) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)}, {"Singer1"});
    // The track name holds a path step. The job's file must still have the export folder as its
    // parent.
    engine.AddTrack(std::make_unique<ConstantSource>(0.25f), {"../x", ITrackControl::AudioTrack});
    const juce::File folder = RequestFolder();

    // The tracks are asked for as 1, 0, but the jobs come back in track order.
    const auto jobs = PerTrackJobs(controller, folder, {1, 0}, true);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].file, folder.getChildFile("0_Singer1.wav"));
    EXPECT_EQ(jobs[0].track, 0);
    EXPECT_EQ(jobs[1].file.getParentDirectory(), folder);
    EXPECT_EQ(jobs[1].track, 1);
    EXPECT_TRUE(folder.getChildFile("0_Singer1.lab").existsAsFile());
    EXPECT_FALSE(jobs[1].file.withFileExtension(".lab").exists());

    std::unique_ptr<AudioController> none;
    WavExportRender::Settings settings;
    settings.end = 0.5;
    settings.jobs = jobs;
    // The render reads the owner's pointer: lend it the engine's controller.
    struct Lent {
        std::unique_ptr<AudioController> pointer;
        // The controller is a member of the engine, so the pointer must let go of it. Otherwise it
        // would be destroyed twice.
        ~Lent() { (void)pointer.release(); }
    } lent{std::unique_ptr<AudioController>(&controller)};
    const WavExportOutcome outcome = RenderWavExport(lent.pointer, settings, false);
    EXPECT_EQ(outcome.written, 2);
    EXPECT_FALSE(outcome.Failed());
    EXPECT_TRUE(RenderWavExport(none, settings, false).Failed()) << "no project: nothing written";
    for (const auto& job : jobs) EXPECT_TRUE(job.file.existsAsFile()) << job.file.getFullPathName();
    EXPECT_FALSE(controller.GetGraph().isNonRealtime());
    EXPECT_EQ(controller.GetGraph().getPlayHead(), &controller.GetPlayHead());
    // Two WAV files and one .lab file, with nothing left over from either render call.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 3);
}

}  // namespace cantelo
