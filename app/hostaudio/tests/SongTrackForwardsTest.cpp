/*
 * Drives the controller's calls that take a track index and checks what reaches the singer, the
 * undo history and the owner. The tests build an engine, prepare playback, add tracks and then
 * compare results read through the controller with those read from the singer itself. Undo
 * descriptions are joined into one string, so an extra step would show up as a second name after a
 * bar. Work that finishes on the message thread, such as a freeze or an owner command, needs
 * messages pumped before it is checked.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// Two quarter notes at the given tempo in 3/4.
juce::String MusicXmlAt(int tempo) {
    // With one division per quarter, a duration of 1 is one quarter note.
    const juce::String note =
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type>"
        "<lyric><syllabic>single</syllabic><text>la</text></lyric></note>";
    return "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"/></part-list>"
           "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
           "<time><beats>3</beats><beat-type>4</beat-type></time></attributes>"
           "<direction><sound tempo=\"" +
           juce::String(tempo) + "\"/></direction>" + note + note + "</measure></part></score-partwise>";
}

// One track of three notes with the file's tempo of 100 beats per minute.
struct MidiSong {
    // Note i has pitch 60 + i and lasts 480 ticks, so the three run from 0 to 480, 480 to 960 and
    // 960 to 1440 without gaps.
    MidiSong() {
        for (int i = 0; i < 3; ++i) {
            track.addEvent(juce::MidiMessage::noteOn(1, 60 + i, 0.8f), i * 480.0);
            track.addEvent(juce::MidiMessage::noteOff(1, 60 + i), i * 480.0 + 480.0);
        }
        // Links each note-on to its note-off, which is how a reader of the sequence finds a note's
        // length.
        track.updateMatchedPairs();
        // The event holds microseconds per quarter note: 60,000,000 / 600,000 = 100 beats per
        // minute.
        tempo.addEvent(juce::MidiMessage::tempoMetaEvent(600000), 0.0);
    }
    // The time signatures stay empty, so a load has to cope with a file that names none.
    juce::MidiMessageSequence track, tempo, timeSignatures;
};

// Needs at least one tempo event, since it reads index 0 unchecked.
double FirstTempo(AudioController& controller) {
    return controller.GetTempoTrack().GetEvent(0)[ScoreIds::Tempo];
}

}  // namespace

TEST(SongTrackForwards, OnlyASongTrackAnswersAndTheRestGiveNothing) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    ASSERT_TRUE(controller.AddTrack(2, -1, {}));
    controller.GetUndoManager().clearUndoHistory();
    nwsynthesisdata::NWSingerData data;
    const MidiSong midi;
    // One index below the range, the added track, which is not a song track, and one past the end.
    for (const int track : {-1, 0, 1}) {
        controller.Freeze(track);
        controller.StopFreezing(track);
        controller.Unfreeze(track);
        EXPECT_FALSE(controller.IsFrozen(track));
        EXPECT_FALSE(controller.IsFreezing(track));
        EXPECT_EQ(controller.GetFrozenSampleCount(track), 0);
        EXPECT_EQ(controller.GetLengthInSamples(track), 0);
        EXPECT_FALSE(controller.GetVoiceInformation(track).isValid());
        EXPECT_FALSE(controller.LoadVoice(track, MakeVoice("Other")));
        EXPECT_TRUE(controller.GetSelectedVoices(track).empty());
        // Starts as true so that the check below proves the call wrote false even though it
        // failed.
        bool substituted = true;
        EXPECT_FALSE(controller.LoadTrackData(track, juce::ValueTree("StateInformation"), false, substituted));
        EXPECT_FALSE(substituted);
        EXPECT_FALSE(
            controller.LoadMIDI(track, &midi.track, midi.tempo, midi.timeSignatures, 480, 40, false, 0, false, ""));
        EXPECT_FALSE(controller.LoadQSP(track, data, false));
        EXPECT_FALSE(controller.LoadMusicXML(track, "song.musicxml", false, false, ""));
        EXPECT_FALSE(controller.LoadUST(track, data, false));
        EXPECT_FALSE(controller.LoadSVP(track, data, false));
    }
    PumpMessagesFor(20);
    // Pumped first, so that a command posted late would be caught too. The refused calls must
    // leave neither a command nor an undo step.
    EXPECT_TRUE(engine.owner.commands.empty());
    EXPECT_TRUE(controller.GetUndoManager().getUndoDescriptions().isEmpty());
}

TEST(SongTrackForwards, AFreezeRunsToItsFileAndUnfreezingDropsItAndTellsTheOwner) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)});
    const int64_t length = controller.GetLengthInSamples(0);
    EXPECT_GT(length, 0);

    controller.Freeze(0);
    // A short render may already be done here, so either state is right.
    EXPECT_TRUE(controller.IsFreezing(0) || controller.IsFrozen(0));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !controller.IsFreezing(0); }));
    EXPECT_TRUE(controller.IsFrozen(0));
    EXPECT_EQ(controller.GetFrozenSampleCount(0), 0);  // counts a render while it runs
    // Holds the path alone, taken while the track is frozen, so the same file can be looked up
    // again after unfreezing.
    const juce::File file(controller.GetSingerProcessor(0)->GetSinger()->GetFreezeFilePath());
    EXPECT_TRUE(file.existsAsFile());

    controller.StopFreezing(0);  // nothing running: the freeze stays
    EXPECT_TRUE(controller.IsFrozen(0));
    controller.Unfreeze(0);
    EXPECT_FALSE(controller.IsFrozen(0));
    EXPECT_FALSE(file.exists());
    // The file is gone at once, but the owner's command comes through the message queue.
    PumpMessagesFor(20);
    EXPECT_EQ(engine.owner.commands, std::vector<int>{AudioController::kTrackUnfrozenCommand});

    // A render held at its start: stopping it leaves the track unfrozen.
    auto& stalled = static_cast<FakeSingerEngine&>(controller.GetSingerProcessor(0)->GetSinger()->GetEngine());
    stalled.holdUntilStopped = true;
    controller.Freeze(0);
    PumpMessagesFor(20);
    EXPECT_TRUE(controller.IsFreezing(0));
    controller.StopFreezing(0);
    // Stopping is a request: the state leaves freezing once the render has ended.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !controller.IsFreezing(0); }));
    EXPECT_FALSE(controller.IsFrozen(0));
}

TEST(SongTrackForwards, AVoiceChangeOfTheSameLanguageIsOneStep) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    juce::UndoManager& undo = controller.GetUndoManager();
    undo.clearUndoHistory();
    Singer* singer = controller.GetSingerProcessor(0)->GetSinger();

    juce::ValueTree voice = controller.GetVoiceInformation(0);
    EXPECT_TRUE(voice.isEquivalentTo(singer->GetVoiceInformation()));
    // Editing the returned tree must not reach the singer, so the tree has to be a copy.
    voice.setProperty("CharacterName", "changed", nullptr);
    EXPECT_NE(singer->GetVoiceInformation()["CharacterName"].toString(), "changed");
    // Kept from before the load and keyed by track id, to show below that the load changes the
    // entry.
    const auto selected = controller.GetSelectedVoices(0);
    ASSERT_EQ(selected.count(singer->GetTrackId()), 1u);

    ASSERT_TRUE(controller.LoadVoice(0, MakeVoice("Second")));
    EXPECT_EQ(undo.getUndoDescriptions().joinIntoString("|"), "Load Voice");
    EXPECT_EQ(controller.GetVoiceInformation(0)["CharacterName"].toString(), "Second");
    EXPECT_NE(controller.GetSelectedVoices(0).at(singer->GetTrackId()), selected.at(singer->GetTrackId()));

    // The tests' language data has Japanese alone: a Korean voice finds no analyser.
    EXPECT_FALSE(controller.LoadVoice(0, MakeVoice("Korean", "ko_KR")));
}

TEST(SongTrackForwards, ScoreLoadsAreOneStepEachAndKeepTheMarksWhenAsked) {
    const juce::TemporaryFile xml(".musicxml");
    ASSERT_TRUE(xml.getFile().replaceWithText(MusicXmlAt(90)));
    const MidiSong midi;
    // Each row pairs a loader with the undo name, note count and tempo it should give. The loaders
    // capture the file and the sequences by reference, so both must outlive the loop.
    const struct {
        const char* step;
        std::function<bool(AudioController&, bool)> load;
        int notes;
        double tempo;
    } cases[] = {
        {"Load MusicXML",
         [&](AudioController& c, bool keep) {
             return c.LoadMusicXML(0, xml.getFile().getFullPathName(), keep, false, "");
         },
         2, 90.0},
        {"Load MIDI",
         [&](AudioController& c, bool keep) {
             return c.LoadMIDI(0, &midi.track, midi.tempo, midi.timeSignatures, 480, 40, keep, 0, false, "la");
         },
         3, 100.0},
    };
    for (const auto& c : cases) {
        for (const bool keepMarks : {false, true}) {
            // A fresh engine for each of the four runs, so the tempo of one load cannot pass for
            // the kept tempo of the next.
            HostEngine engine;
            AudioController& controller = engine.controller;
            controller.PrepareToPlay(kBlock, kRate);
            engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
            controller.GetUndoManager().clearUndoHistory();
            ASSERT_TRUE(c.load(controller, keepMarks)) << c.step;
            EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions().joinIntoString("|"), c.step) << c.step;
            EXPECT_EQ(controller.GetSingerProcessor(0)->GetSinger()->GetScore().noteTrack.GetNumEvents(), c.notes)
                << c.step;
            // 120 is the tempo the engine had before the load. Without keeping marks, the source's
            // own tempo replaces it: 90 from the MusicXML, 100 from the MIDI.
            EXPECT_EQ(FirstTempo(controller), keepMarks ? 120.0 : c.tempo) << c.step << keepMarks;
        }
    }
}

TEST(SongTrackForwards, AStoredTrackLoadsAsOneStepIntoAnother) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu), JapaneseNote(1920, 960, kSa)});
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kKu)});
    juce::MemoryBlock bytes;
    controller.GetSingerProcessor(0)->getStateInformation(bytes);
    // Cleared after both tracks are in place, so that the load is the one step left to list.
    controller.GetUndoManager().clearUndoHistory();
    bool substituted = false;
    ASSERT_TRUE(controller.LoadTrackData(1, SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize()), true,
                                         substituted));
    EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions().joinIntoString("|"), "Load Project");
    // The target had one note and the stored track has three: 3 means the notes were replaced,
    // where adding them would give 4.
    EXPECT_EQ(controller.GetSingerProcessor(1)->GetSinger()->GetScore().noteTrack.GetNumEvents(), 3);
}

TEST(SongTrackForwards, TheSelectedSongTrackAndTheLongestTrack) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    EXPECT_EQ(controller.GetTotalLength(), 0.0);
    EXPECT_EQ(controller.GetSelectedSongTrackNode(), nullptr);

    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)});
    ASSERT_TRUE(controller.AddTrack(2, -1, {}));
    const juce::File file = FreezeFolder().getSiblingFile("host-forwards").getChildFile("second.wav");
    file.getParentDirectory().createDirectory();
    {
        juce::WavAudioFormat wav;
        juce::AudioBuffer<float> silence(1, 48000);
        silence.clear();
        // A file output stream appends to an existing file, so one left by an earlier run has to
        // go first.
        file.deleteFile();
        // The writer owns the stream, and its destruction at the end of this block completes and
        // closes the file before the controller opens it.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), kRate, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer(silence, 0, 48000);
    }
    const double song = controller.GetTrackLength(0);
    EXPECT_GT(song, 1.0);
    EXPECT_EQ(controller.GetTotalLength(), song);
    ASSERT_TRUE(controller.AddEvent(1, file.getFullPathName(), song + 0.5));
    // The clip starts half a second after the song ends and lasts one second, so the total is song
    // + 0.5 + 1.0.
    EXPECT_NEAR(controller.GetTotalLength(), song + 1.5, 1e-3);
    EXPECT_NEAR(controller.GetAudioTrackLength(1), song + 1.5, 1e-3);
    // Index 0 is a song track and index 2 is past the end; both give zero instead of failing.
    EXPECT_EQ(controller.GetAudioTrackLength(0), 0.0);
    EXPECT_EQ(controller.GetAudioTrackLength(2), 0.0);

    EXPECT_EQ(controller.GetSelectedSongTrackNode(), nullptr);
    // Track 1 holds audio, so selecting it still yields no song track.
    controller.SetSelected(1, true);
    EXPECT_EQ(controller.GetSelectedSongTrackNode(), nullptr);
    controller.SetSelected(0, true);
    EXPECT_EQ(controller.GetSelectedSongTrackNode(), controller.GetTrackNode(0));
}

TEST(SongTrackForwards, AProjectsSongTracksAreListedWithTheirScoresOnMarksOfTheirOwn) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)});
    // Gives the shared tempo track a second event, which the extracted score must show as well.
    ASSERT_TRUE(controller.GetSingerProcessor(0)->GetSinger()->AddMarks({TempoTrack::MakeEvent(1920, 90.0)}, false));
    controller.SetTrackName(0, "Lead");
    ASSERT_TRUE(controller.AddTrack(2, -1, {}));
    engine.AddStandInSongTrack({JapaneseNote(0, 480, kKu)});
    controller.SetTrackName(2, "Harmony");
    juce::ValueTree root("NWSolution");
    ASSERT_TRUE(controller.GetStateInformation(root, {}));
    juce::ValueTree tracks = root.getChildWithName("Tracks");
    // A song track without a name, and one whose bytes are damaged.
    juce::ValueTree unnamed = tracks.getChild(0).createCopy();
    // Works on a copy, because a value tree is a shared reference and the removal would otherwise
    // strip the name from the first track.
    unnamed.removeProperty("Name", nullptr);
    tracks.appendChild(unnamed, nullptr);
    juce::ValueTree damaged = tracks.getChild(0).createCopy();
    damaged.setProperty("Name", "Damaged", nullptr);
    // The 22 bytes are the text without its terminating zero.
    damaged.setProperty("PluginData", juce::MemoryBlock("VST3 but nothing after", 22), nullptr);
    tracks.appendChild(damaged, nullptr);

    std::vector<std::unique_ptr<Score>> scores;
    std::vector<int> indices;
    juce::StringArray names;
    AudioController::ExtractSongTracks(root, scores, indices, names);
    // Indices count all the project's tracks: 0 is Lead, 1 the audio track, 2 Harmony, 3 the
    // unnamed copy and 4 the damaged one. The audio and unnamed tracks are left out without
    // renumbering the rest.
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(names, (juce::StringArray{"Lead", "Harmony", "Damaged"}));
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0]->noteTrack.GetNumEvents(), 2);
    EXPECT_EQ(scores[0]->tempoTrack->GetNumEvents(), 2);
    // The score has the same tempo events but its own tempo track, so changing it leaves the open
    // project alone.
    EXPECT_NE(scores[0]->tempoTrack, &controller.GetTempoTrack());
    EXPECT_EQ(scores[1]->noteTrack.GetNumEvents(), 1);
    // Damaged bytes still give an entry, with an empty score, which keeps the three lists the same
    // length.
    EXPECT_EQ(scores[2]->noteTrack.GetNumEvents(), 0);

    juce::ValueTree other("Project");
    // A tree can have only one parent, so the tracks are copied before they go under another root.
    other.appendChild(tracks.createCopy(), nullptr);
    AudioController::ExtractSongTracks(other, scores, indices, names);
    // The vectors still held three entries from the first call: 3 and not 6 shows that they are
    // refilled, and that a root of another type is read too.
    EXPECT_EQ(scores.size(), 3u);
}

}  // namespace cantelo
