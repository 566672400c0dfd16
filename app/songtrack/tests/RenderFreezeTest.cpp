/*
 * Exercises the ways a track's score becomes samples: block by block from the engine, as a WAV
 * export, and from a frozen render on disk that playback reads instead of the engine. A test
 * builds a RenderTrack, which leaves a wrapper ready to render, drives the wrapper, and compares
 * the result with FakeSingerEngine::SampleAt, the expected value for a sample index. Freezing goes
 * on in the background, so a test starts it and pumps messages until the state leaves kFreezing.
 * Frozen renders lie in one configured directory that all tracks use, so whether a file is deleted
 * or kept is checked too.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A track on the stand-in engine with two notes: 1.25 s, 60000 samples at 48 kHz.
struct RenderTrack {
    RenderTrack() {
        // The thread that first asks for the message manager becomes JUCE's message thread, which
        // the waits below depend on.
        juce::MessageManager::getInstance();
        NoteTrack& notes = track.wrapper.GetScore().noteTrack;
        // These are EXPECT checks because gtest's ASSERT macros return from the function and do
        // not compile in a constructor.
        EXPECT_TRUE(notes.Add(JapaneseNote(480, 480, kSa), nullptr));
        EXPECT_TRUE(notes.Add(JapaneseNote(960, 480, kKu), nullptr));
        EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("Render")));
        // Notes and voice are in place before the score is handed to the engine.
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        EXPECT_TRUE(track.wrapper.SetSampleRate(48000));
    }
    // Renders [position, position + count) in blocks of the given size.
    std::vector<double> RenderRun(int position, int count, int block) {
        // `out` holds one block at a time and is appended to `all`, so the result is one
        // continuous run.
        std::vector<double> all, out;
        // The last block is cut to fit: 60000 samples in blocks of 4096 make 14 full blocks (57344
        // samples) and one of 2656.
        for (int p = position; p < position + count; p += block) {
            bool rendered = false;
            // A function that returns a value cannot use ASSERT either, so a failing block is
            // recorded and the loop goes on.
            EXPECT_EQ(track.wrapper.RenderBlock(p, std::min(block, position + count - p), 48000.0, false, out,
                                                &rendered),
                      0);
            // Stops at the first block that gives nothing, so the result may be shorter than
            // `count`; callers check its size.
            if (!rendered) break;
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    }
    // True means that the freeze has ended, not that it succeeded: a failed freeze leaves
    // kFreezing as well, for kNotFrozen. Callers check the state themselves.
    bool FreezeAndWait() {
        if (!track.wrapper.Freeze()) return false;
        return PumpMessagesUntil([this] { return track.wrapper.GetFreezeState() != FreezeState::kFreezing; });
    }
    TestTrack track;
};

}  // namespace

TEST(Rendering, BlocksContinueWhereTheLastEndedAndRestartAfterAJump) {
    RenderTrack render;
    ASSERT_EQ(render.track.wrapper.GetLengthInSamples(), 60000u);
    // 480 divides 60000 evenly (125 blocks), while 64 and 4096 leave a short last block. The
    // second and third pass also begin with a jump from the end back to 0.
    for (int block : {64, 480, 4096}) {
        const std::vector<double> samples = render.RenderRun(0, 60000, block);
        ASSERT_EQ(samples.size(), 60000u) << block;
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], FakeSingerEngine::SampleAt(static_cast<int64_t>(i))) << block << " at " << i;
    }

    std::vector<double> out;
    // Leaves the engine at sample 512, the position the next request is compared with. The flag
    // for rendered samples is optional, hence the nullptr.
    ASSERT_EQ(render.track.wrapper.RenderBlock(0, 512, 48000.0, false, out, nullptr), 0);
    // One sample off is no jump: the engine goes on at 512.
    ASSERT_EQ(render.track.wrapper.RenderBlock(513, 512, 48000.0, false, out, nullptr), 0);
    EXPECT_EQ(out.front(), FakeSingerEngine::SampleAt(512));
    // The block before gave samples 512 to 1023, so the engine stands at 1024. A request for 1000
    // is 24 samples away, which is a jump, and the engine starts again exactly there.
    ASSERT_EQ(render.track.wrapper.RenderBlock(1000, 512, 48000.0, false, out, nullptr), 0);
    EXPECT_EQ(out.front(), FakeSingerEngine::SampleAt(1000));
}

TEST(Rendering, NothingPastTheEndAndFailuresAreReported) {
    RenderTrack render;
    std::vector<double> out;
    // Starts as true, so the check below holds only if the call itself clears it.
    bool rendered = true;
    // 60000 is the first index past the end. Asking for it is no error: the result is 0, with no
    // samples.
    EXPECT_EQ(render.track.wrapper.RenderBlock(60000, 512, 48000.0, false, out, &rendered), 0);
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(out.empty());
    // A negative position, by contrast, is reported as an error.
    EXPECT_EQ(render.track.wrapper.RenderBlock(-1, 512, 48000.0, false, out, &rendered), 1);

    render.track.wrapper.UnloadVoice();  // the engine refuses to render without a voice
    render.track.wrapper.ClearAnalysedLengthKnown();
    // With no known length there is nothing to render, so the missing voice does not turn the call
    // into a failure.
    EXPECT_EQ(render.track.wrapper.RenderBlock(0, 512, 48000.0, false, out, &rendered), 0);  // no song
    EXPECT_FALSE(rendered);
}

TEST(Rendering, AFileRenderRunsOnTheEnginesThreadAndNotifiesTheOwner) {
    RenderTrack render;
    // Atomic because the callbacks may run on the engine's thread while this one goes on.
    std::atomic<int> started{0}, finished{0};
    render.track.wrapper.onSynthesisStarted = [&] { ++started; };
    render.track.wrapper.onSynthesisFinished = [&] { ++finished; };
    const juce::File file = juce::File::createTempFile(".wav");
    ASSERT_TRUE(render.track.wrapper.SynthesizeToFile(file.getFullPathName().toStdString()));
    // Without this wait the counts and the file would be read while the export may still be
    // running.
    render.track.engine->Join();
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(finished.load(), 1);
    // The progress count is back at 0 once the export is over.
    EXPECT_EQ(render.track.wrapper.GetRenderedSamples(), 0);
    juce::WavAudioFormat wav;
    // The reader takes over the stream, and `true` has the stream deleted even when no reader can
    // be made.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(new juce::FileInputStream(file), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 60000);
    // The reader keeps the file open, which on Windows would stop it from being deleted.
    reader.reset();
    file.deleteFile();
}

TEST(Freezing, PlaybackReadsTheFrozenFileUntilUnfrozen) {
    RenderTrack render;
    NWSingerWrapper& wrapper = render.track.wrapper;
    ASSERT_TRUE(render.FreezeAndWait());
    ASSERT_EQ(wrapper.GetFreezeState(), FreezeState::kFrozen);
    const juce::File file(wrapper.GetFreezeFilePath());
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getParentDirectory(), Config::GetInstance().GetFreezeDirectory());
    // The file name is 32 lower-case hex digits, and the digest kept by the track is that of the
    // file's content.
    EXPECT_TRUE(file.getFileNameWithoutExtension().containsOnly("0123456789abcdef"));
    EXPECT_EQ(file.getFileNameWithoutExtension().length(), 32);
    EXPECT_EQ(wrapper.GetFreezeDigest(), FileDigest(file));
    EXPECT_DOUBLE_EQ(wrapper.GetFrozenSampleRate(), 48000.0);
    EXPECT_FALSE(wrapper.IsFreezeOutdated());

    const int rendersBefore = render.track.engine->renders;
    const std::vector<double> frozen = render.RenderRun(0, 60000, 4096);
    EXPECT_EQ(render.track.engine->renders, rendersBefore);  // the engine is not asked
    ASSERT_EQ(frozen.size(), 60000u);
    // The samples have been through a file, so they are compared within 1.0 and not exactly as in
    // the live test. Steps of 997 check 61 positions, from 0 to 59820.
    for (size_t i = 0; i < frozen.size(); i += 997)
        EXPECT_NEAR(frozen[i], FakeSingerEngine::SampleAt(static_cast<int64_t>(i)), 1.0) << i;
    std::vector<double> out;
    bool rendered = false;
    // 59000 + 4096 runs past the end at 60000, so the block shrinks to 1000 samples.
    ASSERT_EQ(wrapper.RenderBlock(59000, 4096, 48000.0, false, out, &rendered), 0);
    EXPECT_EQ(out.size(), 1000u);  // only what the file still holds
    EXPECT_EQ(wrapper.RenderBlock(60000, 4096, 48000.0, false, out, &rendered), 0);

    // No saved state names this render, so unfreezing deletes the file along with the digest and
    // the rate.
    wrapper.Unfreeze();
    EXPECT_EQ(wrapper.GetFreezeState(), FreezeState::kNotFrozen);
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(wrapper.GetFreezeDigest().isEmpty());
    EXPECT_DOUBLE_EQ(wrapper.GetFrozenSampleRate(), 0.0);
}

TEST(Freezing, AnEditMakesTheFreezeOutdatedAndItsUndoDoesNot) {
    RenderTrack render;
    NWSingerWrapper& wrapper = render.track.wrapper;
    ASSERT_TRUE(render.FreezeAndWait());
    ASSERT_EQ(wrapper.GetFreezeState(), FreezeState::kFrozen);
    // Index 1 is the second note. The undo below makes the freeze valid again, so being outdated
    // depends on what the score holds, not on whether an edit took place.
    ASSERT_TRUE(wrapper.DeleteNotes({1}));
    EXPECT_TRUE(wrapper.IsFreezeOutdated());
    ASSERT_TRUE(wrapper.GetUndoManager().undo());
    EXPECT_FALSE(wrapper.IsFreezeOutdated());
    wrapper.Unfreeze();
}

TEST(Freezing, ARenderShortByOneSampleCountsAndByTwoUnfreezes) {
    // Of 60000 samples, 59999 still count as a whole render; 59998 do not, and the track falls
    // back to unfrozen with no file left.
    for (int shortBy : {1, 2}) {
        RenderTrack render;
        render.track.engine->shortBy = shortBy;
        ASSERT_TRUE(render.FreezeAndWait());
        const juce::File file(render.track.wrapper.GetFreezeFilePath());
        if (shortBy == 1) {
            EXPECT_EQ(render.track.wrapper.GetFreezeState(), FreezeState::kFrozen);
            render.track.wrapper.Unfreeze();
        } else {
            EXPECT_EQ(render.track.wrapper.GetFreezeState(), FreezeState::kNotFrozen);
            EXPECT_FALSE(file.exists());
        }
    }
}

TEST(Freezing, FreezeWhileFreezingStartsNothing) {
    RenderTrack render;
    ASSERT_TRUE(render.track.wrapper.Freeze());
    const juce::String path = render.track.wrapper.GetFreezeFilePath();
    // The second call reports success yet keeps the path, so the render already under way goes on.
    EXPECT_TRUE(render.track.wrapper.Freeze());
    EXPECT_EQ(render.track.wrapper.GetFreezeFilePath(), path);
    std::vector<double> out;
    bool rendered = true;
    // While the freeze runs, playback gets silence without an error: result 0 and the flag
    // cleared.
    EXPECT_EQ(render.track.wrapper.RenderBlock(0, 512, 48000.0, false, out, &rendered), 0);
    EXPECT_FALSE(rendered);
    ASSERT_TRUE(PumpMessagesUntil([&] { return render.track.wrapper.GetFreezeState() == FreezeState::kFrozen; }));
    render.track.wrapper.Unfreeze();
}

TEST(Freezing, AStoppedFreezeEndsUnfrozen) {
    RenderTrack render;
    juce::StringArray calls;
    render.track.wrapper.onBeginEdit = [&] { calls.add("begin"); };
    render.track.wrapper.onEndEdit = [&] { calls.add("end"); };
    // Keeps the engine from finishing by itself, so that Stop is sure to meet a freeze still in
    // progress.
    render.track.engine->holdUntilStopped = true;
    ASSERT_TRUE(render.track.wrapper.Freeze());
    render.track.wrapper.Stop();
    // Read before any message is pumped, so the one begin and end pair was sent from within the
    // calls themselves.
    EXPECT_EQ(calls.joinIntoString(" "), "begin end");
    ASSERT_TRUE(PumpMessagesUntil([&] { return render.track.wrapper.GetFreezeState() == FreezeState::kNotFrozen; }));
    EXPECT_FALSE(juce::File(render.track.wrapper.GetFreezeFilePath()).exists());
}

// Copies of one project (a saved project and its backup) find the same render by its
// digest: unfreezing or closing one copy leaves the render the other plays.
TEST(Freezing, ACopyUnfrozenAndClosedLeavesTheRenderTheOtherCopyPlays) {
    RenderTrack other;  // keeps this from being the process's last track
    // Held by pointer so that this copy can be closed in the middle of the test.
    auto first = std::make_unique<RenderTrack>();
    ASSERT_TRUE(first->FreezeAndWait());
    ASSERT_EQ(first->track.wrapper.GetFreezeState(), FreezeState::kFrozen);
    const juce::File render(first->track.wrapper.GetFreezeFilePath());
    juce::ValueTree saved("State");
    first->track.wrapper.GetState(saved, true);  // the project is saved

    RenderTrack second;
    second.track.wrapper.RestoreSnapshot(saved);
    ASSERT_EQ(second.track.wrapper.GetFreezeState(), FreezeState::kFrozen);
    ASSERT_EQ(second.track.wrapper.GetFreezeFilePath(), render.getFullPathName());

    // The same call deletes the file of an unsaved track; here the saved state names the render,
    // so it has to stay.
    first->track.wrapper.Unfreeze();
    EXPECT_TRUE(render.existsAsFile()) << "unfrozen in one copy";
    first.reset();
    EXPECT_TRUE(render.existsAsFile()) << "closed in one copy";
    const int rendersBefore = second.track.engine->renders;
    const std::vector<double> played = second.RenderRun(0, 60000, 4096);
    EXPECT_EQ(second.track.engine->renders, rendersBefore) << "the other copy plays its render";
    ASSERT_EQ(played.size(), 60000u);
    EXPECT_NEAR(played[30000], FakeSingerEngine::SampleAt(30000), 1.0);
    second.track.wrapper.Unfreeze();
    // A saved render outlives unfreezing, so the test removes it by hand.
    render.deleteFile();
}

// A render no saved state ever named cannot be found again: it goes with its track.
TEST(Freezing, ARenderNeverSavedGoesWithItsTrack) {
    RenderTrack other;
    auto track = std::make_unique<RenderTrack>();
    ASSERT_TRUE(track->FreezeAndWait());
    const juce::File render(track->track.wrapper.GetFreezeFilePath());
    ASSERT_TRUE(render.existsAsFile());
    track.reset();
    EXPECT_FALSE(render.exists());
    // Looks under the [SAVED] name as well, to catch a render that was renamed instead of deleted.
    EXPECT_FALSE(render.getSiblingFile("[SAVED]" + render.getFileName()).exists());
}

// A file that cannot be read has no digest: no saved reference finds it, and a failed
// search never deletes it.
TEST(Freezing, AnUnreadableFileIsNeverTakenForARender) {
    const juce::File folder = Config::GetInstance().GetFreezeDirectory();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File unreadable = folder.getChildFile("00000000000000000000000000000001.wav");
    // A link to nothing: listed among the folder's files, and no stream opens it.
    ASSERT_TRUE(unreadable.getSiblingFile("gone.wav").createSymbolicLink(unreadable, true));
    ASSERT_TRUE(FileDigest(unreadable).isEmpty());
    for (const char* reference : {"00000000000000000000000000000000", ""}) {
        // A new track for each reference, so that one restore cannot influence the next.
        RenderTrack track;
        juce::ValueTree state("State");
        // Builds by hand the part of a saved state that refers to a render: the SnapShot property
        // of a SignerConfig child.
        juce::ValueTree config("SignerConfig");
        config.setProperty("SnapShot", reference, nullptr);
        state.appendChild(config, nullptr);
        track.track.wrapper.RestoreSnapshot(state);
        EXPECT_EQ(track.track.wrapper.GetFreezeState(), FreezeState::kNotFrozen) << "reference \"" << reference << "\"";
        // Asks about the link itself, since an existence check would follow it to its missing
        // target.
        EXPECT_TRUE(unreadable.isSymbolicLink()) << "reference \"" << reference << "\"";
    }
    unreadable.deleteFile();
}

}  // namespace cantelo
