/*
 * Tests copying, pasting, deleting and moving a stretch of a track, where notes, marks, phoneme
 * timing and curves have to travel together. Data goes through a clipboard tree: Copy fills it,
 * ApplyNoteChanges may shift it in place, and a paste or change writes it into the track. The
 * fixture prepares a voiced and analysed track, and ExpectOneStep wraps an edit to check that it
 * is one transaction which undo and redo reproduce exactly. Positions come in ticks for notes and
 * marks and in steps of ten ticks for curves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/NoteRangeTrees.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"
#include "app/songtrack/tests/VoicedTrackFixture.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The type name of the clipboard's root; the tests tell its contents apart by the types of the
// children.
const juce::Identifier kClipboard{"ClipboardValue"};

// Builds a clipboard curve by hand. One value covers ten ticks, so two values at clock 50 get a
// duration of 20 and fill steps 5 and 6.
juce::ValueTree CurveChild(int clock, const std::vector<double>& values) {
    juce::ValueTree child(NoteRangeTrees::Parameter);
    child.setProperty(ScoreIds::Clock, clock, nullptr);
    child.setProperty(ScoreIds::Duration, static_cast<int>(values.size()) * 10, nullptr);
    child.appendChild(EncodeCurveSegment("LogF0", values, 0, -1), nullptr);
    return child;
}

// A voiced track with two analysed notes (480-960 and 960-1440), a key change at 960,
// a pitch curve over the first note and a timing edit inside it.
class RangeEdits : public VoicedTrackTest {
protected:
    RangeEdits() : VoicedTrackTest("RangesVoice") {}

    void SetUp() override {
        VoicedTrackTest::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so this one has
        // to stop by itself before it uses a track that is not ready.
        if (HasFatalFailure()) return;
        // The set-up passes no undo manager and must leave the history empty, since later tests
        // expect zero transactions before their first edit.
        ASSERT_TRUE(score().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));
        ASSERT_TRUE(score().noteTrack.Add(JapaneseNote(960, 480, kKu), nullptr));
        ASSERT_TRUE(score().keyTrack->Add(KeyTrack::MakeEvent(960, 0, 2), nullptr));
        ASSERT_TRUE(wrapper().SyncScoreToEngine());
        // Forty values from step 50 fill steps 50 to 89, which is clock 500 to 900 and so lies
        // inside the first note.
        SetCurve(kPitch, 50, std::vector<double>(40, 5.0));
        std::vector<double> timing;
        wrapper().GetDurationParameters(timing, false);
        // Timing holds five values for each phoneme, so a phoneme index times five gives its first
        // value. This moves the fifth value of the note's first phoneme by 20 ms.
        int first = 0;
        int count = 0;
        ASSERT_TRUE(FindNotePhonemeRange(score().noteTrack, 0, Labels(), first, count));
        timing[static_cast<size_t>(5 * first + 4)] += 0.02;
        ASSERT_TRUE(wrapper().SetDurationParametersFromTree(timing));
    }

    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        wrapper().GetDurationLabels(labels);
        return labels;
    }

    // The note's timing values relative to its start, in seconds.
    std::vector<double> RelativeTiming(int noteIndex) {
        std::vector<double> timing;
        wrapper().GetDurationParameters(timing, false);
        int first = 0;
        int count = 0;
        EXPECT_TRUE(FindNotePhonemeRange(score().noteTrack, noteIndex, Labels(), first, count));
        const double start =
            wrapper().GetTempoTrack().ClockToSeconds(score().noteTrack.GetEvent(noteIndex)[ScoreIds::Clock]);
        std::vector<double> relative;
        // Covers the five values of each phoneme of the note. They are rounded to a millionth of a
        // second, so that the same note at two places in the song can be compared with plain
        // equality despite floating-point error.
        for (int k = 5 * first; k < 5 * (first + count); ++k)
            relative.push_back(std::round((timing[static_cast<size_t>(k)] - start) * 1e6) / 1e6);
        return relative;
    }

    juce::ValueTree Copy(int start, int end) {
        juce::ValueTree root(kClipboard);
        EXPECT_TRUE(wrapper().CopyNotesAndParameters({start, end}, root));
        return root;
    }

    // Runs the edit, expects exactly one new transaction with the name, and checks that
    // undo and redo give back the states before and after exactly.
    void ExpectOneStep(const juce::String& name, const std::function<void()>& edit) {
        const int transactionsBefore = undo().getUndoDescriptions().size();
        before = Take();
        edit();
        // Both sides matter: no new entry means the edit was not undoable, and more than one means
        // it was split into several steps.
        ASSERT_EQ(undo().getUndoDescriptions().size(), transactionsBefore + 1);
        EXPECT_EQ(undo().getUndoDescription(), name);
        // Taken before the undo, as the state that the redo has to reach again.
        const TrackSnapshot after = Take();
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(Take().Differences(before), "");
        ASSERT_TRUE(undo().redo());
        EXPECT_EQ(Take().Differences(after), "");
    }

    TrackSnapshot before;
};

}  // namespace

TEST_F(RangeEdits, ACopyHoldsMarksNotesTimingAndCurves) {
    const juce::ValueTree root = Copy(480, 1440);
    ASSERT_GE(root.getNumChildren(), 4);
    const juce::ValueTree scoreChild = root.getChild(0);
    EXPECT_TRUE(scoreChild.hasType(ScoreIds::Score));
    EXPECT_EQ(static_cast<int>(scoreChild[ScoreIds::Clock]), 480);
    EXPECT_EQ(static_cast<int>(scoreChild[ScoreIds::Duration]), 960);
    // Tempo, key (the one in force at the start, then the change) and dynamics.
    ASSERT_EQ(scoreChild.getNumChildren(), 4);
    // The first key was set at clock 0 but appears at 480, moved to the start of the copied range,
    // so that the copy knows its key without the music before it.
    EXPECT_EQ(static_cast<int>(scoreChild.getChild(1)[ScoreIds::Clock]), 480);
    EXPECT_EQ(static_cast<int>(scoreChild.getChild(2)[ScoreIds::Fifths]), 2);
    EXPECT_TRUE(root.getChild(1).hasType(ScoreIds::Note));
    EXPECT_TRUE(root.getChild(2).hasType(ScoreIds::Note));
    // The lookup returns the first Timing child. Ten entries are five values for each of the two
    // phonemes s and a of one note.
    EXPECT_EQ(root.getChildWithName(NoteRangeTrees::Timing).getNumChildren(), 10);
    EXPECT_TRUE(root.getChildWithName(NoteRangeTrees::Parameter).getChildWithName("LogF0").isValid());

    // An empty range and a negative start both count as success and add nothing to the tree.
    for (const auto& [start, end] : std::vector<std::pair<int, int>>{{960, 960}, {-1, 500}}) {
        juce::ValueTree nothing(kClipboard);
        EXPECT_TRUE(wrapper().CopyNotesAndParameters({start, end}, nothing));
        EXPECT_EQ(nothing.getNumChildren(), 0);
    }
    // No note wholly inside: the marks and at most one curve stretch.
    const juce::ValueTree partial = Copy(500, 900);
    EXPECT_LE(partial.getNumChildren(), 2);
    EXPECT_TRUE(partial.getChild(0).hasType(ScoreIds::Score));
}

// The requested 3850 lands on the grid at 3840, so everything moves by 3840 - 480 = 3360 ticks,
// which is 336 curve steps.
TEST_F(RangeEdits, PastingACopyShiftsNotesMarksTimingAndCurves) {
    const juce::ValueTree copied = Copy(480, 1440);
    const std::vector<double> firstTiming = RelativeTiming(0);
    const std::vector<double> secondTiming = RelativeTiming(1);
    ExpectOneStep("Paste Notes and Adjustment Values",
                  [&] { EXPECT_TRUE(wrapper().PasteNotesAndParameters(copied, 3850, false)); });

    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{480, 960, 3840, 4320}));
    for (int i = 0; i < 2; ++i) {
        const juce::ValueTree original = score().noteTrack.GetEvent(i);
        const juce::ValueTree pasted = score().noteTrack.GetEvent(i + 2);
        EXPECT_EQ(pasted[ScoreIds::Lyric], original[ScoreIds::Lyric]);
        EXPECT_EQ(CommonUtilities::GetNoteNumber(pasted), CommonUtilities::GetNoteNumber(original));
    }
    // The first note carries the 20 ms timing edit of the set-up, so this also shows that a
    // deliberate edit survives the paste.
    EXPECT_EQ(RelativeTiming(2), firstTiming);
    EXPECT_EQ(RelativeTiming(3), secondTiming);
    // The key in force at the start of the copy is written at 3840. Without it the first pasted
    // note would fall under the two sharps that hold from 960 on.
    EXPECT_EQ(Clocks(*score().keyTrack), (std::vector<int>{0, 960, 3840, 4320}));
    EXPECT_EQ(static_cast<int>(score().keyTrack->GetEvent(2)[ScoreIds::Fifths]), 0);
    // The copy carries a tempo mark as well, but the same tempo is already in force there and no
    // second event appears.
    EXPECT_EQ(Clocks(*score().tempoTrack), (std::vector<int>{0}));
    for (const int step : {50, 89}) {
        EXPECT_EQ(CurveAt(kPitch, step), 5.0);
        EXPECT_EQ(CurveAt(kPitch, step + 336), 5.0);
    }
    // The step just before the pasted stretch must not take its value, so the curve does not
    // spread to the left.
    EXPECT_NE(CurveAt(kPitch, 49 + 336), 5.0);
}

// The grid applies to the first note and not to the start of the range: the note lies 100 ticks
// into the copy, so a paste at 1000 aims at 1100 and the note comes out at 1120.
TEST_F(RangeEdits, PastePlacesTheFirstNoteOnTheGridAndRefusesWhatItCannotPlace) {
    juce::ValueTree tree(kClipboard);
    juce::ValueTree scoreChild(ScoreIds::Score);
    scoreChild.setProperty(ScoreIds::Clock, 0, nullptr);
    scoreChild.setProperty(ScoreIds::Duration, 960, nullptr);
    tree.appendChild(scoreChild, nullptr);
    tree.appendChild(JapaneseNote(100, 240, kSa), nullptr);
    ASSERT_TRUE(wrapper().PasteNotesAndParameters(tree, 1000, false));
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{480, 960, 1120}));

    const int transactions = undo().getUndoDescriptions().size();
    // The marks would start before clock 0.
    EXPECT_FALSE(wrapper().PasteNotesAndParameters(tree, -1000, false));
    // Marks alone are not enough for a paste; without a note there is nothing to place on the
    // grid. The refusals must not leave a transaction behind.
    juce::ValueTree noNotes(kClipboard);
    noNotes.appendChild(scoreChild.createCopy(), nullptr);
    EXPECT_FALSE(wrapper().PasteNotesAndParameters(noNotes, 0, false));
    EXPECT_EQ(undo().getUndoDescriptions().size(), transactions);
}

TEST_F(RangeEdits, PastingOverANoteMovesItsStartToTheEndOfThePastedNote) {
    ASSERT_TRUE(score().noteTrack.Add(JapaneseNote(3840, 960, kKu), nullptr));
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    ASSERT_TRUE(wrapper().SendFrameParametersToEngine());
    const juce::ValueTree copied = Copy(480, 960);
    ExpectOneStep("Paste Notes and Adjustment Values",
                  [&] { EXPECT_TRUE(wrapper().PasteNotesAndParameters(copied, 3840, false)); });
    // The pasted note takes 3840 to 4320. The note that was there loses its first 480 ticks and
    // keeps its end at 4800.
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{480, 960, 3840, 4320}));
    EXPECT_EQ(Ends(score().noteTrack), (std::vector<int>{960, 1440, 4320, 4800}));
}

TEST_F(RangeEdits, DeletingARangeCutsNotesAndKeepsTheTempoInForceAfterIt) {
    ASSERT_TRUE(score().noteTrack.Add(JapaneseNote(1440, 1440, kSa), nullptr));
    ASSERT_TRUE(score().tempoTrack->Add(TempoTrack::MakeEvent(1920, 90.0), nullptr));
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    ASSERT_TRUE(wrapper().SendFrameParametersToEngine());
    ExpectOneStep("Delete Notes and Adjustment Values",
                  [&] { EXPECT_TRUE(wrapper().DeleteNotesAndParameters({{600, 1000}, {1800, 2400}}, false)); });
    // The first note is cut at 600; the second starts at 1000; the long note is cut at
    // 1800 although it reaches past 2400.
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{480, 1000, 1440}));
    EXPECT_EQ(Ends(score().noteTrack), (std::vector<int>{600, 1440, 1800}));
    // The tempo change at 1920 lies inside the deleted range, so it moves to the end at 2400 and
    // the music after it keeps its 90. The key change at 960 moves to 1000 in the same way.
    EXPECT_EQ(Clocks(*score().tempoTrack), (std::vector<int>{0, 2400}));
    EXPECT_EQ(static_cast<double>(score().tempoTrack->GetEvent(1)[ScoreIds::Tempo]), 90.0);
    EXPECT_EQ(Clocks(*score().keyTrack), (std::vector<int>{0, 1000}));
    // Step 60 is clock 600, the first one deleted, while step 50 at clock 500 lies before the
    // range and keeps its value.
    EXPECT_NE(CurveAt(kPitch, 60), 5.0);
    EXPECT_EQ(CurveAt(kPitch, 50), 5.0);

    // ExpectOneStep ends with a redo, so this undo restores the track as it was before the
    // deletion. With the flag set, the same range leaves the tempo change at 1920.
    ASSERT_TRUE(undo().undo());
    ASSERT_TRUE(wrapper().DeleteNotesAndParameters({{1800, 2400}}, true));
    EXPECT_EQ(Clocks(*score().tempoTrack), (std::vector<int>{0, 1920}));
}

TEST_F(RangeEdits, AMoveIsACopyShiftedInTimeAndPitchWrittenBackOverItsRange) {
    juce::ValueTree moved = Copy(480, 960);
    // Shifts the copy by 1920 ticks and 2 semitones, with the allowed note numbers and log F0
    // values as bounds. It changes the tree alone, which is why the history is still empty below.
    ASSERT_TRUE(wrapper().ApplyNoteChanges(moved, 1920, 2, {16, 115}, {2.9957, 8.77271977008}, false));
    EXPECT_EQ(undo().getUndoDescriptions().size(), 0);
    ExpectOneStep("Change Notes and Adjustment Values",
                  [&] { EXPECT_TRUE(wrapper().ChangeNotesAndParameters({{480, 960}}, moved, false)); });
    // The range given to the change is cleared first, so the note at 480 is gone and stands at 480
    // + 1920 = 2400.
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{960, 2400}));
    EXPECT_EQ(CommonUtilities::GetNoteNumber(score().noteTrack.GetEvent(1)), 62);
    // The shift of 1920 ticks is 192 steps. A semitone is ln 2 / 12 in log F0, so two of them
    // raise 5.0 to about 5.1155.
    EXPECT_NEAR(CurveAt(kPitch, 50 + 192), 5.0 + 2 * std::log(2.0) / 12, 1e-12);
    EXPECT_NE(CurveAt(kPitch, 50), 5.0);
}

TEST_F(RangeEdits, MovesOutsideTheBoundsAreRefused) {
    const std::pair<int, int> notes{16, 115};
    const std::pair<double, double> f0{2.9957, 8.77271977008};
    juce::ValueTree high(kClipboard);
    high.appendChild(NoteTrack::MakeEvent(0, 480, "a", 114, 0, 3, false, false, false, 1, false), nullptr);
    // The upper note bound is exclusive: 114 + 1 = 115 is refused, while 114 unchanged is
    // accepted. Each attempt gets its own copy because ApplyNoteChanges writes into its tree.
    EXPECT_FALSE(wrapper().ApplyNoteChanges(high.createCopy(), 0, 1, notes, f0, false));
    EXPECT_TRUE(wrapper().ApplyNoteChanges(high.createCopy(), 0, 0, notes, f0, false));

    juce::ValueTree curve(kClipboard);
    curve.appendChild(CurveChild(100, {8.7, -2e10, 8.7}), nullptr);
    // Two semitones take 8.7 to about 8.8155, above the bound of 8.7727. The -2e10 marks a step
    // without a value and is neither held to the bounds nor transposed.
    EXPECT_FALSE(wrapper().ApplyNoteChanges(curve.createCopy(), 0, 2, notes, f0, false));
    // A curve at clock 100 cannot move back by 200, so this is refused; a move by -50 puts it at
    // 50.
    EXPECT_FALSE(wrapper().ApplyNoteChanges(curve.createCopy(), -200, 0, notes, f0, false));
    juce::ValueTree shifted = curve.createCopy();
    ASSERT_TRUE(wrapper().ApplyNoteChanges(shifted, -50, -1, notes, f0, false));
    std::vector<double> values;
    DecodeCurveSegment(shifted.getChild(0).getChild(0), values);
    EXPECT_NEAR(values[0], 8.7 - std::log(2.0) / 12, 1e-12);
    EXPECT_EQ(values[1], -2e10);
    EXPECT_EQ(static_cast<int>(shifted.getChild(0)[ScoreIds::Clock]), 50);

    juce::ValueTree keys(kClipboard);
    juce::ValueTree scoreChild(ScoreIds::Score);
    scoreChild.setProperty(ScoreIds::Clock, 100, nullptr);
    scoreChild.appendChild(KeyTrack::MakeEvent(100, 0, 6), nullptr);
    keys.appendChild(scoreChild, nullptr);
    // The lyric starts as x so that the check below can see it being replaced by the name of the
    // new note.
    keys.appendChild(NoteTrack::MakeEvent(100, 480, "x", 67, 0, 3, false, false, false, 1, true), nullptr);
    ASSERT_TRUE(wrapper().ApplyNoteChanges(keys, -200, 1, notes, f0, false));
    // A semitone up adds seven fifths: 6 + 7 = 13, which wraps by twelve to 1.
    EXPECT_EQ(static_cast<int>(keys.getChild(0).getChild(0)[ScoreIds::Fifths]), 1);
    // Unlike the curve above, marks and notes that would start at -100 are held at clock 0.
    EXPECT_EQ(static_cast<int>(keys.getChild(0)[ScoreIds::Clock]), 0);
    EXPECT_EQ(static_cast<int>(keys.getChild(1)[ScoreIds::Clock]), 0);
    // G sharp is named after G, in the note's language.
    EXPECT_EQ(keys.getChild(1)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("\xe3\x82\xbd"));
    EXPECT_EQ(undo().getUndoDescriptions().size(), 0);
}

// A hole of nine steps is filled and one of ten is left open. The filled steps take the value that
// follows the hole.
TEST_F(RangeEdits, PastedCurvesBridgeShortHolesAndTheirStart) {
    struct Case {
        int hole;
        bool bridged;
    };
    for (const auto& c : std::vector<Case>{{9, true}, {10, false}}) {
        SCOPED_TRACE(c.hole);
        juce::ValueTree tree(kClipboard);
        tree.appendChild(CurveChild(50, {6.0, 6.0}), nullptr);
        tree.appendChild(CurveChild(70 + c.hole * 10, {6.5}), nullptr);
        // With no ranges given nothing is deleted first, so the set-up's curve from step 50 on
        // stays in place.
        ASSERT_TRUE(wrapper().ChangeNotesAndParameters({}, tree, false));
        // The curve begins at step 5, and the steps before it back to 0 take its first value.
        EXPECT_EQ(CurveAt(kPitch, 0), 6.0);
        EXPECT_EQ(CurveAt(kPitch, 4), 6.0);
        // With a hole of nine the second curve starts at clock 160, step 16, and step 7 is the
        // first one between the two curves.
        EXPECT_EQ(CurveAt(kPitch, 7), c.bridged ? 6.5 : -2e10);
        EXPECT_EQ(CurveAt(kPitch, 7 + c.hole), 6.5);
        EXPECT_EQ(CurveAt(kPitch, 50), 5.0);
        // The second case needs the curve of the set-up back, without the values just pasted.
        ASSERT_TRUE(undo().undo());
    }
}

// A pasted timing value that is very close to the analysed one becomes exactly that value, whereas
// the 20 ms edit in the paste test is kept.
TEST_F(RangeEdits, PastedTimingSnapsToTheAnalysedBoundaries) {
    juce::ValueTree copied = Copy(960, 1440);
    juce::ValueTree timing = copied.getChildWithName(NoteRangeTrees::Timing);
    ASSERT_TRUE(timing.isValid());
    juce::ValueTree data = timing.getChild(4);
    // Moves the fifth entry of the copied note by 4 ms, a difference small enough to be snapped
    // away.
    data.setProperty(ScoreIds::Value, static_cast<double>(data[ScoreIds::Value]) + 0.004, nullptr);
    ASSERT_TRUE(wrapper().PasteNotesAndParameters(copied, 3840, false));
    std::vector<double> analysed;
    std::vector<double> current;
    // The flag picks the timing from the analysis when true and the one in use when false. Both
    // are read after the paste, which has added the new note's phonemes.
    wrapper().GetDurationParameters(analysed, true);
    wrapper().GetDurationParameters(current, false);
    int first = 0;
    int count = 0;
    // Index 2 is the pasted note at 3840, after the two notes of the set-up. Its values are
    // compared for equality, since being merely near would mean no snapping took place.
    ASSERT_TRUE(FindNotePhonemeRange(score().noteTrack, 2, Labels(), first, count));
    for (int k = 5 * first; k < 5 * (first + count); ++k)
        EXPECT_EQ(current[static_cast<size_t>(k)], analysed[static_cast<size_t>(k)]) << k;
}

}  // namespace cantelo
