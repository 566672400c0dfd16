/*
 * Checks the controller's track edits: adding, deleting, duplicating, moving, renaming, and
 * changing volume, pan and audio events. Most tests start from a prepared host with some song
 * tracks, make an edit, then walk the undo manager back and forth while comparing track names,
 * track info and the identity of singers or graph nodes. Edits that are refused must leave neither
 * a changed list nor an undo step. Building the fixture's tracks leaves steps of its own, so tests
 * that measure the history clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/document/TempoTrack.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/TrackPostProcessor.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// The track names in list order, which is how the tests below see an insertion, a move or a
// removal.
std::vector<juce::String> Names(AudioController& controller) {
    std::vector<juce::String> names;
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        TrackInfo info;
        controller.GetTrackInfo(i, info);
        names.push_back(info.name);
    }
    return names;
}

// A bad index fails the test without stopping it, and the caller then gets a default TrackInfo.
TrackInfo InfoOf(AudioController& controller, int index) {
    TrackInfo info;
    EXPECT_TRUE(controller.GetTrackInfo(index, info));
    return info;
}

// A prepared engine with the given number of song tracks, named Singer1, Singer2 and so on.
struct EditedHost {
    explicit EditedHost(int songTracks) {
        engine.controller.PrepareToPlay(kBlock, kRate);
        // Kind 0 is a song track, and index -1 appends it at the end.
        for (int i = 0; i < songTracks; ++i) EXPECT_TRUE(engine.controller.AddTrack(0, -1, {}));
    }
    AudioController& Controller() { return engine.controller; }
    juce::UndoManager& Undo() { return engine.controller.GetUndoManager(); }
    Singer* SingerOf(int index) { return Controller().GetSingerProcessor(index)->GetSinger(); }
    HostEngine engine;
};

}  // namespace

TEST(TrackEdits, UndoingAnAddedTrackAndRedoingItBringsBackTheSameSingerAsItWasAtTheUndo) {
    EditedHost host(0);
    ASSERT_TRUE(host.Controller().AddTrack(0, -1, {}));
    ASSERT_EQ(host.Controller().GetTrackCount(), 1);
    EXPECT_EQ(host.Undo().getUndoDescription(), "Add Track");
    Singer* singer = host.SingerOf(0);
    // The note, volume and pan are changed outside the undo history, so the single undo below
    // takes back the adding of the track. The redo must still bring these later values back.
    singer->GetScore().noteTrack.Add(JapaneseNote(0, 960, kSa), nullptr);
    host.Controller().SetVolume(0, -6.0);
    host.Controller().SetPan(0, 0.5);

    ASSERT_TRUE(host.Undo().undo());
    EXPECT_EQ(host.Controller().GetTrackCount(), 0);
    ASSERT_TRUE(host.Undo().redo());
    ASSERT_EQ(host.Controller().GetTrackCount(), 1);
    const TrackInfo info = InfoOf(host.Controller(), 0);
    EXPECT_EQ(info.name, "Singer1");
    EXPECT_EQ(info.volume, -6.0);
    EXPECT_EQ(info.pan, 0.5);
    // The very same object must return: pointers to the singer held elsewhere stay valid across
    // undo and redo.
    EXPECT_EQ(host.SingerOf(0), singer);
    EXPECT_EQ(singer->GetScore().noteTrack.GetNumEvents(), 1);
    auto* post = dynamic_cast<TrackPostProcessor*>(host.Controller().GetPostNode(0)->getProcessor());
    ASSERT_NE(post, nullptr);
    // The restored values must reach the post node's parameters too, not just the track info.
    // Parameters hold a value normalised to 0..1, so it is converted back to its own range, and
    // the tolerance covers the rounding.
    EXPECT_NEAR(post->GetVolumeParameter()->convertFrom0to1(post->GetVolumeParameter()->getValue()), -6.0f, 1e-4f);
    EXPECT_NEAR(post->GetPanParameter()->convertFrom0to1(post->GetPanParameter()->getValue()), 0.5f, 1e-4f);
}

TEST(TrackEdits, EverySongTrackGetsTheSongEditorFactoryAsItIsMadeOrAgain) {
    EditedHost host(1);
    // Kind 2 is an audio track; it sits at index 1 for the rest of the test.
    ASSERT_TRUE(host.Controller().AddTrack(2, -1, {}));
    EXPECT_FALSE(host.Controller().GetSingerProcessor(0)->hasEditor()) << "no factory yet";
    std::vector<SingerProcessor*> asked;
    host.Controller().SetSongEditorFactory([&asked](SingerProcessor& processor) -> juce::AudioProcessorEditor* {
        asked.push_back(&processor);
        return new juce::GenericAudioProcessorEditor(processor);
    });
    // Setting the factory also reaches processors that exist already.
    EXPECT_TRUE(host.Controller().GetSingerProcessor(0)->hasEditor()) << "a track made before the factory";
    EXPECT_FALSE(host.Controller().GetTrackNode(1)->getProcessor()->hasEditor()) << "audio tracks have none";

    // A new track, a duplicate and a deleted track brought back by undo: each a new processor.
    ASSERT_TRUE(host.Controller().AddTrack(0, -1, {}));
    host.Controller().SetSelected(2, true);
    ASSERT_TRUE(host.Controller().CopySelectedTracks());
    // Deleting and undoing puts song track 0 back at index 0. The list is then song, audio, the
    // new song and its duplicate, which is why the loop visits 0, 2 and 3.
    ASSERT_TRUE(host.Controller().DeleteTrack(0));
    ASSERT_TRUE(host.Undo().undo());
    ASSERT_EQ(host.Controller().GetTrackCount(), 4);
    for (const int song : {0, 2, 3}) {
        SingerProcessor* processor = host.Controller().GetSingerProcessor(song);
        ASSERT_NE(processor, nullptr) << song;
        ASSERT_TRUE(processor->hasEditor()) << song;
        // The caller owns the editor. It is deleted at the end of each round, while its processor
        // still exists, as JUCE demands.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        EXPECT_NE(editor, nullptr) << song;
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), processor) << song;
    }
    // One call for each editor created: asking hasEditor does not run the factory.
    EXPECT_EQ(asked.size(), 3u);
}

// Kind 1 is refused, and so is index 2 in an empty project. Neither refusal uses up a name, since
// the first track that is really added is still Singer1.
TEST(TrackEdits, AddingRefusesKindOneAndNamesSongTracksInOrder) {
    EditedHost host(0);
    EXPECT_FALSE(host.Controller().AddTrack(1, -1, {}));
    EXPECT_FALSE(host.Controller().AddTrack(0, 2, {}));
    EXPECT_EQ(host.Controller().GetTrackCount(), 0);
    EXPECT_FALSE(host.Undo().canUndo());
    host.Controller().AddTrack(0, -1, {});
    // Index 0 inserts in front, so the later name comes first: numbers follow the order of
    // creation, not the position.
    host.Controller().AddTrack(0, 0, {});
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer2", "Singer1"}));
}

TEST(TrackEdits, DuplicatingTheSelectedTrackPutsItsCopyRightAfterIt) {
    EditedHost host(1);
    TrackInfo voiced;
    voiced.name = "Voiced";
    voiced.volume = -3.0;
    host.engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 960, kKu)}, voiced);
    for (int i = 0; i < 3; ++i) host.Controller().AddTrack(0, -1, {});
    host.Controller().SetSelected(1, true);
    ASSERT_TRUE(host.Controller().CopySelectedTracks());
    EXPECT_EQ(host.Undo().getUndoDescription(), "Duplicate Track");
    ASSERT_EQ(host.Controller().GetTrackCount(), 6);
    const TrackInfo copy = InfoOf(host.Controller(), 2);
    EXPECT_EQ(copy.name, "Voiced_copy");
    EXPECT_EQ(copy.volume, -3.0);
    // The copy takes over name, volume and notes but not the selection, which belongs to one track
    // at a time.
    EXPECT_FALSE(copy.selected);
    Singer* copied = host.SingerOf(2);
    // The copy has a singer of its own, so editing its notes leaves the original alone.
    EXPECT_NE(copied, host.SingerOf(1));
    EXPECT_EQ(copied->GetScore().noteTrack.GetNumEvents(), 2);

    ASSERT_TRUE(host.Undo().undo());
    EXPECT_EQ(Names(host.Controller()),
              (std::vector<juce::String>{"Singer1", "Voiced", "Singer2", "Singer3", "Singer4"}));
    ASSERT_TRUE(host.Undo().redo());
    EXPECT_EQ(InfoOf(host.Controller(), 2).name, "Voiced_copy");
    // Redo puts back the copy made the first time instead of duplicating again.
    EXPECT_EQ(host.SingerOf(2), copied);
}

TEST(TrackEdits, DuplicatingWithNothingSelectedChangesNothing) {
    EditedHost host(2);
    EXPECT_FALSE(host.Controller().CopySelectedTracks());
    EXPECT_EQ(host.Controller().GetTrackCount(), 2);
    host.Controller().SetSelected(1, true);
    host.Controller().SetSelected(1, false);
    EXPECT_FALSE(InfoOf(host.Controller(), 1).selected);
}

TEST(TrackEdits, MovingTheSelectedTrackReordersTheListsAndUndoRestoresThem) {
    EditedHost host(4);
    host.Controller().SetSelected(2, true);
    host.Controller().SetSelected(0, true);  // selection is exclusive: only track 0
    EXPECT_FALSE(InfoOf(host.Controller(), 2).selected);
    const auto node0 = host.Controller().GetTrackNode(0);
    // The target is a gap counted before the track is taken out. Moving track 0 to gap 3 places it
    // before Singer4, so it ends up at index 2.
    ASSERT_TRUE(host.Controller().MoveSelectedTracks(3));
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer2", "Singer3", "Singer1", "Singer4"}));
    // The graph node moves along with its track; it is not rebuilt, neither here nor on undo.
    EXPECT_EQ(host.Controller().GetTrackNode(2), node0);
    ASSERT_TRUE(host.Undo().undo());
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer1", "Singer2", "Singer3", "Singer4"}));
    EXPECT_EQ(host.Controller().GetTrackNode(0), node0);
}

TEST(TrackEdits, ADeletedTrackComesBackSoloedWhileAnotherIsAndCostsItsStateInKib) {
    EditedHost host(3);
    host.Controller().SetSolo(0, true);
    juce::MemoryBlock state;
    // The state is taken while the track still exists, to work out below what its deletion should
    // cost in the history.
    host.Controller().GetTrackNode(1)->getProcessor()->getStateInformation(state);
    Singer* singer = host.SingerOf(1);
    // With the earlier steps gone, the units counted below belong to the deletion alone.
    host.Undo().clearUndoHistory();
    ASSERT_TRUE(host.Controller().DeleteTrack(1));
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer1", "Singer3"}));
    // The size is rounded up to whole KiB with a minimum of 1: 1024 bytes cost 1 unit, 1025 bytes
    // cost 2, and an empty state still costs 1.
    const int units = std::max(1, static_cast<int>((state.getSize() + 1023) / 1024));
    EXPECT_EQ(host.Undo().getNumberOfUnitsTakenUpByStoredCommands(), units);

    ASSERT_TRUE(host.Undo().undo());
    ASSERT_EQ(host.Controller().GetTrackCount(), 3);
    EXPECT_EQ(InfoOf(host.Controller(), 1).name, "Singer2");
    // Track 0 is still soloed. The track comes back as part of the solo, and therefore not
    // bypassed, rather than muted by it.
    EXPECT_EQ(InfoOf(host.Controller(), 1).state, ITrackControl::Solo);
    EXPECT_FALSE(host.Controller().GetTrackNode(1)->isBypassed());
    EXPECT_EQ(host.SingerOf(1), singer);
    ASSERT_TRUE(host.Undo().redo());
    EXPECT_EQ(host.Controller().GetTrackCount(), 2);
}

TEST(TrackEdits, VolumePanAndNameAreStepsOfTheirOwn) {
    EditedHost host(1);
    // Each case has two checks, one for the new value and one for the old, so a value that is
    // neither fails both ways.
    const struct {
        const char* step;
        std::function<void()> edit;
        std::function<bool()> edited;
        std::function<bool()> original;
    } cases[] = {
        {"Change Volume", [&] { host.Controller().SetVolumeToUndoManager(0, 0.0, -12.0); },
         [&] { return InfoOf(host.Controller(), 0).volume == -12.0; },
         [&] { return InfoOf(host.Controller(), 0).volume == 0.0; }},
        {"Change PAN", [&] { host.Controller().SetPanToUndoManager(0, 0.0, -0.25); },
         [&] { return InfoOf(host.Controller(), 0).pan == -0.25; },
         [&] { return InfoOf(host.Controller(), 0).pan == 0.0; }},
        {"Change Track Name", [&] { host.Controller().SetTrackName(0, "Lead"); },
         [&] { return InfoOf(host.Controller(), 0).name == "Lead"; },
         [&] { return InfoOf(host.Controller(), 0).name == "Singer1"; }},
    };
    // Every round ends with an undo, so the next case starts from the original track.
    for (const auto& c : cases) {
        c.edit();
        EXPECT_EQ(host.Undo().getUndoDescription(), c.step);
        EXPECT_TRUE(c.edited()) << c.step;
        ASSERT_TRUE(host.Undo().undo());
        EXPECT_TRUE(c.original()) << c.step;
        ASSERT_TRUE(host.Undo().redo());
        EXPECT_TRUE(c.edited()) << c.step;
        ASSERT_TRUE(host.Undo().undo());
    }
    // Renaming a track that does not exist must not add an action. The count is compared because
    // the steps undone above are still in the history.
    const int before = host.Undo().getNumActionsInCurrentTransaction();
    host.Controller().SetTrackName(5, "Nowhere");
    EXPECT_EQ(host.Undo().getNumActionsInCurrentTransaction(), before);
}

TEST(TrackEdits, ANewProjectAfterOtherWorkIsOneSongAndOneAudioTrackWithAClearTransport) {
    EditedHost host(5);
    host.Controller().SetLoopRange({1.0, 2.0});
    host.Controller().TransportLoop(true, false);
    host.Controller().SetPlayPosition(3.0);
    // The tempo is replaced without an undo step, so nothing but the project reset can bring back
    // 120.
    host.Controller().GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, 90.0), nullptr);
    host.Controller().ClearProject();
    host.Controller().InitializeNewProject();
    // The name counters start afresh: the first song track is Singer1 again although five had been
    // made before.
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer1", "Audio1"}));
    EXPECT_EQ(InfoOf(host.Controller(), 1).type, ITrackControl::AudioTrack);
    EXPECT_FALSE(host.Controller().GetPlayHead().IsLooping());
    // An empty range at 0 means that no loop is set.
    EXPECT_EQ(host.Controller().GetLoopRange(), juce::Range<double>(0.0, 0.0));
    EXPECT_EQ(host.Controller().GetPlayPosition(), 0.0);
    double bpm = 0.0;
    host.Controller().GetTempoTrack().GetTempoAt(0, bpm);
    EXPECT_EQ(bpm, 120.0);
    EXPECT_FALSE(host.Undo().canUndo());
    EXPECT_FALSE(host.Undo().canRedo());
    // Neither call may disturb a new project, whose song track has no voice and no notes.
    host.Controller().RefreshSongLengths();
    host.Controller().ReloadTracksWithoutVoice();
    EXPECT_EQ(host.Controller().GetTrackCount(), 2);
}

TEST(TrackEdits, EveryTrackAndEventEditIsOneNamedStepOfItsOwn) {
    // No such file has to exist: the controller accepts events for a missing file, which keeps the
    // test free of audio data.
    const juce::String missing =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("no-such-event.wav").getFullPathName();
    // Track names and each audio track's event offsets, in order.
    const auto layout = [](AudioController& controller) {
        juce::String text;
        for (int i = 0; i < controller.GetTrackCount(); ++i) {
            TrackInfo info;
            controller.GetTrackInfo(i, info);
            text << info.name << "[";
            AudioEventInfo event;
            // GetEventInfo returns false past the last event, which ends the loop; for a song
            // track, that leaves empty brackets.
            for (int e = 0; controller.GetEventInfo(i, e, event); ++e) text << (e > 0 ? " " : "") << event.offset;
            text << "] ";
        }
        return text.trimEnd();
    };
    // The edits run on the list built below: song tracks at 0 and 1, and an audio track at 2
    // holding two events, at 1 and 2 seconds.
    const struct {
        const char* step;
        std::function<bool(AudioController&)> edit;
    } cases[] = {
        {"Remove Track",
         [](AudioController& c) {
             c.SetSelected(1, true);
             return c.DeleteSelectedTracks();
         }},
        {"Remove Track", [](AudioController& c) { return c.DeleteTrack(2); }},
        {"Add Track", [](AudioController& c) { return c.AddTrack(0, 0, {}); }},
        {"Duplicate Track",
         [](AudioController& c) {
             c.SetSelected(0, true);
             return c.CopySelectedTracks();
         }},
        {"Move Track",
         [](AudioController& c) {
             c.SetSelected(0, true);
             return c.MoveSelectedTracks(3);
         }},
        {"Import Audio File", [&](AudioController& c) { return c.AddEvent(2, missing, 3.0); }},
        {"Delete Audio File", [](AudioController& c) { return c.RemoveEvents(2, {0}); }},
        {"Move Audio File", [](AudioController& c) { return c.MoveEvents(2, {1}, 2, 1.0); }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh host, so its edit cannot lean on what an earlier case left
        // behind.
        EditedHost host(2);
        AudioController& controller = host.Controller();
        ASSERT_TRUE(controller.AddTrack(2, -1, {}));
        for (const double offset : {1.0, 2.0}) ASSERT_TRUE(controller.AddEvent(2, missing, offset));
        // A rename is the last step of the setup because no case here bears its name. If an edit
        // made two steps, a single undo would not lead back to "Change Track Name"; after an
        // import as last step, the import case could not tell.
        controller.SetTrackName(0, "Lead");
        const juce::String before = layout(controller);
        ASSERT_EQ(host.Undo().getUndoDescription(), "Change Track Name");

        ASSERT_TRUE(c.edit(controller)) << c.step;
        EXPECT_EQ(host.Undo().getUndoDescription(), c.step);
        // This catches an edit that reports success and records a step but changes nothing.
        EXPECT_NE(layout(controller), before) << c.step;
        ASSERT_TRUE(host.Undo().undo()) << c.step;
        EXPECT_EQ(layout(controller), before) << c.step;
        EXPECT_EQ(host.Undo().getUndoDescription(), "Change Track Name") << c.step;
    }
}

// Existing tracks are addressed by 0 to count - 1, insertions by 0 to count. For an insertion -1
// means append, so the first refused index below zero is -2, while deleting already refuses -1.
TEST(TrackEdits, TrackIndicesAreTakenUpToTheLastTrackAndAddsUpToTheEnd) {
    EditedHost host(3);
    // Building the three tracks left steps, and canUndo below must speak for the refused calls
    // alone.
    host.Undo().clearUndoHistory();
    // One past the last track, and one before the first: nothing happens and no step is left.
    EXPECT_FALSE(host.Controller().DeleteTrack(3));
    EXPECT_FALSE(host.Controller().DeleteTrack(-1));
    EXPECT_FALSE(host.Controller().AddTrack(0, 4, {}));
    EXPECT_FALSE(host.Controller().AddTrack(0, -2, {}));
    host.Controller().SetTrackName(3, "Nowhere");
    EXPECT_FALSE(host.Undo().canUndo());
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer1", "Singer2", "Singer3"}));

    // The last track, and a track added at the end.
    host.Controller().SetTrackName(2, "Last");
    // Index 3 equals the track count and is still valid here, though DeleteTrack refused it above.
    // The new name is Singer4 because the counter ignores that Singer3 has been renamed.
    ASSERT_TRUE(host.Controller().AddTrack(0, 3, {}));
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer1", "Singer2", "Last", "Singer4"}));
    ASSERT_TRUE(host.Controller().DeleteTrack(3));
    EXPECT_EQ(Names(host.Controller()), (std::vector<juce::String>{"Singer1", "Singer2", "Last"}));
}

}  // namespace cantelo
