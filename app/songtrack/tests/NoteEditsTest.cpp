/*
 * Drives the note edits of the singer wrapper (change, add, delete, quantise, join, split) on a
 * small analysed track. The results are checked in three places: the notes in the score, the undo
 * history, and the begin and end calls around an edit. An edit that takes effect is expected to be
 * one named undo step inside one bracket, while a refused one leaves no trace. EditTrack builds
 * the track first and only then hooks the calls and clears the history, so a test sees its own
 * edits alone. The last two tests follow user timing through an edit and count engine writes.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A track with a voice and notes at the given (clock, duration) spans, analysed.
struct EditTrack {
    // The checks in here are EXPECT ones because a fatal gtest assertion returns from the function
    // it stands in and cannot be used in a constructor.
    explicit EditTrack(const std::vector<std::pair<int, int>>& spans) {
        for (const auto& [clock, duration] : spans)
            EXPECT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(clock, duration, kSa), nullptr));
        EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("Edits")));
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        // The lambdas hold this, so an EditTrack has to stay where it was built: the track of a
        // copy would go on writing into the calls of the first object.
        track.wrapper.onBeginEdit = [this] { calls.add("begin"); };
        track.wrapper.onEndEdit = [this] { calls.add("end"); };
        undo().clearUndoHistory();
    }
    juce::UndoManager& undo() { return track.wrapper.GetUndoManager(); }
    NoteTrack& notes() { return track.wrapper.GetScore().noteTrack; }
    // Gives one clock+duration pair per note in tree order, so a single string compare covers the
    // count, the order and the spans together.
    juce::String Spans() {
        juce::StringArray out;
        for (const auto& note : notes().tree)
            out.add(juce::String(static_cast<int>(note[ScoreIds::Clock])) + "+" +
                    juce::String(static_cast<int>(note[ScoreIds::Duration])));
        return out.joinIntoString(" ");
    }
    juce::String Lyrics() {
        juce::StringArray out;
        for (const auto& note : notes().tree) out.add(note[ScoreIds::Lyric].toString());
        return out.joinIntoString(" ");
    }
    TestTrack track;
    juce::StringArray calls;
};

}  // namespace

TEST(NoteEdits, ChangeNotesOnlyWhenSomethingChangesAndThenAsOneStep) {
    EditTrack edit({{0, 480}, {480, 480}, {960, 480}});
    // Handing back the notes as they stand succeeds, yet opens no bracket and records no step. A
    // false result is kept for refused input.
    EXPECT_TRUE(edit.track.wrapper.ChangeNotes({0, 1}, {edit.notes().GetEvent(0), edit.notes().GetEvent(1)}));
    EXPECT_TRUE(edit.calls.isEmpty());
    EXPECT_FALSE(edit.undo().canUndo());

    // A ValueTree is a handle to shared data, so this relies on GetEvent giving a detached copy.
    // On the live note the new lyric would already be in the score, and ChangeNotes would find
    // nothing to change.
    juce::ValueTree changed = edit.notes().GetEvent(1);
    changed.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(kKu), nullptr);
    EXPECT_TRUE(edit.track.wrapper.ChangeNotes({0, 1}, {edit.notes().GetEvent(0), changed}));
    EXPECT_EQ(edit.calls.joinIntoString(" "), "begin end");
    EXPECT_EQ(edit.undo().getUndoDescription(), "Change Note");
    EXPECT_EQ(PhonemesOf(edit.track.wrapper, 1), "k,u");  // analysed again
    // Cleared so that the next check sees the calls of the undo alone. There is no clear before
    // the redo, hence the doubled begin end after it.
    edit.calls.clear();
    ASSERT_TRUE(edit.undo().undo());
    EXPECT_EQ(PhonemesOf(edit.track.wrapper, 1), "s,a");
    EXPECT_FALSE(edit.undo().canUndo());
    // Undo and redo send the score to the engine inside an edit bracket of their own.
    EXPECT_EQ(edit.calls.joinIntoString(" "), "begin end");
    ASSERT_TRUE(edit.undo().redo());
    EXPECT_EQ(PhonemesOf(edit.track.wrapper, 1), "k,u");
    EXPECT_EQ(edit.calls.joinIntoString(" "), "begin end begin end");
}

TEST(NoteEdits, ABracketOpenedInsideAnotherBelongsToTheOuterEdit) {
    EditTrack edit({{0, 480}, {480, 480}});
    {
        // The bracket lasts as long as its scope. The add and the undo would each report a begin
        // and an end of their own; in here both fall under the one begin, and the end comes when
        // outer is destroyed.
        const NWSingerWrapper::EditBracket outer(edit.track.wrapper);
        EXPECT_TRUE(edit.track.wrapper.AddNotes({JapaneseNote(960, 480, kKu)}));
        ASSERT_TRUE(edit.undo().undo());
        EXPECT_EQ(edit.calls.joinIntoString(" "), "begin");
    }
    EXPECT_EQ(edit.calls.joinIntoString(" "), "begin end");
    EXPECT_EQ(edit.Spans(), "0+480 480+480");
    // The next edit opens and closes a bracket of its own again.
    EXPECT_TRUE(edit.track.wrapper.AddNotes({JapaneseNote(960, 480, kKu)}));
    EXPECT_EQ(edit.calls.joinIntoString(" "), "begin end begin end");
}

TEST(NoteEdits, ChangeNotesThatTheTrackWouldRefuseLeaveNoTransaction) {
    EditTrack edit({{0, 480}, {480, 480}});
    // The new length of 240 differs from 480, so the note would make a real edit if it were
    // accepted. An unchanged note would leave no calls and no step either, and prove nothing.
    juce::ValueTree changed = edit.notes().GetEvent(0);
    changed.setProperty(ScoreIds::Duration, 240, nullptr);
    // Plain assignment would share the data, and the zero duration would then land in changed as
    // well and spoil the other three cases.
    juce::ValueTree broken = changed.createCopy();
    broken.setProperty(ScoreIds::Duration, 0, nullptr);
    struct Case {
        const char* what;
        std::vector<int> indices;
        std::vector<juce::ValueTree> notes;
    } cases[] = {
        {"fewer trees than indices", {0, 1}, {changed}},
        {"an index out of range", {5}, {changed}},
        {"a tree that is not a valid note", {0}, {broken}},
        {"the same index twice", {0, 0}, {changed, changed}},
    };
    for (const auto& c : cases) {
        edit.calls.clear();
        EXPECT_FALSE(edit.track.wrapper.ChangeNotes(c.indices, c.notes)) << c.what;
        EXPECT_TRUE(edit.calls.isEmpty()) << c.what;
        EXPECT_FALSE(edit.undo().canUndo()) << c.what;
    }
    EXPECT_EQ(edit.Spans(), "0+480 480+480");
}

TEST(NoteEdits, AddNotesTakesTheDefaultLanguageAndRefusesOtherTrees) {
    EditTrack edit({{0, 480}});
    juce::ValueTree tempo("Tempo");
    // The first note alone would be accepted, but one tree of another type turns down the whole
    // list.
    EXPECT_FALSE(edit.track.wrapper.AddNotes({JapaneseNote(960, 480, kKu), tempo}));
    EXPECT_EQ(edit.notes().GetNumEvents(), 1);
    EXPECT_TRUE(edit.calls.isEmpty());
    EXPECT_FALSE(edit.undo().canUndo());

    EXPECT_TRUE(edit.track.wrapper.AddNotes({}));
    EXPECT_FALSE(edit.undo().canUndo());  // nothing to add leaves no step

    juce::ValueTree without = JapaneseNote(960, 480, kKu);
    without.removeProperty(ScoreIds::NoteLanguage, nullptr);
    juce::ValueTree zero = JapaneseNote(1440, 480, kRa);
    zero.setProperty(ScoreIds::NoteLanguage, 0, nullptr);
    juce::ValueTree kept = JapaneseNote(1920, 480, kSa);
    kept.setProperty(ScoreIds::NoteLanguage, 3, nullptr);
    // A missing language and the value 0 both count as unset and take the default, while 3 is
    // kept.
    EXPECT_TRUE(edit.track.wrapper.AddNotes({without, zero, kept}));
    const int64_t fallback = edit.track.wrapper.GetDefaultNoteLanguage();
    // Read through the caller's own handles: AddNotes writes the default into the trees it is
    // given.
    EXPECT_EQ(static_cast<juce::int64>(without[ScoreIds::NoteLanguage]), fallback);
    EXPECT_EQ(static_cast<juce::int64>(zero[ScoreIds::NoteLanguage]), fallback);
    EXPECT_EQ(static_cast<int>(edit.notes().GetEvent(3)[ScoreIds::NoteLanguage]), 3);
    EXPECT_EQ(edit.undo().getUndoDescription(), "Add Note");
    EXPECT_EQ(edit.calls.joinIntoString(" "), "begin end");
    ASSERT_TRUE(edit.undo().undo());
    EXPECT_EQ(edit.Spans(), "0+480");
}

TEST(NoteEdits, DeleteNotesRemovesEachIndexOnce) {
    EditTrack edit({{0, 240}, {240, 240}, {480, 240}, {720, 240}, {960, 240}});
    // Indices mean the list as it was before the edit. Taken one by one, deleting 1 would bring
    // 960 to index 3; taken from the back, the repeated 3 would hit 960 once 720 had gone. Only
    // 240 and 720 may go.
    EXPECT_TRUE(edit.track.wrapper.DeleteNotes({1, 3, 3}));
    EXPECT_EQ(edit.Spans(), "0+240 480+240 960+240");
    EXPECT_EQ(edit.undo().getUndoDescription(), "Delete Note");
    ASSERT_TRUE(edit.undo().undo());
    EXPECT_EQ(edit.notes().GetNumEvents(), 5);
}

TEST(NoteEdits, QuantizeSnapsStartsAndEndsAndRemovesCollapsedNotes) {
    // Start and end are each rounded to the nearest multiple of 240, and the duration follows.
    // Note 3 runs from 700 to 1100 and becomes 720 to 1200, so 720+480. Note 5 runs from 2500 to
    // 2600 and becomes 2400 to 2640, so 2400+240. Notes 0, 2 and 4 are not asked for and stay as
    // they are.
    EditTrack edit({{100, 20}, {130, 100}, {500, 100}, {700, 400}, {2000, 400}, {2500, 100}});
    // 130+100 collapses onto 240; the note that was at 5 is read at 4 after it.
    EXPECT_TRUE(edit.track.wrapper.QuantizeNotes({5, 1, 3}, 240));
    EXPECT_EQ(edit.Spans(), "100+20 500+100 720+480 2000+400 2400+240");
    EXPECT_EQ(edit.undo().getUndoDescription(), "Quantize Notes");
    ASSERT_TRUE(edit.undo().undo());
    EXPECT_EQ(edit.Spans(), "100+20 130+100 500+100 700+400 2000+400 2500+100");

    EXPECT_TRUE(edit.track.wrapper.QuantizeNotes({0}, 0));  // a one-tick grid changes nothing
    EXPECT_EQ(edit.Spans(), "100+20 130+100 500+100 700+400 2000+400 2500+100");
    // The undo above took back the only edit, so this name belongs to a new step: unlike
    // ChangeNotes, a quantise that moves nothing is still recorded.
    EXPECT_EQ(edit.undo().getUndoDescription(), "Quantize Notes");
}

TEST(NoteEdits, JoinAndSplitAreOneStepEachAndRefuseEmptyLists) {
    EditTrack edit({{0, 480}, {480, 480}, {960, 480}});
    EXPECT_FALSE(edit.track.wrapper.JoinNotes({}, JapaneseNote(0, 960, kSa)));
    EXPECT_FALSE(edit.track.wrapper.SplitNote(0, {}));
    EXPECT_TRUE(edit.calls.isEmpty());
    EXPECT_FALSE(edit.undo().canUndo());

    // The list may be out of order and repeat an index. Notes 0 and 1 give way to the one joined
    // note, and the third is left alone.
    EXPECT_TRUE(edit.track.wrapper.JoinNotes({1, 0, 1}, JapaneseNote(0, 960, kKu)));
    EXPECT_EQ(edit.Spans(), "0+960 960+480");
    EXPECT_EQ(edit.Lyrics(), juce::String::fromUTF8(kKu) + " " + juce::String::fromUTF8(kSa));
    EXPECT_EQ(edit.undo().getUndoDescription(), "Join Note");

    EXPECT_TRUE(edit.track.wrapper.SplitNote(0, {JapaneseNote(0, 480, kSa), JapaneseNote(480, 480, kRa)}));
    EXPECT_EQ(edit.Spans(), "0+480 480+480 960+480");
    EXPECT_EQ(PhonemesOf(edit.track.wrapper, 1), "r,a");
    EXPECT_EQ(edit.undo().getUndoDescription(), "Split Note");
    // The lyrics are compared after the two undos because the spans could not tell: they are the
    // same after the split as at the start.
    ASSERT_TRUE(edit.undo().undo());
    ASSERT_TRUE(edit.undo().undo());
    EXPECT_EQ(edit.Lyrics(), juce::String::fromUTF8(kSa) + " " + juce::String::fromUTF8(kSa) + " " +
                                 juce::String::fromUTF8(kSa));
}

TEST(NoteEdits, TimingMovedByTheUserStaysWithItsNoteAcrossAnEdit) {
    EditTrack edit({{0, 480}, {960, 480}});
    std::vector<double> timing;
    edit.track.wrapper.GetDurationParameters(timing, false);
    // Keeps the index below from wrapping, as size_t arithmetic would with fewer than 11 values.
    // Counted from the end, k passes over two phonemes of five values each and lands on the last
    // value of the one before: with 35 values k is 24, the end of the group 20 to 24.
    ASSERT_GE(timing.size(), 20u);
    // Move the last state of the second note's consonant a little later.
    const size_t k = timing.size() - 2 * 5 - 1;
    std::vector<double> moved = timing;
    moved[k] += 0.02;
    ASSERT_TRUE(edit.track.wrapper.ChangeDurationParameters(moved, 0));
    EXPECT_EQ(edit.undo().getUndoDescription(), "Change Timing");

    // The second note now becomes index 0, so its timing has to follow the note and not its place
    // in the list.
    EXPECT_TRUE(edit.track.wrapper.DeleteNotes({0}));
    std::vector<double> after;
    edit.track.wrapper.GetDurationParameters(after, false);
    std::vector<double> defaults;
    edit.track.wrapper.GetDurationParameters(defaults, true);
    // With equal sizes, the inequality below means a differing value and not merely a longer list.
    ASSERT_EQ(after.size(), defaults.size());
    EXPECT_NE(after, defaults);  // the user's value came along with the note
    ASSERT_TRUE(edit.undo().undo());
    edit.track.wrapper.GetDurationParameters(after, false);
    EXPECT_EQ(after, moved);
}

TEST(NoteEdits, ANoteEditWritesAndAnalysesTheScoreOnceWhetherOrNotNotesCarryPhonemes) {
    // writes is 1 in both rows, since a note with phonemes of its own must not cost a second pass.
    // The bracketed k,a becomes the phonemes in use, while the default stays s,a.
    const struct {
        const char* what;
        const char* lyric;  // of the second note, UTF-8
        int writes;
        const char* phonemes;
        const char* defaults;
    } cases[] = {
        {"lyrics alone", "\xe3\x81\x95", 1, "s,a", "s,a"},
        {"a note with phonemes of its own", "\xe3\x81\x95[k,a]", 1, "k,a", "s,a"},
    };
    for (const auto& c : cases) {
        EditTrack edit({{0, 480}, {480, 480}, {960, 480}});
        juce::ValueTree second = edit.notes().GetEvent(1);
        second.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(c.lyric), nullptr);
        ASSERT_TRUE(edit.track.wrapper.ChangeNotes({1}, {second})) << c.what;
        // Taken after the second note has its lyric, so the difference counts the work of the
        // pitch edit alone.
        const NWSingerWrapper::EngineSyncCounts before = edit.track.wrapper.GetEngineSyncCounts();

        // Another note is edited here, so the second one goes through the new analysis untouched
        // and its k,a has to survive it.
        juce::ValueTree raised = edit.notes().GetEvent(0);
        raised.setProperty(ScoreIds::PitchOctave, static_cast<int>(raised[ScoreIds::PitchOctave]) + 1, nullptr);
        ASSERT_TRUE(edit.track.wrapper.ChangeNotes({0}, {raised})) << c.what;
        const NWSingerWrapper::EngineSyncCounts after = edit.track.wrapper.GetEngineSyncCounts();
        EXPECT_EQ(after.conversions - before.conversions, c.writes) << c.what;
        EXPECT_EQ(after.analyses - before.analyses, c.writes) << c.what;
        EXPECT_EQ(PhonemesOf(edit.track.wrapper, 1), c.phonemes) << c.what;
        EXPECT_EQ(edit.notes().GetEvent(1)[ScoreIds::DefaultPhoneme].toString(), c.defaults) << c.what;
        EXPECT_EQ(edit.notes().GetEvent(0)[ScoreIds::DefaultPhoneme].toString(), "s,a") << c.what;
    }
}

}  // namespace cantelo
