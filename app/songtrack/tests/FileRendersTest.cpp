/*
 * Runs freezing and WAV export of a track without an engine, by letting the test play both of the
 * sides they talk to. A recording track notes each render asked for as a path and format, and
 * keeps calls meant for the message thread until the test runs them. The fixture then writes the
 * queued file itself and sends the notifications in order: target length, begin, data, end. An
 * export is settled by the end notification, while a freeze also needs the posted call to run. The
 * later tests use the freeze and the export objects directly, with no track around them.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/TrackFileRenders.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A track that only records what its file renders ask of it; the calls handed to the
// message thread run when the test says.
struct RecordingRenderTrack : IFileRenderTrack {
    // Plain copies of a juce::ValueTree share their data, so returning state itself would hand out
    // a tree that follows every later setProperty on it.
    juce::ValueTree MakeStateAtFreeze() override { return state.createCopy(); }
    bool SynthesizeToFile(const std::string& path, int format) override {
        // Noted before the answer is given, so the list counts refused renders as well as accepted
        // ones.
        queued.emplace_back(path, format);
        return acceptRenders;
    }
    void CallOnMessageThread(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void FileRenderStarted() override { ++started; }
    void FileRenderFinished() override { ++finished; }
    void RunPosted() {
        std::vector<std::function<void()>> calls;
        // The list is emptied before any call runs: a call that posts another adds to the fresh
        // list, not to the one being walked, and that one waits for the next RunPosted.
        calls.swap(posted);
        for (const auto& call : calls) call();
    }

    juce::ValueTree state{SongTrackTreeIds::kStateAtFreeze};
    std::vector<std::pair<std::string, int>> queued;
    std::vector<std::function<void()>> posted;
    bool acceptRenders = true;
    int started = 0;
    int finished = 0;
};

struct FileRendersFixture {
    // The engine's side of the last queued render: it writes the samples into the file and
    // notifies, having been asked for the target length.
    void EngineRenders(int64_t target, const std::vector<float>& samples, int code = 0) {
        // A failed ASSERT here leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(track.queued.empty());
        renders.RenderQueued(target);
        renders.NotifyBegin(48000);
        // The file has to be complete before NotifyEnd, because callers look at the outcome of an
        // export right after this helper returns.
        ASSERT_TRUE(WriteWav(juce::File(track.queued.back().first), samples));
        // Only the number of samples matches the file; the values are all zero. Sample values
        // expected later therefore come from the file.
        renders.NotifyData(std::vector<double>(samples.size()));
        renders.NotifyEnd(code);
    }

    // Members are destroyed in reverse order, so the lock and the track outlive the renders built
    // on them.
    juce::CriticalSection lock;
    RecordingRenderTrack track;
    TrackFileRenders renders{lock, track};
};

// Only names a folder, with a random part so that runs do not meet in one place. Callers that need
// it on disk create and delete it themselves.
juce::File ExportFolder() {
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("file-renders-" + juce::String::toHexString(juce::Random().nextInt64()));
}

}  // namespace

TEST(FileRenders, AFreezeWhileAWavExportRunsStartsNothingAndSaysSo) {
    FileRendersFixture fixture;
    const juce::File folder = ExportFolder();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File target = folder.getChildFile("song.wav");
    ASSERT_TRUE(fixture.renders.ExportWav(target.getFullPathName(), 1));
    ASSERT_EQ(fixture.track.queued.size(), 1u);
    EXPECT_EQ(fixture.track.queued[0].second, 1);

    EXPECT_FALSE(fixture.renders.Freeze());
    EXPECT_EQ(fixture.renders.GetFreeze().GetState(), FreezeState::kNotFrozen);
    EXPECT_FALSE(fixture.renders.ExportWav(folder.getChildFile("other.wav").getFullPathName(), 0));
    // Neither refused request reached the track, so the export's render is still the only one
    // queued.
    EXPECT_EQ(fixture.track.queued.size(), 1u);

    fixture.EngineRenders(64, std::vector<float>(64, 0.5f));
    EXPECT_TRUE(fixture.renders.GetWavExport().LastSucceeded());
    EXPECT_TRUE(target.existsAsFile());
    // An export finishes inside the end notification and posts nothing, unlike a freeze.
    EXPECT_TRUE(fixture.track.posted.empty());
    // Once the export has ended a freeze starts.
    EXPECT_TRUE(fixture.renders.Freeze());
    EXPECT_EQ(fixture.renders.GetFreeze().GetState(), FreezeState::kFreezing);
    EXPECT_EQ(fixture.track.queued.size(), 2u);
    // The second render is never delivered, so this ends a freeze that is still under way.
    fixture.renders.GetFreeze().Unfreeze();
    folder.deleteRecursively();
}

TEST(FileRenders, AFreezeBecomesFrozenOnTheMessageThreadOnlyWhenItsRenderIsCompleteWithinASample) {
    const struct {
        int delivered;
        int code;
        // With a target of 100, one sample more or less is accepted: 99 and 101 freeze, 98 and 102
        // do not. A nonzero end code rejects even an exact 100.
        bool frozen;
    } cases[] = {{100, 0, true}, {99, 0, true}, {101, 0, true}, {98, 0, false}, {102, 0, false}, {100, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delivered << " samples, code " << c.code);
        FileRendersFixture fixture;
        // Set before Freeze so that it belongs to the state the freeze is compared with. The -1
        // set further down is no case's count, so it is sure to differ.
        fixture.track.state.setProperty("Frozen", c.delivered, nullptr);
        ASSERT_TRUE(fixture.renders.Freeze());
        const juce::File file(fixture.renders.GetFreeze().GetFilePath());
        EXPECT_EQ(file.getParentDirectory(), Config::GetInstance().GetFreezeDirectory());
        fixture.EngineRenders(100, std::vector<float>(static_cast<size_t>(c.delivered), 0.25f), c.code);
        EXPECT_EQ(fixture.renders.GetRenderedSamples(), 0);
        EXPECT_EQ(fixture.track.started, 1);
        EXPECT_EQ(fixture.track.finished, 1);
        // Still freezing until the message thread has taken the file.
        EXPECT_EQ(fixture.renders.GetFreeze().GetState(), FreezeState::kFreezing);
        ASSERT_EQ(fixture.track.posted.size(), 1u);
        fixture.track.RunPosted();

        const TrackFreeze& freeze = fixture.renders.GetFreeze();
        EXPECT_EQ(freeze.GetState(), c.frozen ? FreezeState::kFrozen : FreezeState::kNotFrozen);
        EXPECT_EQ(file.existsAsFile(), c.frozen);
        if (!c.frozen) continue;
        EXPECT_EQ(freeze.GetDigest(), FileDigest(file));
        EXPECT_FALSE(freeze.IsOutdated());
        fixture.track.state.setProperty("Frozen", -1, nullptr);
        EXPECT_TRUE(freeze.IsOutdated());
        std::vector<double> out;
        bool rendered = false;
        // Asks for 8 samples starting 4 before the end and gets only those that exist: with 100
        // delivered, 96 to 99. Each 0.25 comes back as 0.25 * 32768 = 8192.
        EXPECT_EQ(freeze.ReadBlock(c.delivered - 4, 8, true, out, &rendered), 0);
        EXPECT_TRUE(rendered);
        EXPECT_EQ(out, std::vector<double>(4, 0.25 * 32768.0));
        fixture.renders.GetFreeze().Unfreeze();
        EXPECT_FALSE(file.exists());
    }
}

TEST(FileRenders, AFreezeWhoseRenderCannotStartLeavesTheTrackUnfrozen) {
    FileRendersFixture fixture;
    fixture.track.acceptRenders = false;
    EXPECT_FALSE(fixture.renders.Freeze());
    EXPECT_EQ(fixture.renders.GetFreeze().GetState(), FreezeState::kNotFrozen);
    EXPECT_FALSE(fixture.renders.IsRendering());
    EXPECT_FALSE(fixture.renders.ExportWav(ExportFolder().getChildFile("a.wav").getFullPathName(), 0));
    EXPECT_FALSE(fixture.renders.GetWavExport().IsRunning());
}

TEST(TrackFreeze, ASavedReferenceFindsItsRenderAgainAndOneThatIsGoneIsDropped) {
    const juce::CriticalSection lock;
    const juce::ValueTree trackState(SongTrackTreeIds::kStateAtFreeze);
    const juce::File file = Config::GetInstance().GetFreezeDirectory().getChildFile("saved-reference.wav");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(WriteWav(file, std::vector<float>(32, -0.5f), 44100.0));

    juce::ValueTree config("SignerConfig");
    // The saved reference is the digest alone, without path or sample rate, so both values
    // expected below must be found through the file.
    config.setProperty(SongTrackTreeIds::kSnapShot, FileDigest(file), nullptr);

    TrackFreeze restored(lock, [&] { return trackState; });
    restored.Restore(config);
    ASSERT_EQ(restored.GetState(), FreezeState::kFrozen);
    EXPECT_EQ(restored.GetFilePath(), file.getFullPathName());
    EXPECT_EQ(restored.GetFrozenSampleRate(), 44100.0);
    EXPECT_EQ(restored.GetDigest(), FileDigest(file));
    EXPECT_TRUE(config.hasProperty(SongTrackTreeIds::kSnapShot));
    std::vector<double> out;
    bool rendered = false;
    EXPECT_EQ(restored.ReadBlock(32, 8, false, out, &rendered), 0);  // past the end: nothing
    EXPECT_FALSE(rendered);
    // A start before the file is an error, 1, whereas a start past its end returns 0 with nothing
    // rendered. The last argument may be null.
    EXPECT_EQ(restored.ReadBlock(-1, 8, false, out, nullptr), 1);

    file.deleteFile();
    TrackFreeze gone(lock, [&] { return trackState; });
    // The config still holds the reference here, as checked above; failing to find its file
    // removes the property from the caller's own tree.
    gone.Restore(config);
    EXPECT_EQ(gone.GetState(), FreezeState::kNotFrozen);
    EXPECT_FALSE(config.hasProperty(SongTrackTreeIds::kSnapShot));
    EXPECT_TRUE(gone.GetDigest().isEmpty());
}

TEST(WavFileExport, CodesOutsideTheTableExportSixteenBitAndOnlyAFileTargetStarts) {
    const juce::File folder = ExportFolder();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File target = folder.getChildFile("song.wav");
    const struct {
        int code;
        int format;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}};
    for (const auto& c : cases) {
        WavFileExport wavExport;
        std::string file;
        // No case expects -1, so a callback that was never called would show up as a wrong format.
        int format = -1;
        ASSERT_TRUE(wavExport.Start(target.getFullPathName(), c.code, [&](const std::string& path, int f) {
            file = path;
            format = f;
            return true;
        }));
        EXPECT_EQ(format, c.format) << c.code;
        EXPECT_EQ(juce::File(file).getParentDirectory(), folder);
        EXPECT_TRUE(wavExport.IsRunning());
        wavExport.Finish(false);
        EXPECT_FALSE(wavExport.IsRunning());
        EXPECT_FALSE(wavExport.LastSucceeded());
    }
    // Five exports ended with Finish(false), and none left its render or a target behind.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    int queued = 0;
    // Accepts every render and counts it, so a Start that fails with this callback failed because
    // of its target: an empty path, or a path that is a folder.
    const auto queue = [&](const std::string&, int) { return ++queued > 0; };
    WavFileExport wavExport;
    EXPECT_FALSE(wavExport.Start({}, 0, queue));
    EXPECT_FALSE(wavExport.Start(folder.getFullPathName(), 0, queue));
    EXPECT_EQ(queued, 0);
    // A render that cannot start leaves no file behind.
    EXPECT_FALSE(wavExport.Start(target.getFullPathName(), 0, [](const std::string&, int) { return false; }));
    EXPECT_FALSE(wavExport.IsRunning());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    folder.deleteRecursively();
}

}  // namespace cantelo
