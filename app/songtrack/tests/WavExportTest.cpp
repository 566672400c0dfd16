#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// Two notes on the stand-in engine: 60000 samples at 48 kHz.
struct WavExportTrack {
    // The ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // step is recorded and the set-up goes on.
    WavExportTrack() {
        juce::MessageManager::getInstance();
        NoteTrack& notes = track.wrapper.GetScore().noteTrack;
        EXPECT_TRUE(notes.Add(JapaneseNote(480, 480, kSa), nullptr));
        EXPECT_TRUE(notes.Add(JapaneseNote(960, 480, kKu), nullptr));
        EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("WavExport")));
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        EXPECT_TRUE(track.wrapper.SetSampleRate(48000));
        folder.createDirectory();
    }
    // This runs before the members are destroyed, so a test has to have joined its export by then,
    // or the render could still be writing into the folder.
    ~WavExportTrack() { folder.deleteRecursively(); }
    // True means that the export started and is over, not that it succeeded. Callers ask
    // LastWavExportSucceeded for that.
    bool ExportAndWait(const juce::File& target, int code) {
        if (!track.wrapper.SynthesizeToWavFile(target.getFullPathName(), code)) return false;
        track.engine->Join();
        return !track.wrapper.IsExportingWavFile();
    }
    int FilesInFolder() const { return folder.getNumberOfChildFiles(juce::File::findFiles); }

    TestTrack track;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("wav-export-" + juce::String::toHexString(juce::Random().nextInt64()));
};

std::unique_ptr<juce::AudioFormatReader> ReadWav(const juce::File& file) {
    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the true has the stream deleted as well when no reader
    // can be made; the result is then null.
    return std::unique_ptr<juce::AudioFormatReader>(wav.createReaderFor(new juce::FileInputStream(file), true));
}

}  // namespace

TEST(WavExport, EachBitDepthCodeGivesItsFormatAtTheSongsLength) {
    struct Case {
        int code;
        unsigned int bits;
        bool floating;
    };
    // Codes 0, 1 and 2 choose 16-bit, 24-bit and 32-bit float. The last two cases, 7 and -1, show
    // codes outside that range falling back to 16-bit.
    const Case cases[] = {{0, 16, false}, {1, 24, false}, {2, 32, true}, {7, 16, false}, {-1, 16, false}};
    for (const Case& c : cases) {
        WavExportTrack render;
        const juce::File target = render.folder.getChildFile("song.wav");
        ASSERT_TRUE(render.ExportAndWait(target, c.code)) << c.code;
        EXPECT_TRUE(render.track.wrapper.LastWavExportSucceeded()) << c.code;
        const auto reader = ReadWav(target);
        ASSERT_NE(reader, nullptr) << c.code;
        EXPECT_EQ(reader->bitsPerSample, c.bits) << c.code;
        EXPECT_EQ(reader->usesFloatingPointData, c.floating) << c.code;
        EXPECT_EQ(reader->lengthInSamples, 60000) << c.code;
        // Nothing but the target is left beside it.
        EXPECT_EQ(render.FilesInFolder(), 1) << c.code;
    }
}

TEST(WavExport, AnIncompleteRenderLeavesTheOldFileAsItWas) {
    WavExportTrack render;
    const juce::File target = render.folder.getChildFile("kept.wav");
    ASSERT_TRUE(target.replaceWithText("old"));
    render.track.engine->shortBy = 100;
    // The export runs to its end, so this is true although the result is a failure. The old text
    // and the count of one file show that the partial render neither replaced the target nor
    // stayed beside it.
    ASSERT_TRUE(render.ExportAndWait(target, 0));
    EXPECT_FALSE(render.track.wrapper.LastWavExportSucceeded());
    EXPECT_EQ(target.loadFileAsString(), "old");
    EXPECT_EQ(render.FilesInFolder(), 1);
}

TEST(WavExport, ATargetInAMissingFolderIsNotWritten) {
    WavExportTrack render;
    const juce::File target = render.folder.getChildFile("missing").getChildFile("song.wav");
    // The return value is left open: the test fixes the outcome, not whether the failure shows at
    // the start or at the end.
    render.ExportAndWait(target, 0);
    EXPECT_FALSE(render.track.wrapper.LastWavExportSucceeded());
    EXPECT_FALSE(target.exists());
    // An empty path and a path that names a folder are both turned down before an export starts.
    EXPECT_FALSE(render.track.wrapper.SynthesizeToWavFile({}, 0));
    EXPECT_FALSE(render.track.wrapper.SynthesizeToWavFile(render.folder.getFullPathName(), 0));
}

TEST(WavExport, WhileAnExportRunsNothingElseStartsAndPlaybackIsSilent) {
    WavExportTrack render;
    // Holding the render open lets the calls below meet a running export without depending on
    // timing.
    render.track.engine->holdUntilStopped = true;
    const juce::File target = render.folder.getChildFile("held.wav");
    ASSERT_TRUE(render.track.wrapper.SynthesizeToWavFile(target.getFullPathName(), 1));
    EXPECT_TRUE(render.track.wrapper.IsExportingWavFile());
    // Read once the export is under way, so an equal count later shows that neither refused call
    // reached the engine.
    const int renders = render.track.engine->renders;
    // The second export has not started, and says so.
    EXPECT_FALSE(render.track.wrapper.SynthesizeToWavFile(render.folder.getChildFile("other.wav").getFullPathName(), 0));
    // Nor does a freeze, which says so too.
    EXPECT_FALSE(render.track.wrapper.Freeze());
    EXPECT_EQ(render.track.wrapper.GetFreezeState(), FreezeState::kNotFrozen);
    EXPECT_EQ(render.track.engine->renders, renders);
    std::vector<double> out;
    // Starts as true, so the false expected below can only have been written by RenderBlock.
    bool rendered = true;
    EXPECT_EQ(render.track.wrapper.RenderBlock(0, 512, 48000.0, false, out, &rendered), 0);
    EXPECT_FALSE(rendered);
    // Stop has to come before Join, which would otherwise wait for a render that is held until
    // stopped.
    render.track.wrapper.Stop();
    render.track.engine->Join();
    EXPECT_FALSE(render.track.wrapper.IsExportingWavFile());
    EXPECT_FALSE(render.track.wrapper.LastWavExportSucceeded());
    EXPECT_FALSE(target.exists());
    EXPECT_FALSE(render.folder.getChildFile("other.wav").exists());
}

TEST(WavExport, WhileAFreezeRendersNoExportStarts) {
    WavExportTrack render;
    render.track.engine->holdUntilStopped = true;
    ASSERT_TRUE(render.track.wrapper.Freeze());
    const int renders = render.track.engine->renders;
    const juce::File target = render.folder.getChildFile("during-freeze.wav");
    // The reverse of the test above: the freeze has the engine, and the refused export may neither
    // count as running nor raise the render count.
    EXPECT_FALSE(render.track.wrapper.SynthesizeToWavFile(target.getFullPathName(), 0));
    EXPECT_FALSE(render.track.wrapper.IsExportingWavFile());
    EXPECT_EQ(render.track.engine->renders, renders);
    render.track.wrapper.Stop();
    render.track.engine->Join();
    EXPECT_FALSE(target.exists());
}

}  // namespace cantelo
