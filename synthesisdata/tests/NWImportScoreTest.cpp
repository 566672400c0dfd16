/*
 * Checks a score that records what is added to it in public lists, one for notes and rests
 * together and one for each kind of mark. Notes and rests move a running position on by their
 * duration, while marks are stamped with the position reached so far. The order of the calls
 * therefore decides where everything stands.
 */
#include <gtest/gtest.h>

#include "synthesisdata/NWImportScore.h"

using namespace nwsynthesisdata;

TEST(NWImportScore, NotesAndRestsAdvanceThePositionAndMarksDoNot) {
    NWImportScore score;
    // Adding through the interface reference shows that callers who know only INWScore reach the
    // recording methods.
    nwsinger2::INWScore& target = score;
    EXPECT_EQ(target.AddBeatMark(3, 4), 0);
    EXPECT_EQ(target.AddRest(480), 0);
    EXPECT_EQ(target.AddKeyMark(1, -3), 0);
    EXPECT_EQ(target.AddNote(960, "la", 69, true, false, 1, 2, 3, true, 5), 0);
    EXPECT_EQ(target.AddTempoMark(120.5), 0);
    EXPECT_EQ(target.AddDynamicsMark(7), 0);
    EXPECT_EQ(target.AddWedgeMark(2), 0);

    // The rest and the note add up, 480 + 960 = 1440. The key mark came between them and so stands
    // at 480, while the later marks stand at 1440.
    EXPECT_EQ(score.position, 1440u);
    ASSERT_EQ(score.notes.size(), 2u);
    const NWImportScoreNote& rest = score.notes[0];
    EXPECT_TRUE(rest.rest);
    EXPECT_EQ(rest.position, 0u);
    EXPECT_EQ(rest.duration, 480u);
    EXPECT_EQ(rest.lyric, "");
    const NWImportScoreNote& note = score.notes[1];
    EXPECT_FALSE(note.rest);
    EXPECT_EQ(note.position, 480u);
    EXPECT_EQ(note.duration, 960u);
    EXPECT_EQ(note.lyric, "la");
    EXPECT_EQ(note.noteNumber, 69u);
    EXPECT_TRUE(note.accent);
    EXPECT_FALSE(note.staccato);
    EXPECT_EQ(note.tie, 1u);
    EXPECT_EQ(note.slur, 2u);
    EXPECT_EQ(note.syllabic, 3u);
    EXPECT_TRUE(note.breath);
    EXPECT_EQ(note.language, 5u);

    ASSERT_EQ(score.beatMarks.size(), 1u);
    EXPECT_EQ(score.beatMarks[0].position, 0u);
    EXPECT_EQ(score.beatMarks[0].beats, 3u);
    EXPECT_EQ(score.beatMarks[0].beatType, 4u);
    ASSERT_EQ(score.keyMarks.size(), 1u);
    EXPECT_EQ(score.keyMarks[0].position, 480u);
    EXPECT_EQ(score.keyMarks[0].mode, 1u);
    EXPECT_EQ(score.keyMarks[0].fifths, -3);
    ASSERT_EQ(score.GetTempoMarkCount(), 1u);
    EXPECT_EQ(score.tempoMarks[0].position, 1440u);
    EXPECT_EQ(score.tempoMarks[0].tempo, 120.5);
    ASSERT_EQ(score.dynamicsMarks.size(), 1u);
    EXPECT_EQ(score.dynamicsMarks[0].position, 1440u);
    EXPECT_EQ(score.dynamicsMarks[0].type, 7u);
    ASSERT_EQ(score.wedgeMarks.size(), 1u);
    EXPECT_EQ(score.wedgeMarks[0].type, 2u);
}

TEST(NWImportScore, ValuesAreStoredUnchecked) {
    NWImportScore score;
    EXPECT_EQ(score.AddKeyMark(9, 99), 0);
    // A zero duration leaves the position at 0, yet the note is still stored. Whoever reads the
    // lists can't rely on any value being in range.
    EXPECT_EQ(score.AddNote(0, "", 500, false, false, 7, 7, 7, false, 42), 0);
    EXPECT_EQ(score.AddTempoMark(-1.0), 0);
    EXPECT_EQ(score.position, 0u);
    EXPECT_EQ(score.notes[0].tie, 7u);
    EXPECT_EQ(score.notes[0].language, 42u);
    EXPECT_EQ(score.keyMarks[0].mode, 9u);
}
