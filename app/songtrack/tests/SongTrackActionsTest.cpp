/*
 * Drives the undoable actions of a song track against a fake engine and checks that performing,
 * undoing and redoing them keeps score, adjustments and engine in step. The fixture sets up an
 * analysed track; tests edit it through the undo manager and compare snapshots taken before,
 * after, undone and redone. Score edits run between BeginScoreChange and EndScoreChange, the
 * buffer from the first going to the second. Further tests cover edits that must fail or do
 * nothing, tracks without a voice, and the sizes that actions report.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/UndoSizes.h"
#include "app/songtrack/NWAnalyzerResourcePool.h"
#include "app/songtrack/ProjectLoadActions.h"
#include "app/songtrack/SongTrackActions.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The same syllable as kSa in the other script: the lyric changes while the phonemes stay s,a.
constexpr const char* kSaKatakana = "\xe3\x82\xb5";  // サ
constexpr const char* kTa = "\xe3\x81\x9f";          // た

// A tree as text with its properties sorted: undoing a removed property puts it back
// last, which changes nothing the song track reads.
juce::String Canonical(const juce::ValueTree& tree) {
    // Just the properties are sorted; children keep their order, so notes that swap places still
    // count as a difference. Values are compared as text, so an int 1 and a string "1" look the
    // same.
    juce::StringArray properties;
    for (int i = 0; i < tree.getNumProperties(); ++i) {
        const juce::Identifier name = tree.getPropertyName(i);
        properties.add(name.toString() + "=" + tree[name].toString());
    }
    properties.sort(false);
    juce::String text = tree.getType().toString() + "{" + properties.joinIntoString(";");
    for (const auto& child : tree) text += Canonical(child);
    return text + "}";
}

// A track with a voice and two analysed notes at 480 and 960.
class SongTrackActions : public ::testing::Test {
protected:
    // The notes are added without an undo manager, so they leave no undo step. After the sync the
    // track has six phonemes (pau s a k u pau) of five timing values each, the 30 values that the
    // tests index into.
    void SetUp() override {
        NoteTrack& notes = wrapper().GetScore().noteTrack;
        ASSERT_TRUE(notes.Add(JapaneseNote(480, 480, kSa), nullptr));
        ASSERT_TRUE(notes.Add(JapaneseNote(960, 480, kKu), nullptr));
        ASSERT_TRUE(wrapper().SetVoice(voiceA));
        ASSERT_TRUE(wrapper().SyncScoreToEngine());
    }

    NWSingerWrapper& wrapper() { return track.wrapper; }
    FakeSingerEngine& engine() { return *track.engine; }
    juce::UndoManager& undo() { return wrapper().GetUndoManager(); }

    // What the user sees and what the engine holds.
    struct Snapshot {
        juce::String notes;
        juce::String globals;
        juce::String voice;
        std::vector<double> timing;
        std::vector<std::vector<double>> curves;
        FakeSingerEngine::State engine;
        double shift;
        bool romaji;
        // Defined through Differences, so a part added to the struct counts only once it is
        // compared there.
        bool operator==(const Snapshot& o) const { return Differences(o).isEmpty(); }
        // The names of the parts that differ, for the failure message.
        juce::String Differences(const Snapshot& o) const {
            juce::StringArray parts;
            if (notes != o.notes) parts.add("notes");
            if (globals != o.globals) parts.add("globals");
            if (voice != o.voice) parts.add("voice");
            if (timing != o.timing) parts.add("timing");
            if (curves != o.curves) parts.add("curves");
            if (!(engine == o.engine)) parts.add("engine");
            if (shift != o.shift) parts.add("shift");
            if (romaji != o.romaji) parts.add("romaji");
            return parts.joinIntoString(",");
        }
    };
    Snapshot Take() {
        Snapshot s;
        // The notes go through Canonical; the globals and the voice are compared as XML, where
        // property order counts.
        s.notes = Canonical(wrapper().GetScore().noteTrack.tree);
        s.globals = wrapper().GetGlobalParameters().toXmlString();
        s.voice = wrapper().GetVoiceInformation().toXmlString();
        // false asks for the timing in use; true would give the defaults.
        wrapper().GetDurationParameters(s.timing, false);
        // Reads each kind of curve, so a change to one that the edit should have left alone shows
        // up too.
        for (const auto& curve : cantelo::CurveKinds) {
            s.curves.emplace_back();
            wrapper().GetFrameParameters(curve.kind, s.curves.back(), false, 0, INT32_MAX, false);
        }
        s.engine = engine().state;
        s.shift = wrapper().GetTuningPitch();
        s.romaji = wrapper().GetRomajiMode();
        return s;
    }

    // Performs the actions as one transaction, then checks undo and redo give back the
    // states before and after exactly.
    void ExpectUndoRedo(const std::function<void()>& edit) {
        const Snapshot before = Take();
        // A transaction of its own makes the single undo() below take back this edit and nothing
        // before it.
        undo().beginNewTransaction("Edit");
        edit();
        const Snapshot after = Take();
        // Guards against an edit that does nothing, for which the undo and redo checks would pass
        // trivially.
        EXPECT_FALSE(before == after);
        ASSERT_TRUE(undo().undo());
        const Snapshot undone = Take();
        EXPECT_EQ(undone.Differences(before), "");
        if (undone.notes != before.notes) ADD_FAILURE() << before.notes << "\n---\n" << undone.notes;
        ASSERT_TRUE(undo().redo());
        // The edit stays applied when this returns, so checks after the call see the redone state.
        EXPECT_EQ(Take().Differences(after), "");
    }

    // Changes a lyric as one score edit: open the change, replace the note through the undo
    // manager, close the change with the same buffer.
    void ReplaceLyric(int index, const char* lyric) {
        auto buffer = wrapper().BeginScoreChange();
        juce::ValueTree note = wrapper().GetScore().noteTrack.GetEvent(index);
        note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(lyric), nullptr);
        // Without this the new lyric would go in together with the phonemes of the old one.
        note.removeProperty(ScoreIds::Phoneme, nullptr);
        ASSERT_TRUE(wrapper().GetScore().noteTrack.ReplaceMany({index}, {note}, &undo()));
        wrapper().EndScoreChange(buffer);
    }

    // Gives each curve kind a store of the song's full length, 240 grid values for the fixture's
    // two notes.
    void SizeCurveStores() {
        for (const auto& curve : cantelo::CurveKinds) wrapper().FitCurveStore(curve.kind);
    }

    juce::ValueTree voiceA = MakeVoice("VoiceA");
    juce::ValueTree voiceB = MakeVoice("VoiceB");
    TestTrack track;
};

}  // namespace

TEST_F(SongTrackActions, GlobalParameterChangeSetsEngineAndTree) {
    // The undo manager takes ownership of the action.
    ExpectUndoRedo([&] { EXPECT_TRUE(undo().perform(new GlobalParameterChange(wrapper(), 0, 0.5))); });
    EXPECT_DOUBLE_EQ(engine().state.globals[0], 0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(wrapper().GetGlobalParameters()["GlobalTune"]), 0.5);

    // Index 7 has no parameter to set, so nothing changes. The action still answers true, because
    // JUCE clears the whole undo history when an action's undo reports failure.
    GlobalParameterChange outside(wrapper(), 7, 1.0);
    const Snapshot before = Take();
    EXPECT_TRUE(outside.perform());
    EXPECT_TRUE(outside.undo());
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(outside.getSizeInUnits(), 1);
}

TEST_F(SongTrackActions, VocoderShiftChange) {
    ExpectUndoRedo([&] { EXPECT_TRUE(undo().perform(new VocoderLogF0ShiftChange(wrapper(), 0.1))); });
    EXPECT_DOUBLE_EQ(engine().state.shift, 0.1);
}

TEST_F(SongTrackActions, RomajiModeChangeTakesTheAnalyserOfTheNewMode) {
    // The pool is one shared instance, so this sees the analyser that the track itself took.
    juce::SharedResourcePointer<NWAnalyzerResourcePool> analyzers;
    EXPECT_TRUE(analyzers->Contains("ja_JPr"));
    // Plain Japanese also needs the English analysis, which the test data lacks: the
    // change fails and the track keeps its mode and its analyser.
    const Snapshot before = Take();
    RomajiModeChange change(wrapper(), false);
    EXPECT_FALSE(change.perform());
    EXPECT_TRUE(wrapper().GetRomajiMode());
    EXPECT_TRUE(wrapper().IsEditable());
    EXPECT_TRUE(analyzers->Contains("ja_JPr"));
    EXPECT_EQ(Take().Differences(before), "");
    // After a failed perform there is nothing to take back, and undo still answers true.
    EXPECT_TRUE(change.undo());
    EXPECT_TRUE(wrapper().GetRomajiMode());
    EXPECT_TRUE(wrapper().IsEditable());
    EXPECT_EQ(change.getSizeInUnits(), 1);  // two flags

    // Without a voice no analyser has to be found, so the same switch succeeds.
    TestTrack voiceless;
    RomajiModeChange flip(voiceless.wrapper, false);
    EXPECT_TRUE(flip.perform());
    EXPECT_FALSE(voiceless.wrapper.GetRomajiMode());
    EXPECT_TRUE(flip.undo());
    EXPECT_TRUE(voiceless.wrapper.GetRomajiMode());
}

TEST_F(SongTrackActions, AnAlphabetSwitchWithoutAnAnalyserForTheNewModeChangesNothing) {
    // A Japanese note in Latin letters, which the switch would write out as phonemes.
    NoteTrack& notes = wrapper().GetScore().noteTrack;
    ASSERT_TRUE(notes.Add(JapaneseNote(1440, 480, "ka"), nullptr));
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    ASSERT_EQ(PhonemesOf(wrapper(), 2), "k,a");
    ExpectUndoRedo([&] { ReplaceLyric(0, kTa); });
    // ExpectUndoRedo leaves the edit applied; undoing it here puts a step on the redo list, which
    // would be lost if the refused switch performed an action of its own.
    ASSERT_TRUE(undo().undo());
    const juce::String undoSteps = undo().getUndoDescriptions().joinIntoString("|");
    const juce::String redoSteps = undo().getRedoDescriptions().joinIntoString("|");
    const Snapshot before = Take();

    EXPECT_FALSE(wrapper().ChangeAlphabetAnalysisSettings(false));
    EXPECT_EQ(Take().Differences(before), "");
    // Compared again as text, so that a failure prints both trees and not just the word "notes".
    EXPECT_EQ(Canonical(notes.tree), before.notes);
    EXPECT_TRUE(wrapper().GetRomajiMode());
    EXPECT_TRUE(wrapper().IsEditable());
    EXPECT_EQ(undo().getUndoDescriptions().joinIntoString("|"), undoSteps);
    EXPECT_EQ(undo().getRedoDescriptions().joinIntoString("|"), redoSteps);

    // The track still edits and analyses.
    ReplaceLyric(1, kSaKatakana);
    EXPECT_EQ(PhonemesOf(wrapper(), 1), "s,a");
}

TEST_F(SongTrackActions, UndoingASwitchWhoseOldAnalyserCannotBeMadeLeavesAWorkingTrack) {
    // Switched on before the voice came: plain Japanese is then out of reach.
    TestTrack early(nullptr, false);
    NWSingerWrapper& w = early.wrapper;
    ASSERT_TRUE(w.GetScore().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));
    // Succeeds because no voice is loaded yet, so no analyser is needed.
    EXPECT_TRUE(w.ChangeAlphabetAnalysisSettings(true));
    ASSERT_TRUE(w.SetVoice(voiceA));
    ASSERT_TRUE(w.SyncScoreToEngine());
    ASSERT_TRUE(w.IsEditable());

    // Going back would need the plain Japanese analyser, which cannot be made from the test data.
    // The track stays in the mode it has and keeps working, instead of ending up without an
    // analyser.
    w.GetUndoManager().undo();
    EXPECT_TRUE(w.GetRomajiMode());
    EXPECT_TRUE(w.IsEditable());
    EXPECT_TRUE(w.SyncScoreToEngine());
    EXPECT_EQ(PhonemesOf(w, 0), "s,a");
}

TEST_F(SongTrackActions, VoiceChangeKeepsTheTuningShift) {
    wrapper().SetVocoderLogF0Shift(0.3);
    ExpectUndoRedo([&] {
        // The voice change and the score change around it share one transaction, so a single undo
        // takes back both.
        auto buffer = wrapper().BeginScoreChange();
        EXPECT_TRUE(undo().perform(new VoiceChange(wrapper(), voiceB)));
        wrapper().EndScoreChange(buffer);
    });
    EXPECT_EQ(wrapper().GetVoiceInformation()["CharacterName"].toString(), "VoiceB");
    EXPECT_DOUBLE_EQ(engine().state.shift, 0.3);
    EXPECT_EQ(PhonemesOf(wrapper(), 0), "s,a");
}

TEST(SongTrackActionsWithoutVoice, UndoingTheFirstVoiceUnloadsIt) {
    TestTrack track;
    VoiceChange change(track.wrapper, MakeVoice("First"));
    ASSERT_TRUE(change.perform());
    EXPECT_TRUE(track.wrapper.HasVoice());
    // There was no earlier voice to go back to, so undo leaves the track with none and with
    // invalid voice information.
    EXPECT_TRUE(change.undo());
    EXPECT_FALSE(track.wrapper.HasVoice());
    EXPECT_FALSE(track.wrapper.GetVoiceInformation().isValid());
}

TEST_F(SongTrackActions, StyleMixChangeReachesEngineTreeAndListeners) {
    // Keeps the last emotion list it was given, to show that the new ratios reach listeners as
    // well as the engine.
    struct Listener : NWSingerWrapper::VoiceListener {
        void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
        void EmotionListChanged(juce::ValueTree emotions) override { last = emotions; }
        juce::ValueTree last;
    } listener;
    wrapper().voiceListeners.add(&listener);
    ExpectUndoRedo([&] { EXPECT_TRUE(undo().perform(new GlobalInterpolationRatioChange(wrapper(), {0.25, 0.75}))); });
    EXPECT_EQ(engine().state.ratios, (std::vector<double>{0.25, 0.75}));
    EXPECT_DOUBLE_EQ(static_cast<double>(listener.last.getChild(1)["Ratio"]), 0.75);
    // The listener is a local object and the wrapper outlives it, so it must come off the list
    // before the test ends.
    wrapper().voiceListeners.remove(&listener);

    const Snapshot before = Take();
    // A list of three ratios is ignored as a whole, not cut to the two accepted above.
    GlobalInterpolationRatioChange tooMany(wrapper(), {0.2, 0.3, 0.5});
    EXPECT_TRUE(tooMany.perform());
    EXPECT_TRUE(Take() == before);
}

TEST_F(SongTrackActions, DurationParameterChangeSetsARunOfTiming) {
    std::vector<double> timing;
    wrapper().GetDurationParameters(timing, false);
    ASSERT_EQ(timing.size(), 30u);
    // Index 9 is the last value of s and 10 the first of a, so the run crosses a phoneme border.
    ExpectUndoRedo([&] {
        EXPECT_TRUE(
            undo().perform(new DurationParameterChange(wrapper(), {timing[9] + 0.02, timing[10] + 0.02}, 9, true)));
    });
    EXPECT_DOUBLE_EQ(engine().state.userTiming[9], timing[9] + 0.02);
    EXPECT_DOUBLE_EQ(engine().state.userTiming[10], timing[10] + 0.02);
    EXPECT_EQ(DurationParameterChange(wrapper(), {1.0}, 100, false).getSizeInUnits(), 1);
}

TEST_F(SongTrackActions, DurationParameterChangeUndoRestoresTheNeighboursItPushed) {
    std::vector<double> timing;
    wrapper().GetDurationParameters(timing, false);
    ASSERT_EQ(timing.size(), 30u);
    const std::vector<double> engineTiming = engine().state.userTiming;
    // Moving a value later, onto its right neighbour, pushes that neighbour later too.
    const double moved = timing[11] + 0.001;
    // One value is passed, for index 10, but it lies 0.001 after the old value 11, so value 11 has
    // to move as well.
    ASSERT_TRUE(undo().perform(new DurationParameterChange(wrapper(), {moved}, 10, true)));
    std::vector<double> applied;
    wrapper().GetDurationParameters(applied, false);
    ASSERT_GT(applied[11], timing[11] + 0.004);

    ASSERT_TRUE(undo().undo());
    std::vector<double> undone;
    wrapper().GetDurationParameters(undone, false);
    // Exact equality: undo must put back the recorded timing as a whole. Resetting index 10 alone
    // would leave index 11 pushed.
    EXPECT_EQ(undone, timing);
    EXPECT_EQ(engine().state.userTiming, engineTiming);

    ASSERT_TRUE(undo().redo());
    std::vector<double> redone;
    wrapper().GetDurationParameters(redone, false);
    EXPECT_EQ(redone, applied);
}

TEST_F(SongTrackActions, FrameParameterChangeWritesTheStoreAndTheEngine) {
    SizeCurveStores();
    ASSERT_EQ(wrapper().GetCurveStore(kPitch)->size(), 240u);
    ExpectUndoRedo([&] {
        EXPECT_TRUE(undo().perform(new FrameParameterChange(wrapper(), kPitch, {5.5, 5.6, 5.7}, 10)));
    });
    EXPECT_EQ((*wrapper().GetCurveStore(kPitch))[11], 5.6);
    // Grid steps 10-12 are ticks 100-120: frames 10-12 at 120 bpm; the rest has no user value.
    ASSERT_EQ(engine().state.curves.count(kPitch), 1u);
    const std::vector<double>& frames = engine().state.curves[kPitch];
    ASSERT_GE(frames.size(), 240u);
    EXPECT_EQ(frames[5], SongTrackCurves::kNoUserValue);
    // 240 grid steps cover 250 frames, so frame 11 lies at step 11 * 240 / 250 = 10.56, between
    // the values 5.5 and 5.6; hence the tolerance.
    EXPECT_NEAR(frames[11], 5.6, 0.05);
    EXPECT_EQ(frames[200], SongTrackCurves::kNoUserValue);

    // Index 240 is one past the last grid value, so nothing is written, yet perform and undo both
    // answer true.
    FrameParameterChange beyond(wrapper(), kVolume, {1.0}, 240);
    EXPECT_EQ(beyond.getSizeInUnits(), 10);
    const Snapshot before = Take();
    EXPECT_TRUE(beyond.perform());
    EXPECT_TRUE(beyond.undo());
    EXPECT_TRUE(Take() == before);
}

TEST_F(SongTrackActions, CurvesWithoutValuesHoldNoStoreUntilValuesArrive) {
    std::vector<double> read;
    // Asked for 200 up to 1000, the answer is cut at the song's 240 grid values, which leaves 40.
    // They read as kNoUserValue although no store exists.
    wrapper().GetFrameParameters(kPitch, read, false, 200, 1000, false);
    EXPECT_EQ(read, std::vector<double>(40, SongTrackCurves::kNoUserValue));
    std::vector<double> frames;
    wrapper().ReadFrameParameters(kPitch, frames, false, SongTrackCurves::kNone, SongTrackCurves::kNone, false);
    EXPECT_EQ(frames, std::vector<double>(250, SongTrackCurves::kNoUserValue));
    ASSERT_TRUE(wrapper().SendFrameParametersToEngine());
    ReplaceLyric(0, kTa);
    // Writing the mark for "no value" does not count as a value, so the stores stay empty.
    ASSERT_TRUE(undo().perform(new FrameParameterChange(wrapper(), kPitch, {SongTrackCurves::kNoUserValue}, 3)));
    for (const auto& curve : cantelo::CurveKinds) EXPECT_TRUE(wrapper().GetCurveStore(curve.kind)->empty());
    EXPECT_TRUE(engine().state.curves.empty());

    // One real value makes a store of full length. Undo then has to take the curve off the engine
    // again, not leave one there filled with marks.
    ASSERT_TRUE(undo().perform(new FrameParameterChange(wrapper(), kPitch, {5.5}, 3)));
    ASSERT_EQ(wrapper().GetCurveStore(kPitch)->size(), 240u);
    EXPECT_EQ((*wrapper().GetCurveStore(kPitch))[3], 5.5);
    EXPECT_EQ(engine().state.curves.count(kPitch), 1u);
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(engine().state.curves.count(kPitch), 0u);
}

TEST_F(SongTrackActions, ScoreEditUndoesToIdenticalTreesAndEngine) {
    SizeCurveStores();
    // The lyric edit does not touch this curve, so the undo check also covers a curve that must
    // survive a score change.
    ASSERT_TRUE(undo().perform(new FrameParameterChange(wrapper(), kVolume, {0.5, 0.5}, 20)));
    ExpectUndoRedo([&] { ReplaceLyric(0, kTa); });
    EXPECT_EQ(PhonemesOf(wrapper(), 0), "t,a");
    EXPECT_EQ((*wrapper().GetCurveStore(kVolume))[21], 0.5);
}

TEST_F(SongTrackActions, TimingSurvivesALyricChangeThatKeepsThePhonemes) {
    std::vector<double> timing;
    wrapper().GetDurationParameters(timing, false);
    timing[6] += 0.03;   // inside さ (labels: pau s a k u pau)
    timing[16] += 0.02;  // inside く
    // Writes the whole list from index 0; just indices 6 and 16 differ from what was there.
    ASSERT_TRUE(undo().perform(new DurationParameterChange(wrapper(), timing, 0, false)));
    std::vector<double> adjusted;
    wrapper().GetDurationParameters(adjusted, false);

    ExpectUndoRedo([&] { ReplaceLyric(0, kSaKatakana); });
    std::vector<double> kept;
    wrapper().GetDurationParameters(kept, false);
    ASSERT_EQ(kept.size(), adjusted.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(kept[i], adjusted[i], 1e-3) << i;

    ReplaceLyric(0, kTa);
    std::vector<double> defaults, changed;
    wrapper().GetDurationParameters(defaults, true);
    wrapper().GetDurationParameters(changed, false);
    EXPECT_DOUBLE_EQ(changed[6], defaults[6]);     // た has other phonemes: its adjustment is gone
    EXPECT_NEAR(changed[16], adjusted[16], 1e-3);  // く keeps its own
}

TEST_F(SongTrackActions, MovedNoteKeepsItsDistanceFromTheDefaults) {
    std::vector<double> timing;
    wrapper().GetDurationParameters(timing, false);
    std::vector<double> defaults;
    wrapper().GetDurationParameters(defaults, true);
    timing[16] += 0.05;
    ASSERT_TRUE(undo().perform(new DurationParameterChange(wrapper(), timing, 0, false)));
    // What must survive the move is the offset from the default, not the absolute time, as the
    // defaults move with the note.
    const double distance = timing[16] - defaults[16];

    undo().beginNewTransaction("Move");
    auto buffer = wrapper().BeginScoreChange();
    juce::ValueTree moved = wrapper().GetScore().noteTrack.GetEvent(1);
    moved.setProperty(ScoreIds::Clock, 1440, nullptr);
    ASSERT_TRUE(wrapper().GetScore().noteTrack.ReplaceMany({1}, {moved}, &undo()));
    wrapper().EndScoreChange(buffer);

    std::vector<double> newDefaults, carried;
    wrapper().GetDurationParameters(newDefaults, true);
    wrapper().GetDurationParameters(carried, false);
    // There are now seven phonemes (pau s a pau k u pau), and 7 * 5 = 35. k starts at index 20
    // instead of 15, so the value adjusted at 16 is found at 21.
    ASSERT_EQ(carried.size(), 35u);  // a silence now separates the notes
    const size_t k = 21;             // the second state of k
    EXPECT_NEAR(carried[k] - newDefaults[k], distance, 1e-3);
}

TEST_F(SongTrackActions, ProjectLoadSwapsEveryAdjustmentAndUndoRestoresThem) {
    SizeCurveStores();
    ASSERT_TRUE(undo().perform(new FrameParameterChange(wrapper(), kPitch, {5.0}, 3)));
    ASSERT_TRUE(undo().perform(new GlobalParameterChange(wrapper(), 4, 0.7)));
    ExpectUndoRedo([&] {
        // Both actions share this counted buffer, which carries the adjustments to bring in: five
        // global values and the tuning shift. No score is loaded between them, so the differences
        // come from the adjustments alone.
        BufferForProjectLoadAction::Ptr buffer =
            new BufferForProjectLoadAction(wrapper(), {0.1, 0.2, 0.3, 0.4, 0.5}, 0.05);
        EXPECT_TRUE(undo().perform(new ParameterChangeActionBeforeProjectLoad(wrapper(), buffer)));
        EXPECT_TRUE(undo().perform(new ParameterChangeActionAfterProjectLoad(wrapper(), buffer)));
    });
    // The fifth value in the buffer has replaced the 0.7 set above.
    EXPECT_DOUBLE_EQ(engine().state.globals[4], 0.5);
    EXPECT_DOUBLE_EQ(engine().state.shift, 0.05);
    // Either outcome means that the 5.0 drawn at grid step 3 is gone.
    EXPECT_TRUE(wrapper().GetCurveStore(kPitch)->empty() ||
                (*wrapper().GetCurveStore(kPitch))[3] == SongTrackCurves::kNoUserValue);
}

TEST(SongTrackActionsWithoutVoice, ScoreEditsUndoWithoutLosingTheHistory) {
    TestTrack track;
    juce::UndoManager& undo = track.wrapper.GetUndoManager();
    undo.beginNewTransaction("First");
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(0, 480, kSa), &undo));
    undo.beginNewTransaction("Second");
    auto buffer = track.wrapper.BeginScoreChange();
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 480, kKu), &undo));
    track.wrapper.EndScoreChange(buffer);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(track.wrapper.GetScore().noteTrack.GetNumEvents(), 1);
    // If a record of the score change failed to undo without a voice, JUCE would clear the history
    // and both of these would be false.
    EXPECT_TRUE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());
}

TEST_F(SongTrackActions, UndoSizesFollowWhatTheRecordsHold) {
    const juce::ValueTree current = wrapper().GetVoiceInformation();
    // The undo manager uses these sizes to limit how much history it keeps. A voice change counts
    // both trees, the new one and the current one that undo needs.
    EXPECT_EQ(VoiceChange(wrapper(), voiceB).getSizeInUnits(),
              UnitsForBytes(64 + TreeBytes(current) + TreeBytes(voiceB)));
    EXPECT_EQ(GlobalParameterChange(wrapper(), 1, 0.5).getSizeInUnits(), 1);
    EXPECT_EQ(VocoderLogF0ShiftChange(wrapper(), 0.5).getSizeInUnits(), 1);
    std::vector<double> ratios;
    wrapper().GetGlobalInterpolationRatio(ratios);
    // The 200 new ratios and the present ones kept for undo, at 8 bytes each.
    EXPECT_EQ(GlobalInterpolationRatioChange(wrapper(), std::vector<double>(200, 0.0)).getSizeInUnits(),
              UnitsForBytes(8 * static_cast<int64_t>(200 + ratios.size()) + 64));

    std::vector<double> timing;
    wrapper().GetDurationParameters(timing, false);
    ASSERT_EQ(timing.size(), 30u);
    // 200 new values and the 30 it keeps to restore.
    EXPECT_EQ(DurationParameterChange(wrapper(), std::vector<double>(200, 1.0), 0, false).getSizeInUnits(),
              UnitsForBytes(8 * (200 + 30) + 64));
    // Without frame saving the records' sizes add nothing; with it each empty curve counts one.
    EXPECT_EQ(DurationParameterChange(wrapper(), {1.0}, 0, true).getSizeInUnits(), UnitsForBytes(8 * 31 + 64) + 6);

    // 30 timing values, their ticks and offsets, and three segments (a silence, two notes).
    BufferForParameterSaveAction buffer(wrapper(), 0, 0);
    const int timingUnits = UnitsForBytes(64 + 8 * (30 + 30 + 30));
    // The size of the segments is bounded rather than fixed: more than nothing, and at most 256
    // bytes for each of the three.
    EXPECT_GT(buffer.duration.getSizeInUnits(), timingUnits);
    EXPECT_LE(buffer.duration.getSizeInUnits(), timingUnits + UnitsForBytes(3 * 256));
    EXPECT_EQ(buffer.getSizeInUnits(), buffer.duration.getSizeInUnits() + 6);

    SizeCurveStores();
    ASSERT_TRUE(undo().perform(new FrameParameterChange(wrapper(), kPitch, std::vector<double>(20, 1.0), 0)));
    // The pitch store has 240 values, yet the 20 drawn are what counts: 64 + 8 * 20 = 224 bytes.
    const FrameParameterSave pitch(wrapper(), kPitch, 0);
    // The 20 values drawn, not the frames around them without one.
    EXPECT_EQ(pitch.getSizeInUnits(), UnitsForBytes(64 + 8 * 20));
}

}  // namespace cantelo
