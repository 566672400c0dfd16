/*
 * Drives a SingerProcessor through its public calls and checks what it renders, which commands it
 * sends, how it saves and loads a track, and when it suspends itself. A PlayingTrack joins a
 * Singer on a FakeSingerEngine to a processor and a play head; a test sets the position, runs a
 * block and compares the samples or the engine's counters. RecordingListener keeps the commands in
 * order, and SuspensionLog hooks both the note tree and the engine to note the suspension at each
 * change. The voice setting in Config and the DefaultSettings instance are shared by the whole
 * process, so tests that set them also put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/processor/SingerProcessor.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/processor/tests/TestPlayHead.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The play head, the processor and the expected samples all count at this rate; a block of 480
// samples is 10 ms of sound.
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

// Built on the first call and kept until the program ends, so the reference stays good for every
// fixture that takes it as its default.
const VoiceCatalogue& TestCatalogue() {
    static const VoiceCatalogue catalogue = CatalogueOf({MakeVoice("Processor")});
    return catalogue;
}

// Keeps repeats and order, so a test can compare the whole list or just look for one command.
struct RecordingListener : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override { ids.push_back(id); }
    std::vector<ProcessorCommandIDs::CommandID> ids;
};

// A track with a voice and two notes on the stand-in engine, adopted by a processor.
struct PlayingTrack {
    // The order matters: the voice and notes are in place before the processor adopts the singer,
    // and the constructor returns only when the voice check is over, so a test does not begin with
    // that message still pending.
    explicit PlayingTrack(const VoiceCatalogue& catalogue = TestCatalogue()) {
        juce::MessageManager::getInstance();  // the voice check's verdict comes as a message
        // A raw pointer, because the processor takes the singer over; ReleaseSinger is the way to
        // get it back, and nothing here deletes it.
        auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
        // The engine has been moved into the singer, so the pointer is fetched back from there.
        // The cast holds because the concrete type was chosen one line above, and the pointer is
        // good only as long as the singer lives.
        engine = static_cast<FakeSingerEngine*>(&singer->GetEngine());
        // The fake engine is given the address of the singer's own score, so it follows later
        // edits without being handed a new one.
        engine->score = &singer->GetScore();
        UseStandInVoices();
        // Added with no undo manager, so undo cannot take these two notes away.
        singer->GetScore().noteTrack.Add(JapaneseNote(0, 960, kSa), nullptr);
        singer->GetScore().noteTrack.Add(JapaneseNote(960, 960, kSa), nullptr);
        EXPECT_TRUE(singer->SetVoice(MakeVoice("Processor")));
        processor = std::make_unique<SingerProcessor>(catalogue, singer, juce::ValueTree(), nullptr, nullptr);
        processor->setPlayHead(&head);
        // No inputs and two outputs, which matches the two-channel buffer that Block passes in.
        processor->setPlayConfigDetails(0, 2, kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
        // Attached after the set-up calls above, so the list holds only commands sent from here
        // on.
        processor->AddCommandListener(&listener);
        EXPECT_TRUE(PumpMessagesUntil([singer] { return !singer->IsVoiceCheckRunning(); }));
    }
    // Uses the processor, so a test must not reset that pointer. A released singer does no harm
    // here, as the engine pointer is not touched.
    ~PlayingTrack() { processor->RemoveCommandListener(&listener); }

    // Runs one block with the play head at the given sample. The buffer is cleared first, so any
    // sound in the returned copy was written by the processor.
    juce::AudioBuffer<float> Block(juce::int64 position, bool playing = true) {
        head.Set(playing, position);
        juce::AudioBuffer<float> buffer(2, kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        return buffer;
    }

    // The head and the listener are declared before the processor, so they are destroyed after it
    // and the pointers it was given stay valid to its end.
    TestPlayHead head{kRate};
    RecordingListener listener;
    FakeSingerEngine* engine = nullptr;
    std::unique_ptr<SingerProcessor> processor;
};

// The factor is exactly 1/32768: an engine sample of 16384 becomes 0.5, and one of 40000 is
// clamped to 1.0. Being a power of two it adds no rounding of its own, which lets the tests
// compare with exact equality.
float Expected(juce::int64 sample) {
    return std::clamp(static_cast<float>(FakeSingerEngine::SampleAt(sample) * 0.000030517578125), -1.0f, 1.0f);
}

}  // namespace

// The positions are the start, the block right after it (480) and a jump to one second (48000), so
// both continuous playback and a seek are covered.
TEST(SingerProcessor, RendersTheSongAtThePlayHeadIntoBothChannels) {
    PlayingTrack track;
    for (const juce::int64 position : {juce::int64{0}, juce::int64{kBlock}, juce::int64{48000}}) {
        const juce::AudioBuffer<float> buffer = track.Block(position);
        for (int i = 0; i < kBlock; ++i) {
            ASSERT_EQ(buffer.getSample(0, i), Expected(position + i)) << position << " " << i;
            ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
        }
        EXPECT_EQ(track.processor->GetLastRenderedSampleCount(), kBlock);
    }
}

// Rendering alone (no host transport): the processor moves the position on itself, by
// what it rendered, so a short block at the song's end stops on the end.
TEST(SingerProcessor, RenderingAloneAdvancesThePositionByWhatWasRendered) {
    const struct {
        const char* what;
        juce::int64 fromEnd;  // the start, counted back from the song's end
        int rendered;
    } cases[] = {
        {"a whole block inside the song", 10 * kBlock, kBlock},
        {"a short block at the end", 100, 100},
    };
    for (const auto& c : cases) {
        PlayingTrack track;
        // Takes away the head that the fixture set; with no host transport, PluginStatus supplies
        // the position.
        track.processor->setPlayHead(nullptr);
        const auto length = static_cast<juce::int64>(track.processor->GetSinger()->GetLengthInSamples());
        // The first case starts 4800 samples before the end, so the song must be longer than that
        // for the start to lie inside it.
        ASSERT_GT(length, 10 * kBlock) << c.what;
        PluginStatus& status = track.processor->GetPluginStatus();
        // The status takes seconds, while the processor reports samples. The check two lines below
        // makes sure the conversion came back to the exact sample, or the later sums would be off
        // by the rounding.
        status.SetPosition(static_cast<double>(length - c.fromEnd) / kRate);
        status.StartEditorPlayback();
        ASSERT_EQ(*status.GetPosition().getTimeInSamples(), length - c.fromEnd) << c.what;

        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        track.processor->processBlock(buffer, midi);
        EXPECT_EQ(track.processor->GetLastRenderedSampleCount(), c.rendered) << c.what;
        const juce::AudioPlayHead::PositionInfo moved = status.GetPosition();
        ASSERT_TRUE(moved.getTimeInSamples().hasValue()) << c.what;
        // From 4800 before the end a whole block leads to 4320 before it; from 100 before the end
        // only 100 samples are rendered and the position lands on the length itself.
        EXPECT_EQ(*moved.getTimeInSamples(), length - c.fromEnd + c.rendered) << c.what;
        // The fallback of -1 cannot equal the expected time, which is positive, so a missing time
        // in seconds fails the test.
        EXPECT_DOUBLE_EQ(moved.getTimeInSeconds().orFallback(-1.0),
                         static_cast<double>(length - c.fromEnd + c.rendered) / kRate)
            << c.what;
        EXPECT_NE(std::find(track.listener.ids.begin(), track.listener.ids.end(), ProcessorCommandIDs::PositionChanged),
                  track.listener.ids.end())
            << c.what;
    }
}

// The parameter takes values from 0 to 1, and 0.5 is tested because it is the border: it already
// counts as bypassed.
TEST(SingerProcessor, BypassAtOneHalfSilencesWithoutRendering) {
    PlayingTrack track;
    track.processor->getBypassParameter()->setValue(0.5f);
    // Counted after the set-up, so renders made while the track was being built do not matter.
    const int before = track.engine->renders;
    const juce::AudioBuffer<float> buffer = track.Block(0);
    EXPECT_EQ(buffer.getMagnitude(0, kBlock), 0.0f);
    EXPECT_EQ(track.engine->renders, before);
    // -1 means that no render took place, which a count of 0 could not tell apart from an empty
    // render.
    EXPECT_EQ(track.processor->GetLastRenderedSampleCount(), -1);
}

// Preview keys sound only while the transport stands still. The engine's render count staying the
// same shows that the sound came from elsewhere in the processor.
TEST(SingerProcessor, AStoppedTransportPlaysThePreviewKeysAndNeverTheEngine) {
    PlayingTrack track;
    const int before = track.engine->renders;
    track.processor->GetKeyboardState().noteOn(1, 69, 1.0f);
    juce::AudioBuffer<float> buffer = track.Block(0, false);
    EXPECT_GT(buffer.getMagnitude(0, kBlock), 0.1f);
    EXPECT_EQ(track.engine->renders, before);
    buffer = track.Block(kBlock, true);  // playback starts: the held key is released
    // The mask 0xffff covers all sixteen MIDI channels, so the key must be up on every one of
    // them, not just on channel 1 where it was pressed.
    EXPECT_FALSE(track.processor->GetKeyboardState().isNoteOnForChannels(0xffff, 69));
    EXPECT_NE(std::find(track.listener.ids.begin(), track.listener.ids.end(), ProcessorCommandIDs::PositionChanged),
              track.listener.ids.end());
}

// The state goes to bytes and back and must be equivalent to the live tree; then the same bytes
// are used to show what a short read gives and what another processor restores.
TEST(SingerProcessor, StateBytesRoundTripThroughTheBoundedReader) {
    PlayingTrack track;
    juce::MemoryBlock bytes;
    track.processor->getStateInformation(bytes);
    const juce::ValueTree state = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    ASSERT_TRUE(state.isValid());
    EXPECT_TRUE(state.isEquivalentTo(track.processor->GetStateTree()));
    EXPECT_EQ(state[juce::Identifier("VersionOfAppFileSaved")].toString(), SingerProcessor::kStateVersion);
    EXPECT_TRUE(state.getChildWithName("VoiceInformation").isValid());
    EXPECT_TRUE(state.getChildWithName("Song").isValid());
    // Half of the bytes must give an invalid tree, not a partly filled one, so callers can rely on
    // isValid to detect a cut-off state.
    bytes.setSize(bytes.getSize() / 2);
    EXPECT_FALSE(SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize()).isValid());

    // A forced load puts the saved notes into another track, with the installed voice's
    // own record as the voice catalogue hands it over.
    auto* other = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    // A ValueTree assignment shares its data; without the copy, swapping the voice would also
    // change the tree read above.
    juce::ValueTree saved = state.createCopy();
    saved.removeChild(saved.getChildWithName("VoiceInformation"), nullptr);
    saved.appendChild(MakeVoice("Processor"), nullptr);
    SingerProcessor restored(TestCatalogue(), other, saved, nullptr, nullptr);
    RecordingListener listener;
    // The state is handed over in the constructor but its notices come with LoadStateInformation,
    // so the listener has to be attached between the two.
    restored.AddCommandListener(&listener);
    restored.LoadStateInformation(true);
    restored.RemoveCommandListener(&listener);
    EXPECT_EQ(other->GetScore().noteTrack.GetNumEvents(), 2);
    EXPECT_TRUE(other->HasVoiceAndAnalyzer());
    // Exactly one command, so the voice was found: without one, NoVoiceLoaded would come ahead of
    // StateLoaded.
    EXPECT_EQ(listener.ids, std::vector<ProcessorCommandIDs::CommandID>{ProcessorCommandIDs::StateLoaded});
}

TEST(SingerProcessor, ARemovedListenerHearsNothingMore) {
    PlayingTrack track;
    RecordingListener late;
    track.processor->AddCommandListener(&late);
    track.processor->RemoveCommandListener(&late);
    track.Block(0);
    EXPECT_TRUE(late.ids.empty());
    // The control: a listener that stays attached does hear commands, so the empty list is due to
    // the removal.
    EXPECT_FALSE(track.listener.ids.empty());
}

// The label file takes the audio file's path with the extension changed to .lab, and it can be
// written only while the processor has a singer.
TEST(SingerProcessor, ExportsTheLabelFileBesideTheAudio) {
    PlayingTrack track;
    const juce::TemporaryFile wav(".wav");
    ASSERT_TRUE(track.processor->ExportLabFile(wav.getFile().getFullPathName()));
    const juce::File lab = wav.getFile().withFileExtension(".lab");
    const juce::StringArray lines = juce::StringArray::fromLines(lab.loadFileAsString().trimEnd());
    EXPECT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("0 "));
    // TemporaryFile removes just its own .wav path, so the label file has to be deleted by hand.
    lab.deleteFile();
    // ReleaseSinger gives ownership to the caller, hence the unique_ptr. From here the processor
    // has no singer: a second release returns null and an export reports failure instead of
    // writing.
    const std::unique_ptr<Singer> released(track.processor->ReleaseSinger());
    EXPECT_NE(released, nullptr);
    EXPECT_EQ(track.processor->ReleaseSinger(), nullptr);
    EXPECT_FALSE(track.processor->ExportLabFile(wav.getFile().getFullPathName()));
}

TEST(SingerProcessor, AStateWithoutALoadableVoiceStillRestoresItsScore) {
    PlayingTrack track;
    juce::MemoryBlock bytes;
    track.processor->getStateInformation(bytes);
    juce::ValueTree state = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    state.removeChild(state.getChildWithName("VoiceInformation"), nullptr);
    auto* other = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    // With the stored voice removed and an empty catalogue there is nothing to fall back on, so
    // the load has to go on without a voice.
    const VoiceCatalogue none;
    SingerProcessor restored(none, other, state, nullptr, nullptr);
    RecordingListener listener;
    restored.AddCommandListener(&listener);
    restored.LoadStateInformation(true);
    restored.RemoveCommandListener(&listener);
    EXPECT_EQ(other->GetScore().noteTrack.GetNumEvents(), 2);
    // The order is part of the check: the missing voice is announced before the load is reported
    // as complete, and each comes once.
    EXPECT_EQ(listener.ids, (std::vector<ProcessorCommandIDs::CommandID>{ProcessorCommandIDs::NoVoiceLoaded,
                                                                         ProcessorCommandIDs::StateLoaded}));
}

TEST(SingerProcessor, AScoreChangeFromOutsideKeepsProcessingSuspendedUntilItEnds) {
    PlayingTrack track;
    // The returned handle must be non-null and has to be passed to EndScoreChange, which closes
    // the change and lets processing resume.
    const auto buffer = track.processor->BeginScoreChange();
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(track.processor->isSuspended());
    track.processor->GetSinger()->GetScore().noteTrack.Remove(1, &track.processor->GetSinger()->GetUndoManager());
    track.processor->EndScoreChange(buffer);
    EXPECT_FALSE(track.processor->isSuspended());
    EXPECT_EQ(track.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 1);

    juce::MidiMessageSequence sequence;
    ASSERT_TRUE(track.processor->WriteMidiSequence(sequence));
    // Pairs each note-on with its note-off, so the notes have lengths when LoadMIDI reads them.
    sequence.updateMatchedPairs();
    ASSERT_TRUE(track.processor->LoadMIDI(&sequence, sequence, sequence, 960, 40, true, 0, false, ""));
    // The sequence holds the one remaining note, and the count is still 1 after loading, so with
    // these arguments the load replaces the notes and does not add to them.
    EXPECT_EQ(track.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 1);
    EXPECT_FALSE(track.processor->isSuspended());
}

namespace {

// Whether the processor was suspended when the note track changed and when the engine
// was told of each change, over one edit.
struct SuspensionLog : juce::ValueTree::Listener {
    // Only one log may watch a track at a time, since the engine has a single slot for each hook,
    // and the log must be destroyed before the track it refers to.
    explicit SuspensionLog(PlayingTrack& watched) : track(watched) {
        // JUCE registers a listener on the ValueTree object itself, not on the data it shares, so
        // this handle is kept as a member for as long as the log listens.
        notes = track.processor->GetSinger()->GetScore().noteTrack.tree;
        notes.addListener(this);
        track.engine->onChange = [this](const char* what) {
            engineChanges.push_back({what, track.processor->isSuspended()});
        };
        // Storing the number of engine changes so far gives the order: 0 means the labels were
        // made before the engine was told of anything.
        track.engine->onMakeLabel = [this] {
            labelsMade.push_back({engineChanges.size(), track.processor->isSuspended()});
        };
    }
    // The engine outlives the log and both hooks capture this, so they are emptied here; otherwise
    // the next edit would call into a destroyed object.
    ~SuspensionLog() override {
        notes.removeListener(this);
        track.engine->onChange = nullptr;
        track.engine->onMakeLabel = nullptr;
    }
    // Called for changed properties and for added and removed children, each giving one entry, so
    // the first entry is the suspension at the first change of the notes.
    void Seen() { treeChanges.push_back(track.processor->isSuspended()); }
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { Seen(); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { Seen(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { Seen(); }

    PlayingTrack& track;
    juce::ValueTree notes;
    std::vector<bool> treeChanges;
    std::vector<std::pair<std::string, bool>> engineChanges;
    // For each making of labels: the engine changes before it, and the suspension.
    std::vector<std::pair<size_t, bool>> labelsMade;
};

}  // namespace

// A note edit, its undo and its redo keep the processor playing the song as it was while
// the notes change (and the score is converted and analysed), and suspend it from the
// first change to the engine to the edit's close: every change the engine is told of
// finds the processor suspended, and playback resumes after.
TEST(SingerProcessor, AScoreEditSuspendsProcessingOnlyFromItsFirstEngineChange) {
    PlayingTrack track;
    Singer& singer = *track.processor->GetSinger();
    // Starts from an empty history, so the undo and redo cases act on the edits made in this test.
    singer.GetUndoManager().clearUndoHistory();
    juce::ValueTree changed = JapaneseNote(960, 960, kKu);
    // The cases run in order on one track and build on each other: two notes become three with the
    // add, stay three with the change, become two with the delete, three again with the undo and
    // two with the redo.
    const struct {
        const char* name;
        std::function<bool()> edit;
        // False only leaves out the check of the first note change for undo and redo; the next
        // test checks every note change for those as well.
        bool notesChangeBeforeTheEngine;
    } cases[] = {
        {"add", [&] { return singer.AddNotes({JapaneseNote(1920, 480, kRa)}); }, true},
        {"change", [&] { return singer.ChangeNotes({1}, {changed}); }, true},
        {"delete", [&] { return singer.DeleteNotes({0}); }, true},
        {"undo", [&] { return singer.GetUndoManager().undo(); }, false},
        {"redo", [&] { return singer.GetUndoManager().redo(); }, false},
    };
    for (const auto& c : cases) {
        // A fresh log for each case, so that front() is the first change of this edit and not of
        // an earlier one.
        SuspensionLog log(track);
        // Makes each edit a step of its own; without it the undo could take back several of them
        // at once.
        singer.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(c.edit()) << c.name;
        ASSERT_FALSE(log.treeChanges.empty()) << c.name;
        ASSERT_FALSE(log.engineChanges.empty()) << c.name;
        // The analysed score has to reach the engine ahead of the other changes, as the first
        // entry of the log.
        EXPECT_EQ(log.engineChanges.front().first, "SetAnalyzedScore") << c.name;
        if (c.notesChangeBeforeTheEngine) EXPECT_FALSE(log.treeChanges.front()) << c.name;
        for (const auto& [what, suspended] : log.engineChanges) EXPECT_TRUE(suspended) << c.name << ": " << what;
        EXPECT_FALSE(track.processor->isSuspended()) << c.name;
    }
}

// The work of a note edit that the engine need not hold still for is done while the old
// song plays: the engine's labels are made, and every phoneme the analysis writes into
// the notes is written, before the processor is suspended for the first engine change.
TEST(SingerProcessor, AScoreEditMakesTheLabelsAndWritesThePhonemesBeforeItSuspends) {
    PlayingTrack track;
    Singer& singer = *track.processor->GetSinger();
    singer.GetUndoManager().clearUndoHistory();
    const struct {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"add", [&] { return singer.AddNotes({JapaneseNote(1920, 480, kRa)}); }},
        {"lyric", [&] { return singer.ChangeNotes({1}, {JapaneseNote(960, 960, kKu)}); }},
        {"delete", [&] { return singer.DeleteNotes({0}); }},
        {"undo", [&] { return singer.GetUndoManager().undo(); }},
        {"redo", [&] { return singer.GetUndoManager().redo(); }},
    };
    for (const auto& c : cases) {
        SuspensionLog log(track);
        singer.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(c.edit()) << c.name;
        // Exactly one making of labels for each edit, so front() below describes the whole of it.
        ASSERT_EQ(log.labelsMade.size(), 1u) << c.name;
        EXPECT_EQ(log.labelsMade.front().first, 0u) << c.name << ": labels made before the engine changes";
        EXPECT_FALSE(log.labelsMade.front().second) << c.name;
        ASSERT_FALSE(log.treeChanges.empty()) << c.name;
        // Every entry is checked, not just the first: a phoneme written into a note after the
        // suspension would show up here as true.
        for (size_t i = 0; i < log.treeChanges.size(); ++i) EXPECT_FALSE(log.treeChanges[i]) << c.name << ", " << i;
        ASSERT_FALSE(log.engineChanges.empty()) << c.name;
        // The counterpart of the checks above: the suspension does come, and in time for the first
        // engine change.
        EXPECT_TRUE(log.engineChanges.front().second) << c.name;
    }
}

// One note edit on a track with user curves sends each curve to the engine once, at
// the edit's close, rather than once per undo action and again at the close.
TEST(SingerProcessor, AScoreEditSendsEachCurveOnce) {
    PlayingTrack track;
    Singer& singer = *track.processor->GetSinger();
    const int curves[] = {6, 7, 8, 9, 10, 12};
    // Every curve gets user values first, so that each has something to send when an edit closes.
    for (const int kind : curves) ASSERT_TRUE(singer.ChangeFrameParameters(kind, {0.25, 0.5, 0.75}, 20)) << kind;
    const struct {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"add", [&] { return singer.AddNotes({JapaneseNote(1920, 480, kRa)}); }},
        {"undo", [&] { return singer.GetUndoManager().undo(); }},
        {"redo", [&] { return singer.GetUndoManager().redo(); }},
        {"curve", [&] { return singer.ChangeFrameParameters(7, {0.5}, 40); }},
    };
    for (const auto& c : cases) {
        // Drops the counts from the set-up and from the case before, so each number below belongs
        // to one edit.
        track.engine->parameterSets.clear();
        singer.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(c.edit()) << c.name;
        for (const int kind : curves)
            EXPECT_EQ(track.engine->parameterSets[static_cast<uint64_t>(kind)], 1) << c.name << ", curve " << kind;
        // Timing may be sent once or not at all, so only an upper limit is checked.
        EXPECT_LE(track.engine->parameterSets[1], 1) << c.name << ", timing";
    }
}

// Random note and curve edits, undos and redos on two tracks, one sending the curves
// once at each edit's close and one sending them as every undo action does: after each
// step both engines hold the same song, curves and timing, and sing the same block.
TEST(SingerProcessor, CurvesSentAtTheCloseLeaveTheEngineAsSendingThemAlways) {
    PlayingTrack once;
    PlayingTrack always;
    // This track sends its curves with every undo action and serves as the reference for the other
    // one.
    always.processor->GetSinger()->SetCurvesSentAtClose(false);
    // A fixed seed gives the same sequence of edits on every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(11);
    for (int step = 0; step < 60; ++step) {
        // Both numbers are drawn once per step, outside the loop over the tracks, so the two
        // tracks get the same edit with the same arguments.
        const unsigned what = random() % 6;
        const unsigned pick = random();
        for (PlayingTrack* track : {&once, &always}) {
            Singer& singer = *track->processor->GetSinger();
            NoteTrack& notes = singer.GetScore().noteTrack;
            const int count = notes.GetNumEvents();
            singer.GetUndoManager().beginNewTransaction();
            switch (what) {
                // New notes start between tick 1920 and tick 8640, at or after the end of the
                // fixture's two notes: a pick of 10 gives 960 * (2 + 2) = 3840.
                case 0: singer.AddNotes({JapaneseNote(960 * (2 + static_cast<int>(pick % 8)), 480, kRa)}); break;
                case 1:
                    // The last note is kept, so count stays above zero and the remainder taken in
                    // case 3 is defined.
                    if (count > 1) singer.DeleteNotes({static_cast<int>(pick % static_cast<unsigned>(count))});
                    break;
                case 2:
                    // Picks curve 6, 7 or 8 and writes two values from an index between 0 and 49;
                    // the first value runs from 0.0 to 0.6. A pick of 10 gives curve 7, value 0.3
                    // and index 10.
                    singer.ChangeFrameParameters(6 + static_cast<int>(pick % 3), {0.1 * (pick % 7), 0.3}, pick % 50);
                    break;
                case 3: {
                    const int index = static_cast<int>(pick % static_cast<unsigned>(count));
                    juce::ValueTree note = notes.GetEvent(index);
                    // Octave 3 becomes 4 and any other becomes 3, so the new pitch differs from
                    // the old one whichever note was picked.
                    note.setProperty(ScoreIds::PitchOctave, static_cast<int>(note[ScoreIds::PitchOctave]) == 3 ? 4 : 3,
                                     nullptr);
                    singer.ChangeNotes({index}, {note});
                    break;
                }
                // The result is ignored, since an undo or redo with nothing to do is a valid step
                // as long as both tracks act alike.
                case 4: singer.GetUndoManager().undo(); break;
                default: singer.GetUndoManager().redo(); break;
            }
        }
        // Checked after each step and not just at the end, so the step that first drives the two
        // engines apart is the one reported.
        ASSERT_TRUE(once.engine->state == always.engine->state) << "step " << step;
        const auto a = once.Block(0), b = always.Block(0);
        for (int i = 0; i < kBlock; ++i) ASSERT_EQ(a.getSample(0, i), b.getSample(0, i)) << "step " << step;
    }
}

// The target starts out different in each respect that the load must settle: one note fewer, an
// editor state present twice, and a panel state that the saved track lacks.
TEST(SingerProcessor, LoadsTrackDataWithItsEditorStateAsOneStep) {
    PlayingTrack source;
    juce::MemoryBlock bytes;
    source.processor->getStateInformation(bytes);
    juce::ValueTree saved = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    saved.removeChild(saved.getChildWithName("VoiceInformation"), nullptr);
    saved.appendChild(MakeVoice("Processor"), nullptr);
    saved.appendChild(juce::ValueTree("SongEditor").setProperty("Zoom", 3, nullptr), nullptr);

    PlayingTrack target;
    target.processor->GetSinger()->GetScore().noteTrack.Remove(0, nullptr);
    // This handle shares its data with the processor's own state, so children added here are there
    // when the load runs, and the result can be read through it afterwards.
    juce::ValueTree state = target.processor->GetStateTree();
    state.appendChild(juce::ValueTree("MainPanelStatus"), nullptr);
    // A damaged saved state may hold an editor's state twice: both copies go.
    state.appendChild(juce::ValueTree("SongEditor").setProperty("Zoom", 1, nullptr), nullptr);
    state.appendChild(juce::ValueTree("SongEditor").setProperty("Zoom", 2, nullptr), nullptr);
    target.listener.ids.clear();
    // Set to the opposite of the expected answer, so the check shows that the call wrote it.
    bool substituted = true;
    ASSERT_TRUE(target.processor->LoadTrackData(saved, false, true, substituted));
    EXPECT_FALSE(substituted);
    EXPECT_EQ(target.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
    EXPECT_EQ(static_cast<int>(state.getChildWithName("SongEditor")["Zoom"]), 3);
    int editorStates = 0;
    for (const juce::ValueTree& child : state) editorStates += child.hasType("SongEditor") ? 1 : 0;
    // Both old copies are gone and the saved one has come in: one child, with Zoom 3.
    EXPECT_EQ(editorStates, 1);
    // The saved track has no such child, so the load must remove the target's own instead of
    // leaving it behind.
    EXPECT_FALSE(state.getChildWithName("MainPanelStatus").isValid());
    EXPECT_EQ(target.listener.ids.back(), ProcessorCommandIDs::StateLoaded);
    // The whole load carries one name in the undo history.
    EXPECT_EQ(target.processor->GetSinger()->GetUndoManager().getUndoDescription(), "Load Project");
}

TEST(SingerProcessor, RefusesASavedTrackTooLongToHoldAndKeepsItsOwnState) {
    // One note 250 minutes in, at three seconds a quarter, sung by a voice not installed.
    Score song(nullptr, nullptr, nullptr);
    // A tempo of 20 quarters a minute makes each last 3 seconds, so the note at quarter 5000
    // starts at 15000 seconds, which is 250 minutes.
    ASSERT_TRUE(song.tempoTrack->Replace(0, TempoTrack::MakeEvent(0, 20.0), nullptr));
    ASSERT_TRUE(song.noteTrack.Add(JapaneseNote(TickTime::kTicksPerQuarterNote * 5000, 480, kSa), nullptr));
    juce::ValueTree saved("StateInformation");
    saved.appendChild(song.CreateSongTree(), nullptr);
    saved.appendChild(MakeVoice("Elsewhere"), nullptr);
    saved.appendChild(juce::ValueTree("SongEditor").setProperty("Zoom", 3, nullptr), nullptr);

    PlayingTrack target;
    juce::ValueTree state = target.processor->GetStateTree();
    state.appendChild(juce::ValueTree("SongEditor").setProperty("Zoom", 1, nullptr), nullptr);
    target.listener.ids.clear();
    bool substituted = true;
    EXPECT_FALSE(target.processor->LoadTrackData(saved, false, true, substituted));
    // A refused load also writes the flag, and writes false although the saved voice is not
    // installed: no other voice was taken in its place.
    EXPECT_FALSE(substituted);
    // A refusal leaves no trace: the two notes and Zoom 1 are still there, no command was sent and
    // nothing can be undone. Only the load notices tell what happened.
    EXPECT_EQ(target.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
    EXPECT_EQ(static_cast<int>(state.getChildWithName("SongEditor")["Zoom"]), 1);
    EXPECT_TRUE(target.listener.ids.empty());
    EXPECT_FALSE(target.processor->GetSinger()->GetUndoManager().canUndo());
    EXPECT_TRUE(target.processor->GetSinger()->GetLoadNotices().joinIntoString(" ").contains("250 minutes"));
}

TEST(SingerProcessor, LoadsASongDataTrackKeepingItsOwnTempoAndResumes) {
    // A song at half the tempo, with one timing value moved.
    Singer source(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    // This singer is made without the fixture, so its engine has to be pointed at the score here.
    static_cast<FakeSingerEngine&>(source.GetEngine()).score = &source.GetScore();
    UseStandInVoices();
    ASSERT_TRUE(source.GetScore().tempoTrack->Add(TempoTrack::MakeEvent(0, 60.0), nullptr));
    source.GetScore().noteTrack.Add(JapaneseNote(0, 960, kSa), nullptr);
    ASSERT_TRUE(source.SetVoice(MakeVoice("QspSongSource")));
    // The durations read below come from the analysed score, so the engine is brought up to date
    // before they are read.
    ASSERT_TRUE(source.SyncScoreToEngine());
    std::vector<double> timing;
    source.GetDurationParameters(timing, false);
    ASSERT_GT(timing.size(), 1u);
    // Moves the value at index 1 by a tenth of a second, so the loaded track can be told from one
    // with freshly computed timing.
    ASSERT_TRUE(source.ChangeDurationParameters({timing[1] + 0.1}, 1));
    nwsynthesisdata::NWSingerData data;
    ASSERT_TRUE(source.WriteSingerData(data));

    PlayingTrack track;
    Singer& singer = *track.processor->GetSinger();
    singer.GetUndoManager().clearUndoHistory();
    ASSERT_TRUE(track.processor->LoadQSP(data));
    EXPECT_FALSE(track.processor->isSuspended());
    // The track's own tempo stays, although the song data was written at 60.
    EXPECT_EQ(singer.GetScore().tempoTrack->tree.getChild(0)[ScoreIds::Tempo].toString(), "120.0");
    // The notes are always the file's.
    EXPECT_EQ(singer.GetScore().noteTrack.GetNumEvents(), 1);
    std::vector<double> loaded;
    singer.GetDurationParameters(loaded, false);
    ASSERT_GT(loaded.size(), 1u);
    // The moved value is a time under the file's tempo: at twice the tempo it comes half as late.
    EXPECT_NEAR(loaded[1], (timing[1] + 0.1) / 2.0, 1e-3);
    // Unlike LoadTrackData, this load gives its undo step no name, yet the step can be undone.
    EXPECT_EQ(singer.GetUndoManager().getUndoDescription(), "");
    EXPECT_TRUE(singer.GetUndoManager().canUndo());
}

namespace {

// Passing a ValueTree by value still shares its data, so this edits the caller's tree; callers
// pass a copy of the saved state. An invalid voice leaves the state with none.
juce::ValueTree WithVoice(juce::ValueTree saved, const juce::ValueTree& voice) {
    saved.removeChild(saved.getChildWithName("VoiceInformation"), nullptr);
    // A tree can have only one parent, and the same voice is used for several states and
    // catalogues, so a copy is added.
    if (voice.isValid()) saved.appendChild(voice.createCopy(), nullptr);
    return saved;
}

// Gives name and version as one string, such as "ChainA 1.0.0", or "none" when the singer has no
// voice, so the tables below can hold plain text.
juce::String VoiceOf(SingerProcessor& processor) {
    const juce::ValueTree voice = processor.GetSinger()->GetVoiceInformation();
    return voice.isValid() ? voice["CharacterName"].toString() + " " + voice["VoiceVersion"].toString() : "none";
}

// A voice the catalogue lists without its file being installed.
juce::ValueTree MissingVoice(const juce::String& name, const juce::String& version) {
    juce::ValueTree voice = MakeVoice(name, "ja_JP", version);
    // Only the folder of this one version goes, so other versions of the same name stay installed.
    VoicesFolder().getChildFile(name).getChildFile(version).deleteRecursively();
    return voice;
}

}  // namespace

TEST(SingerProcessor, TrackDataFallsBackToAnInstalledVoiceAndSaysSo) {
    const juce::ValueTree a = MakeVoice("ChainA");
    const juce::ValueTree b1 = MissingVoice("ChainB", "1.0.0");
    const juce::ValueTree b2 = MakeVoice("ChainB", "ja_JP", "2.0.0");
    const juce::ValueTree c = MakeVoice("ChainC");  // installed, but not in the catalogue
    juce::MemoryBlock bytes;
    // The temporary track lives until the end of this statement, by which time the bytes have been
    // filled.
    PlayingTrack().processor->getStateInformation(bytes);
    const juce::ValueTree saved = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    ASSERT_TRUE(saved.isValid());

    // Together the rows give the order of choice: the stored voice, then another installed version
    // of it, then another installed voice; with none stored, the last selected comes first and
    // then the newest installed.
    const struct {
        const char* what;
        std::vector<juce::ValueTree> catalogue;
        juce::ValueTree stored;
        juce::ValueTree lastSelected;
        const char* loaded;
        // True when a stored voice could not be used, even if nothing took its place (last row);
        // false when the track had no stored voice to replace.
        bool substituted;
    } cases[] = {
        {"installed", {a, b2}, a, {}, "ChainA 1.0.0", false},
        {"another version installed", {b1, b2, a}, b1, {}, "ChainB 2.0.0", true},
        {"not in the catalogue", {a}, c, {}, "ChainA 1.0.0", true},
        {"none stored: the last selected", {a, b2}, {}, b2, "ChainB 2.0.0", false},
        {"none stored, none selected: the newest installed", {b1, b2, a}, {}, {}, "ChainB 2.0.0", false},
        {"no voice installed at all", {b1}, a, {}, "none", true},
    };
    for (const auto& c : cases) {
        const VoiceCatalogue catalogue = CatalogueOf(c.catalogue);
        PlayingTrack target(catalogue);  // its checked voice becomes the last selected one
        // Has to follow the construction above, or the fixture's own voice would overwrite the
        // choice that this row sets.
        Config::GetInstance().SetLastSelectedVoiceInfo(c.lastSelected);
        // Starts as the opposite of what the row expects, so a call that leaves the flag alone
        // fails.
        bool substituted = !c.substituted;
        ASSERT_TRUE(target.processor->LoadTrackData(WithVoice(saved.createCopy(), c.stored), false, true, substituted))
            << c.what;
        EXPECT_EQ(substituted, c.substituted) << c.what;
        EXPECT_EQ(VoiceOf(*target.processor), c.loaded) << c.what;
        EXPECT_EQ(target.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2) << c.what;
    }
    // The setting belongs to the whole process, so it is emptied for the tests that follow.
    Config::GetInstance().SetLastSelectedVoiceInfo({});
}

TEST(SingerProcessor, AStateTakesTheCataloguesVoiceTheLastSelectedOrTheNewestInstalled) {
    const juce::ValueTree a = MakeVoice("StateA");
    const juce::ValueTree b1 = MakeVoice("StateB", "ja_JP", "1.0.0");
    const juce::ValueTree b2 = MakeVoice("StateB", "ja_JP", "2.0.0");
    juce::MemoryBlock bytes;
    PlayingTrack().processor->getStateInformation(bytes);
    const juce::ValueTree saved = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    const VoiceCatalogue catalogue = CatalogueOf({b1, b2, a});
    // Checks the ground the table stands on: the first voice counts as installed, and 2.0.0 is the
    // default although 1.0.0 is listed first.
    ASSERT_TRUE(IsVoiceTreeInstalled(catalogue, a));
    ASSERT_EQ(FindDefaultInstalledVoice(catalogue)["VoiceVersion"].toString(), "2.0.0");

    // A copy, so that only the stored record gets the wrong digest and the catalogue's stays as it
    // was.
    juce::ValueTree stale = a.createCopy();
    stale.setProperty("VoiceHash", "stale", nullptr);
    // The first row sets a last selected voice too, which shows that the stored one wins; the
    // second selects 1.0.0 although 2.0.0 is newer, so the selection wins over the newest.
    const struct {
        const char* what;
        juce::ValueTree stored;
        juce::ValueTree lastSelected;
        const char* loaded;
    } cases[] = {
        {"stored, with the catalogue's digest", stale, b1, "StateA 1.0.0"},
        {"the last selected", {}, b1, "StateB 1.0.0"},
        {"the newest installed", {}, {}, "StateB 2.0.0"},
    };
    for (const auto& c : cases) {
        Config::GetInstance().SetLastSelectedVoiceInfo(c.lastSelected);
        auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
        UseStandInVoices();
        SingerProcessor restored(catalogue, singer, WithVoice(saved.createCopy(), c.stored), nullptr, nullptr);
        restored.LoadStateInformation(true);
        EXPECT_EQ(VoiceOf(restored), c.loaded) << c.what;
        EXPECT_EQ(singer->GetScore().noteTrack.GetNumEvents(), 2) << c.what;
    }
    Config::GetInstance().SetLastSelectedVoiceInfo({});
}

// Playing with a substitute must not rewrite what was saved: the track sings with KeepA, while the
// stored record still names KeepB with its own digests, so the voice can be found again where it
// is installed.
TEST(SingerProcessor, AVoiceTheCatalogueLacksKeepsItsStoredDigestsAndLibrary) {
    const juce::ValueTree listed = MakeVoice("KeepA");
    juce::ValueTree unknown = MakeVoice("KeepB");
    unknown.setProperty("VoiceLibFileName", "engine.dll", nullptr);
    unknown.setProperty("VoiceLibHash", "lib-digest", nullptr);
    const juce::String voiceHash = unknown["VoiceHash"].toString();
    juce::MemoryBlock bytes;
    PlayingTrack().processor->getStateInformation(bytes);
    const juce::ValueTree saved = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    const VoiceCatalogue catalogue = CatalogueOf({listed});
    Config::GetInstance().SetLastSelectedVoiceInfo({});

    // A lambda returning void, as ASSERT_TRUE requires; a failed assertion leaves the lambda only,
    // and the test goes on.
    const auto expectKept = [&](const juce::ValueTree& voice, const char* what) {
        ASSERT_TRUE(voice.isValid()) << what;
        EXPECT_EQ(voice["VoiceHash"].toString(), voiceHash) << what;
        EXPECT_EQ(voice["VoiceLibFileName"].toString(), "engine.dll") << what;
        EXPECT_EQ(voice["VoiceLibHash"].toString(), "lib-digest") << what;
    };

    PlayingTrack target(catalogue);
    // Shares its data with the tree that the load receives, so the check after the load would see
    // any change made to the voice record.
    const juce::ValueTree track = WithVoice(saved.createCopy(), unknown);
    bool substituted = false;
    ASSERT_TRUE(target.processor->LoadTrackData(track, false, true, substituted));
    EXPECT_TRUE(substituted);
    EXPECT_EQ(VoiceOf(*target.processor), "KeepA 1.0.0");
    expectKept(track.getChildWithName("VoiceInformation"), "loaded track");

    auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    UseStandInVoices();
    SingerProcessor restored(catalogue, singer, WithVoice(saved.createCopy(), unknown), nullptr, nullptr);
    restored.LoadStateInformation(true);
    EXPECT_EQ(VoiceOf(restored), "KeepA 1.0.0");
    // The same rule for a restored state: the processor's own tree keeps KeepB, though the singer
    // uses KeepA.
    expectKept(restored.GetStateTree().getChildWithName("VoiceInformation"), "restored state");
}

TEST(SingerProcessor, ANewTrackTakesItsRomajiModeFromTheDefaults) {
    // The settings are one instance for the process, so their text is kept here and read back in
    // at the end.
    const juce::String kept = DefaultSettings::GetInstance().ToString();
    for (const char* stored : {"", "useRomaji=1", "useRomaji=true", "useRomaji=0"}) {
        SCOPED_TRACE(stored);
        // Resets everything before reading, so that a value from the round before cannot carry
        // over, above all into a round whose text sets nothing.
        DefaultSettings::GetInstance() = DefaultSettings();
        DefaultSettings::GetInstance().FromString(stored);
        juce::UndoManager undoManager;
        TempoTrack tempo;
        TimeSignatureTrack signatures;
        KeyTrack keys;
        // This constructor takes no singer: the processor makes its own, which is where the
        // default applies. The undo manager and the three tracks are declared first, so they are
        // destroyed after it.
        SingerProcessor processor(TestCatalogue(), undoManager, tempo, signatures, keys, juce::ValueTree(), nullptr,
                                  nullptr);
        // Both "1" and "true" switch the mode on; "0" and an absent setting leave it off.
        const bool expected = juce::String(stored).endsWith("1") || juce::String(stored).endsWith("true");
        EXPECT_EQ(processor.GetSinger()->GetRomajiMode(), expected);
    }
    DefaultSettings::GetInstance() = DefaultSettings();
    DefaultSettings::GetInstance().FromString(kept);
}

}  // namespace cantelo
