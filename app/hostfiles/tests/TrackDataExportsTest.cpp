/*
 * Writes a small project out as MIDI, QSP, QSPT, stored track data and MusicXML, and checks the
 * files by parsing them again, comparing bytes or looking for a known element. ExportProject
 * supplies the tracks and a fresh folder, so tests that use it can count the files left in that
 * folder. The track order matters throughout: index 0 is the song track Lead, 1 is the audio track
 * and 2 is the song track Choir. The last test turns to exports that must fail and checks what
 * they leave on disk.
 */
#include <gtest/gtest.h>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostfiles/TrackDataExports.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// The folder is deleted with its contents before it is made again, so files from an earlier test
// cannot upset a later count. Two projects alive at once would share it, and the second would
// empty it under the first.
juce::File ExportsFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("data-exports");
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// A song track, an audio track and a second song track.
struct ExportProject {
    ExportProject() {
        engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 480, kKu)}, {"Lead"});
        // The audio path lies inside the export folder, which is what lets the QSP test expect the
        // relative path "Audio/take.wav".
        engine.controller.AddTrack(ITrackControl::AudioTrack, -1, folder.getChildFile("Audio/take.wav").getFullPathName());
        engine.AddStandInSongTrack({JapaneseNote(480, 480, kRa)}, {"Choir"});
    }
    HostEngine engine;
    juce::File folder = ExportsFolder();
};

}  // namespace

TEST(TrackDataExports, TargetsGetTheirExtensionsByEachFormatsRule) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    struct Case {
        juce::File (*rule)(const juce::File&);
        const char* chosen;
        const char* expected;
    };
    // The rules differ in how they treat case. MIDI and MusicXML keep a known extension in
    // capitals, while QSP compares exactly, so "song.QSP" becomes "song.QSP.qsp". A foreign
    // extension is kept and the new one added after it: "song.txt" gives "song.txt.midi", not
    // "song.midi".
    for (const Case c : {Case{MidiTargetFor, "song.MID", "song.MID"}, Case{MidiTargetFor, "song.midi", "song.midi"},
                         Case{MidiTargetFor, "song.txt", "song.txt.midi"}, Case{QspTargetFor, "song.qsp", "song.qsp"},
                         Case{QspTargetFor, "song.QSP", "song.QSP.qsp"}, Case{QspTargetFor, "song", "song.qsp"},
                         Case{MusicXmlTargetFor, "song.MUSICXML", "song.MUSICXML"},
                         Case{MusicXmlTargetFor, "song.xml", "song.xml"},
                         Case{MusicXmlTargetFor, "song.txt", "song.txt.xml"}})
        EXPECT_EQ(c.rule(folder.getChildFile(c.chosen)), folder.getChildFile(c.expected)) << c.chosen;
}

TEST(TrackDataExports, MidiIsTypeOneAtNineHundredSixtyTicksWithOneTrackPerSongTrack) {
    ExportProject project;
    const juce::File target = project.folder.getChildFile("song.midi");
    ASSERT_TRUE(WriteMidiExport(project.engine.controller, target));
    juce::MidiFile read;
    int type = 0;
    auto stream = target.createInputStream();
    ASSERT_TRUE(read.readFrom(*stream, true, &type));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(read.getTimeFormat(), 960);
    ASSERT_EQ(read.getNumTracks(), 2);
    // Collects the start of each sounding note. The times are still file ticks, because the
    // sequence is never converted to seconds, so they compare directly with the note positions in
    // ExportProject.
    const auto noteOns = [](const juce::MidiMessageSequence* sequence) {
        std::vector<int> notes;
        for (const auto* held : *sequence)
            if (held->message.isNoteOn()) notes.push_back(static_cast<int>(held->message.getTimeStamp()));
        return notes;
    };
    // The audio track gets no MIDI track, so the file's track 1 is the project's track 2.
    EXPECT_EQ(noteOns(read.getTrack(0)), (std::vector<int>{0, 960}));
    EXPECT_EQ(noteOns(read.getTrack(1)), (std::vector<int>{480}));
}

TEST(TrackDataExports, ProjectTrackAndStoredTrackFilesReadBack) {
    ExportProject project;
    AudioController& controller = project.engine.controller;

    const juce::File qsp = project.folder.getChildFile("song.qsp");
    ASSERT_TRUE(WriteQspExport(controller, qsp));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(qsp.loadFileAsData(bytes));
    nwsynthesisdata::NWSynthesisDataManager read;
    // These calls return an error code, with 0 for success.
    ASSERT_EQ(read.LoadXml(bytes.getData(), bytes.getSize()), 0u);
    ASSERT_EQ(read.GetSize(), 3u);
    EXPECT_EQ(read.GetType(0), nwsynthesisdata::kTrackKindSinger);
    EXPECT_EQ(read.GetType(1), nwsynthesisdata::kTrackKindAudio);
    EXPECT_EQ(read.GetType(2), nwsynthesisdata::kTrackKindSinger);
    std::vector<nwsynthesisdata::NWAudioEvent> events;
    ASSERT_EQ(read.GetNotes(1, events), 0u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].path, "Audio/take.wav");

    const juce::File qspt = project.folder.getChildFile("choir.qspt");
    // The index counts all the project's tracks, audio included, so Choir is 2. The file then
    // holds that track alone, at index 0.
    ASSERT_TRUE(WriteQsptExport(controller, 2, qspt));
    juce::MemoryBlock trackBytes;
    ASSERT_TRUE(qspt.loadFileAsData(trackBytes));
    nwsynthesisdata::NWSynthesisDataManager track;
    ASSERT_EQ(track.LoadXml(trackBytes.getData(), trackBytes.getSize()), 0u);
    ASSERT_EQ(track.GetSize(), 1u);
    EXPECT_EQ(track.GetType(0), nwsynthesisdata::kTrackKindSinger);
    nwsynthesisdata::NWTrackInfo info;
    ASSERT_EQ(track.GetTrackInfo(0, info), 0u);
    EXPECT_EQ(info.name, "Choir");


    const juce::File stored = project.folder.getChildFile("lead.nwsprj");
    juce::MemoryBlock expected;
    // The singer's state is taken before the export and must equal the stored file byte for byte.
    controller.GetSingerProcessor(0)->getStateInformation(expected);
    ASSERT_TRUE(WriteTrackDataExport(controller, 0, stored));
    juce::MemoryBlock storedBytes;
    ASSERT_TRUE(stored.loadFileAsData(storedBytes));
    EXPECT_EQ(storedBytes, expected);

    const juce::File xml = project.folder.getChildFile("lead.xml");
    ASSERT_TRUE(WriteMusicXmlExport(controller, 0, xml));
    EXPECT_TRUE(xml.loadFileAsString().contains("score-partwise"));
}

TEST(TrackDataExports, AFailedExportKeepsTheTargetAndLeavesNoTemporaryFile) {
    ExportProject project;
    AudioController& controller = project.engine.controller;
    const juce::File target = project.folder.getChildFile("kept.nwsprj");
    ASSERT_TRUE(target.replaceWithText("earlier export"));
    EXPECT_FALSE(WriteTrackDataExport(controller, 1, target));  // an audio track has no stored song
    // The project has only tracks 0 to 2, so index 7 names no track.
    EXPECT_FALSE(WriteQsptExport(controller, 7, target));
    EXPECT_FALSE(WriteMusicXmlExport(controller, 1, target));
    EXPECT_EQ(target.loadFileAsString(), "earlier export");
    // The parent of this target is the regular file kept.nwsprj, so nothing can be created beneath
    // it.
    EXPECT_FALSE(WriteMidiExport(controller, project.folder.getChildFile("kept.nwsprj/song.midi")));
    // The single file is kept.nwsprj itself. A temporary file left in the folder by a failed
    // export would raise the count.
    EXPECT_EQ(project.folder.findChildFiles(juce::File::findFiles, false).size(), 1);
}

}  // namespace cantelo
