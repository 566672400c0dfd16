/*
 * Saves projects to value trees and loads them into new engines, checking what survives, what is
 * skipped and what is reported. The helpers take a saved tree apart and rebuild it: a song track's
 * state sits as bytes in its PluginData property, which can be decoded, altered and stored again
 * to make tracks with other voices or damaged data. Further tests cover the layouts those bytes
 * may have, the copying of temporary recordings into the project folder, and the choice of the
 * track that supplies the tempo marks. Audio paths are resolved against the project folder given
 * at save and load.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/processor/tests/TestCatalogue.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

juce::File ProjectFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("host-project");
    // Creates missing parents too, so the project folder exists as well. Repeated calls do no harm
    // to what is already there.
    folder.getChildFile("Audio").createDirectory();
    return folder;
}

juce::File TakeFile() {
    const juce::File file = ProjectFolder().getChildFile("Audio/take.wav");
    // Written once and then reused by later tests and runs. The writer lives inside this block, so
    // the file is complete before its path is returned.
    if (!file.existsAsFile()) {
        juce::WavAudioFormat wav;
        juce::AudioBuffer<float> samples(1, 4800);
        samples.clear();
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), kRate, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer(samples, 0, 4800);
    }
    return file;
}

juce::ValueTree Saved(AudioController& controller) {
    juce::ValueTree root("NWSolution");
    // The folder passed here is what makes the saved paths relative: a file inside it is stored as
    // Audio/take.wav.
    controller.GetStateInformation(root, ProjectFolder().getFullPathName());
    return root;
}

// The tree without the song tracks' stored bytes, which carry their own versions.
juce::String WithoutPluginData(juce::ValueTree root) {
    // Passing a ValueTree by value copies only the handle. Without a deep copy, the loop below
    // would strip PluginData from the caller's tree.
    root = root.createCopy();
    for (auto track : root.getChildWithName("Tracks")) track.removeProperty("PluginData", nullptr);
    return root.toXmlString();
}

// A stored song track with another voice in its bytes.
juce::ValueTree WithStoredVoice(juce::ValueTree track, const juce::ValueTree& voice) {
    track = track.createCopy();
    juce::ValueTree state = AudioController::DecodePluginData(*track["PluginData"].getBinaryData());
    state.removeChild(state.getChildWithName("VoiceInformation"), nullptr);
    // A tree node can have only one parent, so a copy of the voice goes in and the caller can use
    // the same voice for several tracks.
    state.appendChild(voice.createCopy(), nullptr);
    juce::MemoryBlock bytes;
    {
        // The inner scope ends the stream before the block is stored; until then the block may be
        // larger than the bytes written to it.
        juce::MemoryOutputStream out(bytes, false);
        state.writeToStream(out);
    }
    track.setProperty("PluginData", bytes, nullptr);
    return track;
}

// A project of the given stored tracks.
juce::ValueTree ProjectOf(const std::vector<juce::ValueTree>& tracks) {
    juce::ValueTree root("NWSolution");
    juce::ValueTree list("Tracks");
    // Copies, because the same stored tracks appear in several projects and a node that already
    // has a parent cannot be appended to another.
    for (const auto& track : tracks) list.appendChild(track.createCopy(), nullptr);
    root.appendChild(list, nullptr);
    return root;
}

}  // namespace

TEST(ProjectState, AWrittenProjectLoadsIntoANewEngineAndWritesTheSame) {
    HostEngine source;
    AudioController& controller = source.controller;
    controller.PrepareToPlay(kBlock, kRate);
    source.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)});
    controller.SetTrackName(0, "Lead");
    controller.SetVolume(0, -3.0);
    controller.SetPan(0, 0.25);
    // Type 2 is an audio track. It becomes child 1 of the saved Tracks list, and the take added to
    // it is that child's first event.
    controller.AddTrack(2, -1, {});
    controller.AddEvent(1, TakeFile().getFullPathName(), 1.5);
    controller.SetMute(1, true);
    controller.SetLoopRange({1.0, 2.5});
    controller.TransportLoop(true, false);
    controller.SetPlayPosition(3.0);
    controller.SetMetronome(false, false);
    const juce::ValueTree saved = Saved(controller);
    const juce::ValueTree event = saved.getChildWithName("Tracks").getChild(1).getChild(0);
    EXPECT_EQ(event["Path"].toString(), "Audio/take.wav");

    HostEngine target;
    target.controller.PrepareToPlay(kBlock, kRate);
    // Set to the opposite of the saved value, so the metronome being off after the load can only
    // come from the project.
    target.controller.SetMetronome(true, false);
    target.controller.LoadStateInformation(saved, -1, ProjectFolder().getFullPathName());
    ASSERT_EQ(target.controller.GetTrackCount(), 2);
    EXPECT_EQ(target.controller.GetSingerProcessor(0)->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
    AudioEventInfo info;
    ASSERT_TRUE(target.controller.GetEventInfo(1, 0, info));
    EXPECT_EQ(info.path, TakeFile().getFullPathName());
    EXPECT_FALSE(target.controller.IsMetronomeOn());
    // Saving the loaded project again compares names, levels, loop, position and events in one
    // step. The song bytes are left out of it, which is why the notes are counted separately
    // above.
    EXPECT_EQ(WithoutPluginData(Saved(target.controller)), WithoutPluginData(saved));
}

TEST(ProjectState, LoadingTakesWhatItCanAndSkipsTheRest) {
    const auto project = [](const juce::String& xml) { return juce::ValueTree::fromXml(xml); };
    // In the first case the loop runs from 10.0 to 5.0: the range collapses to 10.0 at both ends,
    // and looping stays off although the file asks for it. In the last, only the tracks of type 0
    // and 2 load, so C moves from the fifth child to index 1.
    const struct {
        const char* what;
        const char* xml;
        juce::Range<double> loop;
        bool looping;
        double position;
        bool metronome;
        int tracks;
    } cases[] = {
        {"a loop end below its start",
         R"(<NWSolution><PlayControl Loop="1" LoopStart="10.0" LoopEnd="5.0" PlayPosition="2.0" Metronome="1"/></NWSolution>)",
         {10.0, 10.0},
         false,
         2.0,
         true,
         0},
        {"no transport: the metronome as it was", R"(<NWSolution/>)", {0.0, 0.0}, false, 0.0, true, 0},
        {"tracks of unknown kinds and other children skipped",
         R"(<NWSolution><Tracks><Track Type="0" Name="A"/><Other/><Track Type="1"/><Track Name="B"/><Track Type="2" Name="C"><AudioEvent Path="Audio\take.wav" Offset="0.5"/><AudioEvent Path="x"/></Track></Tracks></NWSolution>)",
         {0.0, 0.0},
         false,
         0.0,
         true,
         2},
    };
    // Makes sure the take exists when this test runs alone, since the last case refers to it by
    // path.
    TakeFile();
    for (const auto& c : cases) {
        HostEngine engine;
        engine.controller.PrepareToPlay(kBlock, kRate);
        // Switched on before the load so that the case without a PlayControl child can show that a
        // missing setting leaves the metronome alone.
        engine.controller.SetMetronome(true, false);
        juce::ValueTree tree = project(c.xml);
        // XML gives strings: the values a project file holds are typed.
        auto play = tree.getChildWithName("PlayControl");
        if (play.isValid()) {
            play.setProperty("Loop", static_cast<bool>(play["Loop"]), nullptr);
            for (const char* key : {"LoopStart", "LoopEnd", "PlayPosition"})
                play.setProperty(key, static_cast<double>(play[key]), nullptr);
            play.setProperty("Metronome", static_cast<bool>(play["Metronome"]), nullptr);
        }
        for (auto track : tree.getChildWithName("Tracks")) {
            // A missing Type has to stay missing. Converting it anyway would give 0, and track B
            // would then load as a song track instead of being skipped.
            if (track.hasProperty("Type")) track.setProperty("Type", static_cast<int>(track["Type"]), nullptr);
            for (auto event : track)
                if (event.hasProperty("Offset"))
                    event.setProperty("Offset", static_cast<double>(event["Offset"]), nullptr);
        }
        engine.controller.LoadStateInformation(tree, -1, ProjectFolder().getFullPathName());
        EXPECT_EQ(engine.controller.GetLoopRange(), c.loop) << c.what;
        EXPECT_EQ(engine.controller.GetPlayHead().IsLooping(), c.looping) << c.what;
        EXPECT_EQ(engine.controller.GetPlayPosition(), c.position) << c.what;
        EXPECT_EQ(engine.controller.IsMetronomeOn(), c.metronome) << c.what;
        ASSERT_EQ(engine.controller.GetTrackCount(), c.tracks) << c.what;
        if (c.tracks == 2) {
            TrackInfo info;
            engine.controller.GetTrackInfo(1, info);
            EXPECT_EQ(info.name, "C");
            AudioEventInfo event;
            ASSERT_TRUE(engine.controller.GetEventInfo(1, 0, event));
            // The path was written with a backslash and still resolves to the take in the Audio
            // folder.
            EXPECT_EQ(event.path, TakeFile().getFullPathName());
            EXPECT_FALSE(engine.controller.GetEventInfo(1, 1, event));
        }
    }
}

TEST(ProjectState, PluginDataIsReadPlainOrInThePresetLayoutWithItsOffsetsChecked) {
    juce::ValueTree state("StateInformation");
    state.setProperty("VersionOfAppFileSaved", "1.19.2.0", nullptr);
    juce::MemoryBlock plain;
    {
        juce::MemoryOutputStream out(plain, false);
        state.writeToStream(out);
    }
    // Builds the preset layout: 4 bytes of tag, 36 filler bytes, the list offset as 8 bytes at
    // position 40, the state from position 48, then the list tag.
    const auto preset = [&](juce::int64 listOffset) {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.write("VST3", 4);
        for (int i = 4; i < 40; ++i) out.writeByte('0');
        out.writeInt64(listOffset);
        out.write(plain.getData(), plain.getSize());
        out.write("List", 4);
        // The stream is still alive at the return, so the flush is what trims the block to the
        // bytes written.
        out.flush();
        return block;
    };
    // The state ends where the list begins, so this is the one offset that fits the block.
    const juce::int64 end = 48 + static_cast<juce::int64>(plain.getSize());
    EXPECT_TRUE(AudioController::DecodePluginData(plain).isEquivalentTo(state));
    EXPECT_TRUE(AudioController::DecodePluginData(preset(end)).isEquivalentTo(state));
    // Offsets 0 and 47 lie before the state's start at 48, end + 100 lies past the block, which
    // stops at end + 4, and -1 is negative.
    for (const juce::int64 damaged : {juce::int64{0}, juce::int64{47}, end + 100, juce::int64{-1}})
        EXPECT_FALSE(AudioController::DecodePluginData(preset(damaged)).isValid()) << damaged;
    // Carries the preset tag but is only 7 bytes long, so there is no offset to read at position
    // 40.
    EXPECT_FALSE(AudioController::DecodePluginData(juce::MemoryBlock("VST3abc", 7)).isValid());
}

TEST(ProjectState, AFileOfTheTemporaryFolderIsCopiedIntoTheProjectOnceAndAFailedCopyFailsTheSave) {
    const juce::File recorded = AudioController::TemporaryFolder().getChildFile("Recordings").getChildFile("take.wav");
    recorded.getParentDirectory().createDirectory();
    TakeFile().copyFileTo(recorded);
    const juce::File project = ProjectFolder().getChildFile("WithRecording");
    // Copies left by an earlier run would push the number in the new name up, and the test expects
    // exactly take(2).
    project.deleteRecursively();
    project.createDirectory();
    project.getChildFile("Recordings").createDirectory();
    // Another file already has the recording's name. The copy must step aside to take(2).wav and
    // leave these contents untouched.
    project.getChildFile("Recordings/take.wav").replaceWithText("an older take");

    HostEngine engine;
    engine.controller.PrepareToPlay(kBlock, kRate);
    engine.controller.AddTrack(2, -1, recorded.getFullPathName());
    // The second save has to give the same path again; a fresh copy on each save would leave a
    // take(3).wav behind.
    for (int save = 0; save < 2; ++save) {
        juce::ValueTree root("NWSolution");
        ASSERT_TRUE(engine.controller.GetStateInformation(root, project.getFullPathName()));
        const juce::ValueTree event = root.getChildWithName("Tracks").getChild(0).getChild(0);
        EXPECT_EQ(event["Path"].toString(), "Recordings/take(2).wav") << save;
    }
    EXPECT_TRUE(project.getChildFile("Recordings/take(2).wav").existsAsFile());
    EXPECT_FALSE(project.getChildFile("Recordings/take(3).wav").exists());
    EXPECT_EQ(project.getChildFile("Recordings/take.wav").loadFileAsString(), "an older take");

    // A project folder that cannot hold the copy: the save fails and writes nothing.
    const juce::File blocked = ProjectFolder().getChildFile("Blocked");
    blocked.deleteRecursively();
    // A plain file at the folder's path prevents any folder from being created there, so the
    // recording cannot be copied.
    blocked.replaceWithText("a file where the folder should be");
    juce::ValueTree root("NWSolution");
    EXPECT_FALSE(engine.controller.GetStateInformation(root, blocked.getFullPathName()));
    // The tree stays empty on failure, so a caller is not left with a half-written project.
    EXPECT_EQ(root.getNumChildren(), 0);
    recorded.getParentDirectory().deleteRecursively();
}

TEST(ProjectState, TheChosenMarkTrackGivesTheMarksAndEveryOtherSongTrackLoadsWithoutItsOwn) {
    // Track "Plain" stored at one tempo, track "Slower" with a second tempo mark.
    HostEngine source;
    source.controller.PrepareToPlay(kBlock, kRate);
    source.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)});
    source.AddStandInSongTrack({JapaneseNote(0, 960, kKu)});
    source.controller.SetTrackName(0, "Plain");
    source.controller.SetTrackName(1, "Slower");
    // Taken before the second tempo mark is added below, so these bytes hold a single tempo.
    const juce::ValueTree plain = Saved(source.controller).getChildWithName("Tracks").getChild(0).createCopy();
    ASSERT_TRUE(
        source.controller.GetSingerProcessor(1)->GetSinger()->AddMarks({TempoTrack::MakeEvent(1920, 90.0)}, false));
    const juce::ValueTree slower = Saved(source.controller).getChildWithName("Tracks").getChild(1).createCopy();
    juce::ValueTree audio("Track");
    audio.setProperty("Type", 2, nullptr);

    // The mark track is an index into the whole list, audio track included. With plain, audio,
    // slower, index 2 picks Slower and gives 2 marks, index 0 picks Plain and gives 1. With -1 the
    // last song track decides.
    const struct {
        std::vector<juce::ValueTree> tracks;
        int markTrack;
        int tempoMarks;
    } cases[] = {
        {{plain, audio, slower}, 2, 2},  {{plain, audio, slower}, 0, 1},  {{slower, audio, plain}, 2, 1},
        {{slower, audio, plain}, 0, 2},  {{plain, audio, slower}, -1, 2},  // each in turn: the last one's stand
        {{slower, audio, plain}, -1, 1},
    };
    for (const auto& c : cases) {
        HostEngine target;
        target.controller.PrepareToPlay(kBlock, kRate);
        target.controller.LoadStateInformation(ProjectOf(c.tracks), c.markTrack, {});
        ASSERT_EQ(target.controller.GetTrackCount(), 3);
        EXPECT_EQ(target.controller.GetTempoTrack().GetNumEvents(), c.tempoMarks) << c.markTrack;
        // Song tracks stand at 0 and 2 around the audio track. Their order changes between cases,
        // so the expected note count is chosen by name: 2 for Plain, 1 for Slower.
        for (const int i : {0, 2}) {
            TrackInfo info;
            target.controller.GetTrackInfo(i, info);
            EXPECT_EQ(target.controller.GetSingerProcessor(i)->GetSinger()->GetScore().noteTrack.GetNumEvents(),
                      info.name == "Plain" ? 2 : 1)
                << c.markTrack << " " << i;
        }
    }
}

TEST(ProjectState, TracksWhoseVoicesAreNotInstalledOrWhoseDataIsDamagedAreNamedInOneMessageEach) {
    const juce::ValueTree installed = MakeVoice("Installed");
    HostEngine source;
    source.controller.PrepareToPlay(kBlock, kRate);
    source.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    const juce::ValueTree stored = Saved(source.controller).getChildWithName("Tracks").getChild(0);
    // Sets the name on the node it is given, not on a copy, so each caller passes a tree of its
    // own; otherwise the stored track would be renamed.
    const auto named = [](juce::ValueTree track, const juce::String& name) {
        track.setProperty("Name", name, nullptr);
        return track;
    };
    juce::ValueTree damaged = named(stored.createCopy(), "Broken");
    damaged.setProperty("PluginData", juce::MemoryBlock("not a stored track", 18), nullptr);
    // A song too long for a track is refused by it: the track is named with the damaged ones.
    juce::ValueTree tooLong = named(WithStoredVoice(stored, MakeVoice("GoneC")), "Long");
    {
        juce::MemoryOutputStream out;
        // This track's voice, GoneC, is not installed either, yet it is expected in the damaged
        // message alone and not among the substituted ones.
        WithSongTooLongToHold(AudioController::DecodePluginData(*tooLong["PluginData"].getBinaryData()))
            .writeToStream(out);
        tooLong.setProperty("PluginData", out.getMemoryBlock(), nullptr);
    }
    // The tracks load as First, Broken, Second, Third and Long at indices 0 to 4, which the checks
    // below rely on.
    const juce::ValueTree project = ProjectOf({named(WithStoredVoice(stored, MakeVoice("GoneA")), "First"), damaged,
                                               named(WithStoredVoice(stored, installed), "Second"),
                                               named(WithStoredVoice(stored, MakeVoice("GoneB")), "Third"), tooLong});

    // Runs once without a chosen mark track and once with Third, whose voice is missing. The order
    // in the messages must be the same both times.
    for (const int markTrack : {-1, 3}) {
        HostEngine target;
        target.catalogue = CatalogueOf({installed});
        target.controller.PrepareToPlay(kBlock, kRate);
        // Each call adds one entry, so comparing with a vector of one string also proves that each
        // message came once and not once per track.
        std::vector<juce::String> substituted, broken;
        target.controller.onVoicesSubstituted = [&](const juce::String& tracks) { substituted.push_back(tracks); };
        target.controller.onTracksDamaged = [&](const juce::String& tracks) { broken.push_back(tracks); };
        target.controller.LoadStateInformation(project, markTrack, {});
        ASSERT_EQ(target.controller.GetTrackCount(), 5);
        EXPECT_EQ(substituted, std::vector<juce::String>{"\"First\"\n\"Third\"\n"}) << markTrack;
        EXPECT_EQ(broken, std::vector<juce::String>{"\"Broken\"\n\"Long\"\n"}) << markTrack;
        // A refused song leaves its track in place but empty, so the count stays 5 and later
        // indices do not shift.
        EXPECT_EQ(target.controller.GetSingerProcessor(4)->GetSinger()->GetScore().noteTrack.GetNumEvents(), 0);
        TrackInfo info;
        target.controller.GetTrackInfo(1, info);
        EXPECT_EQ(info.name, "Broken");
        EXPECT_EQ(target.controller.GetSingerProcessor(1)->GetSinger()->GetScore().noteTrack.GetNumEvents(), 0);
        // Substituting a voice keeps the song: Third still has its one note.
        EXPECT_EQ(target.controller.GetSingerProcessor(3)->GetSinger()->GetScore().noteTrack.GetNumEvents(), 1);
    }
}

}  // namespace cantelo
