/*
 * Checks the files a singer track writes: SaveQSP for projects and templates, ExportMidiFile for
 * MIDI. Each successful save is read back through the matching preview function, and the
 * round-trip tests also load it into a second track and compare notes. Failed saves must leave the
 * disk as it was. ExportingSinger supplies a track with a voice and a folder of its own, which
 * lasts as long as the object does.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A track on the stand-in engine with a voice, and a folder for its files.
struct ExportingSinger {
    explicit ExportingSinger(const juce::String& voiceName)
        : singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {
        static_cast<FakeSingerEngine&>(singer.GetEngine()).score = &singer.GetScore();
        UseStandInVoices();
        EXPECT_TRUE(singer.SetVoice(MakeVoice(voiceName)));
        // The folder must exist before a test saves into it, because SaveQSP and ExportMidiFile
        // fail when the parent folder is missing.
        folder.createDirectory();
    }
    // Removes the folder with everything in it, so files have to be read while their
    // ExportingSinger is still alive.
    ~ExportingSinger() { folder.deleteRecursively(); }
    // The notes include rests: the first starts at 480, and the second ends at 960 + 720 = 1680
    // while the third starts at 1920. A round trip that closed such gaps would change the clocks
    // in Notes.
    void AddSong() {
        EXPECT_TRUE(singer.GetScore().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));
        EXPECT_TRUE(singer.GetScore().noteTrack.Add(JapaneseNote(960, 720, kKu), nullptr));
        EXPECT_TRUE(singer.GetScore().noteTrack.Add(JapaneseNote(1920, 240, kRa), nullptr));
        EXPECT_TRUE(singer.SyncScoreToEngine());
    }
    juce::String Notes() const {
        juce::StringArray out;
        for (const auto& note : singer.GetScore().noteTrack.tree)
            out.add(note[ScoreIds::Clock].toString() + "+" + note[ScoreIds::Duration].toString() + ":" +
                    note[ScoreIds::Lyric].toString());
        return out.joinIntoString(" ");
    }

    Singer singer;
    // The random name keeps tests that run at the same time, and several objects in one test, out
    // of each other's files.
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("singer-exports-" + juce::String::toHexString(juce::Random().nextInt64()));
};

}  // namespace

TEST(SingerFileExports, ProjectAndTemplateCarryTheSameSingleSingerTrack) {
    ExportingSinger source("QspExportSource");
    source.AddSong();
    for (const bool asTemplate : {false, true}) {
        const juce::File file = source.folder.getChildFile(asTemplate ? "song.qspt" : "song.qsp");
        ASSERT_TRUE(source.singer.SaveQSP(file, asTemplate)) << asTemplate;
        const ImportPreviewData preview = GetImportPreviewData(file.getFullPathName(), ImportPreviewData::kQspXml);
        ASSERT_EQ(preview.status, ImportPreviewData::kUsable) << asTemplate;
        EXPECT_EQ(preview.manager->GetSize(), 1u) << asTemplate;
        ASSERT_EQ(preview.singerTracks, std::vector<int64_t>{0}) << asTemplate;
        nwsynthesisdata::NWSingerData data;
        ASSERT_EQ(GetImportedSingerData(preview, data), 0) << asTemplate;
        // A new target for each pass, so the template's check cannot succeed on notes left over
        // from the project's load.
        ExportingSinger target("QspExportTarget");
        ASSERT_TRUE(target.singer.LoadQSP(data, false, false, true)) << asTemplate;
        EXPECT_EQ(target.Notes(), source.Notes()) << asTemplate;
    }
    // The two writers differ: the template is a track, the project a project.
    EXPECT_NE(source.folder.getChildFile("song.qsp").loadFileAsString(),
              source.folder.getChildFile("song.qspt").loadFileAsString());
}

// Covers a missing parent folder, a folder given as the target, an empty path and a target that
// cannot be replaced. In each case the call must return false and leave nothing new behind.
TEST(SingerFileExports, AFailedSaveWritesNothingAndKeepsTheOldFile) {
    ExportingSinger source("QspExportFail");
    source.AddSong();
    const juce::File missing = source.folder.getChildFile("missing").getChildFile("song.qsp");
    EXPECT_FALSE(source.singer.SaveQSP(missing, false));
    // The save must not create the missing folder on its way to failing.
    EXPECT_FALSE(missing.getParentDirectory().exists());
    EXPECT_FALSE(source.singer.ExportMidiFile(missing.withFileExtension(".mid")));
    EXPECT_FALSE(source.singer.SaveQSP(source.folder, true));
    EXPECT_FALSE(source.singer.SaveQSP(juce::File(), false));
    EXPECT_FALSE(source.singer.ExportMidiFile(juce::File()));
    // A target that cannot be replaced (a folder in its place) stays as it was.
    const juce::File blocked = source.folder.getChildFile("blocked.mid");
    ASSERT_TRUE(blocked.createDirectory());
    // The file inside makes the blocking folder non-empty and shows afterwards whether its
    // contents were touched.
    ASSERT_TRUE(blocked.getChildFile("inside").replaceWithText("kept"));
    EXPECT_FALSE(source.singer.ExportMidiFile(blocked));
    EXPECT_EQ(blocked.getChildFile("inside").loadFileAsString(), "kept");
    // Only what the test made is in the folder: no temporary file is left behind.
    EXPECT_EQ(source.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(SingerFileExports, AnExistingFileIsReplacedWhole) {
    ExportingSinger source("QspExportReplace");
    source.AddSong();
    const juce::File file = source.folder.getChildFile("old.qsp");
    // A long run of filler: if the save wrote over the start and left a tail of it, the preview
    // below would not come back as usable.
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("x", 100000)));
    ASSERT_TRUE(source.singer.SaveQSP(file, false));
    EXPECT_FALSE(file.loadFileAsString().startsWith("xxx"));
    EXPECT_EQ(GetImportPreviewData(file.getFullPathName(), ImportPreviewData::kQspXml).status,
              ImportPreviewData::kUsable);
}

TEST(SingerFileExports, TheMidiFileIsTypeOneAt960TicksAndLoadsBackAsTheSameSong) {
    ExportingSinger source("MidiExportSource");
    source.AddSong();
    const juce::File file = source.folder.getChildFile("song.mid");
    ASSERT_TRUE(source.singer.ExportMidiFile(file));
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    // Starts at -1, which is no MIDI file type, so a value that was never filled in cannot pass
    // for type 1.
    int type = -1;
    ASSERT_TRUE(midi.readFrom(in, true, &type));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(midi.getTimeFormat(), 960);
    ASSERT_EQ(midi.getNumTracks(), 1);

    const MidiPreview preview = ReadMidiPreview(file);
    ASSERT_EQ(preview.status, MidiPreview::kUsable);
    ExportingSinger target("MidiExportTarget");
    // The single track holds the notes, while tempo and time signatures are passed separately from
    // the preview. At 960 ticks per quarter the file's times equal the score's clocks, so the
    // notes must match without any rescaling.
    ASSERT_TRUE(target.singer.LoadMIDI(preview.file.getTrack(0), preview.tempoEvents, preview.timeSignatureEvents,
                                       preview.file.getTimeFormat(), 40, false, false, 0, false, "", true));
    EXPECT_EQ(target.Notes(), source.Notes());
}

}  // namespace cantelo
