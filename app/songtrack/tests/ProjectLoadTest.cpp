/*
 * Checks that loading a saved project tree replaces a track's notes, voice, curves and tuning as
 * one undoable edit, and counts the engine passes this takes. SavedTrack edits a source track,
 * returns its state tree and fills in the timing that the tests later compare with. The tests load
 * that tree, as saved or altered, into a fresh track that already holds a voice named Target, so a
 * result left over from the target can be told from a loaded one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/common/ScoreIds.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A saved track: two notes, a moved timing value, a pitch curve, a global value, tuning.
juce::ValueTree SavedTrack(std::vector<double>& timing) {
    TestTrack source;
    NWSingerWrapper& wrapper = source.wrapper;
    EXPECT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));
    EXPECT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(960, 480, kKu), nullptr));
    EXPECT_TRUE(wrapper.LoadVoice(MakeVoice("Project")));
    // The edit below is relative, so the analysed timing has to be read first; index 7 exists
    // because two notes of two phonemes give more than eight values.
    wrapper.GetDurationParameters(timing, false);
    EXPECT_TRUE(wrapper.ChangeDurationParameters({timing[7] + 0.02}, 7));
    // Two values from step 60 on: step 60 holds 0.1 and step 61 holds 0.2, which is the step the
    // load test reads back.
    EXPECT_TRUE(wrapper.ChangeFrameParameters(8, {0.1, 0.2}, 60));
    wrapper.ChangeGlobalParameter(2, 0.25);
    wrapper.ChangeTuningPitch(0.03);
    // Read again after the edits, so that the caller compares with the timing that was saved and
    // not with the one the analysis gave.
    wrapper.GetDurationParameters(timing, false);
    juce::ValueTree state("StateInformation");
    wrapper.GetState(state, false);
    return state;
}

}  // namespace

// Runs with both transfer flags off and then both on; the outcome has to be the same, and the flag
// is printed with a failure to tell the runs apart.
TEST(ProjectLoad, ASavedTrackLoadsAsOneUndoStep) {
    for (bool transfer : {false, true}) {
        std::vector<double> savedTiming;
        const juce::ValueTree saved = SavedTrack(savedTiming);
        TestTrack track;
        ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("Target")));
        juce::StringArray calls;
        track.wrapper.onBeginEdit = [&] { calls.add("begin"); };
        track.wrapper.onEndEdit = [&] { calls.add("end"); };

        // An invalid tree must be turned away before an edit begins: neither callback may fire,
        // even though a usable voice comes with it.
        track.wrapper.LoadProject(juce::ValueTree(), MakeVoice("Project"), transfer, transfer, true);
        EXPECT_TRUE(calls.isEmpty());

        // The same recorder now sees one begin and one end, although notes, voice, timing, curve,
        // global value and tuning are all replaced.
        track.wrapper.LoadProject(saved, MakeVoice("Project"), transfer, transfer, true);
        EXPECT_EQ(calls.joinIntoString(" "), "begin end");
        EXPECT_EQ(track.wrapper.GetUndoManager().getUndoDescription(), "Load Project");
        EXPECT_EQ(track.wrapper.GetScore().noteTrack.GetNumEvents(), 2);
        EXPECT_EQ(PhonemesOf(track.wrapper, 1), "k,u");
        EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "Project");
        std::vector<double> timing;
        track.wrapper.GetDurationParameters(timing, false);
        ASSERT_EQ(timing.size(), savedTiming.size()) << transfer;
        for (size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], savedTiming[i], 1e-9) << transfer << " " << i;
        EXPECT_DOUBLE_EQ(track.wrapper.GetFrameParameterAt(8, false, 61), 0.2);
        EXPECT_DOUBLE_EQ(track.wrapper.GetGlobalParameter(2), 0.25);
        EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.03);

        // A single undo has to bring back the empty score, the Target voice and the tuning of 0.0
        // together; a part written outside the transaction would show here.
        ASSERT_TRUE(track.wrapper.GetUndoManager().undo());
        EXPECT_EQ(track.wrapper.GetScore().noteTrack.GetNumEvents(), 0);
        EXPECT_EQ(track.wrapper.GetVoiceInformation()["CharacterName"].toString(), "Target");
        EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.0);
    }
}

// Counts conversions and analyses for saved notes with different past phonemes. The second note
// sings k,u by its lyric, so a past value of k,a disagrees with it and has to be kept as the
// note's own phonemes.
TEST(ProjectLoad, ALoadHandsTheScoreToTheEngineOnce) {
    const struct {
        const char* what;
        const char* pastPhoneme;  // of every saved note; null: none saved
        // The lyrics alone for the default phonemes, then the score for the engine; not
        // counted (-1) where the notes keep phonemes of their own.
        int writes;
        // Whether the second note still has its past phoneme property once the load is done.
        bool pastKept;
        const char* phonemes;  // of the second note
    } cases[] = {
        {"past phonemes the lyrics still sing", "", 2, false, "k,u"},
        {"no past phonemes", nullptr, 1, false, "k,u"},
        {"past phonemes the lyrics no longer sing", "k,a", -1, true, "k,a"},
    };
    for (const auto& c : cases) {
        std::vector<double> savedTiming;
        juce::ValueTree saved = SavedTrack(savedTiming);
        juce::ValueTree savedScore = saved.getChildWithName(ScoreIds::Song).getChildWithName(ScoreIds::Score);
        int savedNotes = 0;
        // A ValueTree is a handle on shared data, so changing the copied loop variable changes the
        // score inside saved.
        for (auto note : savedScore) {
            if (!note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) continue;
            ++savedNotes;
            // Null removes the property, a text with at least one character replaces it, and
            // otherwise the value written by the source track stays.
            if (c.pastPhoneme == nullptr)
                note.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
            else if (*c.pastPhoneme != '\0')
                note.setProperty(ScoreIds::PastAnalyzedPhoneme, c.pastPhoneme, nullptr);
        }
        // Makes sure the loop reached both notes. Without this, a saved tree that lacked the
        // property would leave the cases identical and their results meaningless.
        ASSERT_EQ(savedNotes, 2) << c.what;
        TestTrack track;
        ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("Target")));
        // The counters are running totals, so they are read after the Target voice is loaded and
        // only the difference made by the project load is compared.
        const NWSingerWrapper::EngineSyncCounts before = track.wrapper.GetEngineSyncCounts();

        ASSERT_TRUE(track.wrapper.LoadProject(saved, MakeVoice("Project"), false, false, true)) << c.what;
        const NWSingerWrapper::EngineSyncCounts after = track.wrapper.GetEngineSyncCounts();
        if (c.writes >= 0) {
            EXPECT_EQ(after.conversions - before.conversions, c.writes) << c.what;
            EXPECT_EQ(after.analyses - before.analyses, c.writes) << c.what;
        }
        EXPECT_EQ(PhonemesOf(track.wrapper, 1), c.phonemes) << c.what;
        const juce::ValueTree second = track.wrapper.GetScore().noteTrack.GetEvent(1);
        // The default phonemes follow the lyric in each case, even where the note itself sings
        // k,a.
        EXPECT_EQ(second[ScoreIds::DefaultPhoneme].toString(), "k,u") << c.what;
        EXPECT_EQ(second.hasProperty(ScoreIds::PastAnalyzedPhoneme), c.pastKept) << c.what;
        std::vector<double> timing;
        track.wrapper.GetDurationParameters(timing, false);
        // The sizes agree in the k,a case as well, because k,a and k,u both have two phonemes.
        ASSERT_EQ(timing.size(), savedTiming.size()) << c.what;
        for (size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], savedTiming[i], 1e-9) << c.what << " " << i;

        // Undo and redo cost one analysis apiece, two together, whether the load itself took one
        // or two.
        const NWSingerWrapper::EngineSyncCounts beforeUndo = track.wrapper.GetEngineSyncCounts();
        ASSERT_TRUE(track.wrapper.GetUndoManager().undo()) << c.what;
        ASSERT_TRUE(track.wrapper.GetUndoManager().redo()) << c.what;
        if (c.writes >= 0) {
            EXPECT_EQ(track.wrapper.GetEngineSyncCounts().analyses - beforeUndo.analyses, 2) << c.what;
        }
        EXPECT_EQ(PhonemesOf(track.wrapper, 1), c.phonemes) << c.what;
    }
}

// Raises only the stored length of the timing and leaves its data alone. The loaded timing must
// still have the size that the song's phonemes need, with the saved values in it.
TEST(ProjectLoad, ASavedTimingLongerThanItsSongCarriesOverWhatItsPhonemesTake) {
    std::vector<double> savedTiming;
    const juce::ValueTree saved = SavedTrack(savedTiming);
    const int savedLength = static_cast<int>(savedTiming.size());
    // The true length is the control, five more is a moderate excess, and the largest int shows
    // that the stored number does not decide the size of the result.
    for (const int length : {savedLength, savedLength + 5, std::numeric_limits<int>::max()}) {
        // A deep copy for each length, so that one run's change does not reach the next through
        // shared data.
        juce::ValueTree edited = saved.createCopy();
        juce::ValueTree timingTree =
            edited.getChildWithName(ParameterTreeIds::Parameter).getChildWithName(ParameterTreeIds::Timing);
        ASSERT_TRUE(timingTree.isValid());
        timingTree.setProperty(ParameterTreeIds::Length, length, nullptr);
        TestTrack track;
        ASSERT_TRUE(track.wrapper.LoadVoice(MakeVoice("Target")));

        ASSERT_TRUE(track.wrapper.LoadProject(edited, MakeVoice("Project"), true, true, true)) << length;
        std::vector<double> timing;
        track.wrapper.GetDurationParameters(timing, false);
        ASSERT_EQ(timing.size(), savedTiming.size()) << length;
        for (size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], savedTiming[i], 1e-9) << length << " " << i;
    }
}

}  // namespace cantelo
