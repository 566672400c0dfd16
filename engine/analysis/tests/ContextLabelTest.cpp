/*
 * Checks the exact text that note, syllable and phoneme labels put into their numbered contexts. A
 * typical test lays a label over a recording writer, calls setters with small inputs and reads the
 * contexts back by category letter and number. Positions inside groups come from Notes, which adds
 * up equal notes so that the expected count, time and points can be worked out by hand. Where a
 * setter must write nothing, or nothing beyond its own contexts, the number of recorded contexts
 * is checked as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/SyllableLabel.h"
#include "engine/analysis/tests/RecordingLabelWriter.h"
#include "engine/core/tests/ExpectThrowWithText.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::RecordingLabelWriter;

namespace {

// n notes of ticks each at tempo, as a group accumulates them.
ScoreLabelPosition Notes(uint64_t n, uint64_t ticks, double tempo) {
    ScoreLabelPosition position;
    // A quarter note is 960 ticks and 24 points, so Notes(4, 960, 120.0) holds 4 notes, 2 seconds
    // and 96 points.
    for (uint64_t i = 0; i < n; ++i) position.Advance(ticks, tempo);
    return position;
}

}  // namespace

// A half rounds up, and 199 is the ceiling. A tempo of 0.1 is still above zero, so it is accepted
// and written as 0 rather than refused.
TEST(NoteLabel, TempoIsRoundedAndCapped) {
    struct Case {
        double tempo;
        const char* text;
    };
    for (const Case& c : {Case{120.5, "121"}, Case{120.4, "120"}, Case{250.0, "199"}, Case{0.1, "0"}}) {
        RecordingLabelWriter writer;
        NoteLabel(writer).SetTempo(c.tempo);
        EXPECT_EQ(writer.Get('e', 5), c.text) << c.tempo;
    }
}

TEST(NoteLabel, TempoNotAboveZeroIsARangeError) {
    RecordingLabelWriter writer;
    NoteLabel label(writer);
    ExpectThrowWithText<std::range_error>([&] { label.SetTempo(0.0); }, "_NoteLabel::SetTempo()");
    ExpectThrowWithText<std::range_error>([&] { label.SetTempo(-5.0); }, "_NoteLabel::SetTempo()");
    // The tempo has to be checked before the write, so that a refused one leaves no context
    // behind.
    EXPECT_EQ(writer.Count(), 0u);
}

// The two caps are reached separately. 5760 ticks at 60 last 6 seconds, so 600 hundredths become
// 499 while 144 points fit; 9600 ticks at 240 last 2.5 seconds, so 250 fits while 240 points
// become 199.
TEST(NoteLabel, LengthIsInHundredthsAndPointsWithCaps) {
    struct Case {
        uint64_t ticks;
        double tempo;
        const char* hundredths;
        const char* points;
    };
    // At 60 quarter notes a minute a quarter note lasts one second.
    for (const Case& c :
         {Case{2400, 60.0, "250", "60"}, Case{5760, 60.0, "499", "144"}, Case{9600, 240.0, "250", "199"}}) {
        RecordingLabelWriter writer;
        NoteLabel(writer).SetLength(ScoreLabelPosition(c.ticks, c.tempo));
        EXPECT_EQ(writer.Get('e', 7), c.hundredths) << c.ticks;
        EXPECT_EQ(writer.Get('e', 8), c.points) << c.ticks;
    }
}

// The position holds what lies before the note: one note, half a second and 24 points. The note's
// number therefore counts from 1 (e10=2), while the count left includes the note itself (4 - 1 =
// 3). Times are in tenths of a second, 5 passed and 15 left, and the last pair is the share in
// percent.
TEST(NoteLabel, SecondOfFourNotesInATwoSecondMeasure) {
    RecordingLabelWriter writer;
    NoteLabel(writer).SetPositionInMeasure(Notes(1, 960, 120.0), Notes(4, 960, 120.0));
    EXPECT_EQ(writer.Range('e', 10, 17), "e10=2 e11=3 e12=5 e13=15 e14=24 e15=72 e16=25 e17=75");
}

TEST(NoteLabel, GroupPositionsUseTheirOwnContextsAndCaps) {
    struct Case {
        void (IScoreNoteLabel::*method)(const ScoreLabelPosition&, const ScoreLabelPosition&);
        uint64_t first;
        const char* expected;
    };
    // 60 notes of one second and 24 points each, standing after the first 55.
    const ScoreLabelPosition position = Notes(55, 960, 60.0);
    // Before the note lie 55 notes, 550 tenths and 1320 points; from it on, 5 notes, 50 tenths and
    // 120 points. The measure caps even the remainders, to 49 tenths and 96 points, where the
    // other groups keep 50 and 120. The share 55/60 is cut down to 91, and its partner is 100 - 91
    // = 9, not 8 from 8.33.
    const ScoreLabelPosition total = Notes(60, 960, 60.0);
    const Case cases[] = {
        {&IScoreNoteLabel::SetPositionInMeasure, 10, "e10=49 e11=5 e12=49 e13=49 e14=96 e15=96 e16=91 e17=9"},
        {&IScoreNoteLabel::SetPositionInPhrase, 18, "e18=49 e19=5 e20=199 e21=50 e22=499 e23=120 e24=91 e25=9"},
        {&IScoreNoteLabel::SetPositionInCrescendo, 41, "e41=49 e42=5 e43=99 e44=50 e45=499 e46=120 e47=91 e48=9"},
        {&IScoreNoteLabel::SetPositionInDiminuendo, 49, "e49=49 e50=5 e51=99 e52=50 e53=499 e54=120 e55=91 e56=9"},
    };
    for (const Case& c : cases) {
        RecordingLabelWriter writer;
        NoteLabel label(writer);
        (label.*c.method)(position, total);
        EXPECT_EQ(writer.Range('e', c.first, c.first + 7), c.expected);
        // Eight contexts and no more: a group's setter must not spill into another group's range.
        EXPECT_EQ(writer.Count(), 8u);
    }
}

// Three notes passed in a group of two are refused, and the message names the setter that was
// called. Standing exactly at the end is no error, as the group of no time below shows with 0 of
// 0.
TEST(NoteLabel, PositionPastTheGroupsEndIsACountError) {
    struct Case {
        void (IScoreNoteLabel::*method)(const ScoreLabelPosition&, const ScoreLabelPosition&);
        const char* text;
    };
    const Case cases[] = {
        {&IScoreNoteLabel::SetPositionInMeasure, "SetPositionInMeasure() count is out of range"},
        {&IScoreNoteLabel::SetPositionInPhrase, "SetPositionInPhrase() count is out of range"},
        {&IScoreNoteLabel::SetPositionInCrescendo, "SetPositionInCrescendo() count is out of range"},
        {&IScoreNoteLabel::SetPositionInDiminuendo, "SetPositionInDiminuendo() count is out of range"},
    };
    for (const Case& c : cases) {
        RecordingLabelWriter writer;
        NoteLabel label(writer);
        ExpectThrowWithText<std::range_error>([&] { (label.*c.method)(Notes(3, 960, 120.0), Notes(2, 960, 120.0)); },
                                              c.text);
    }
}

TEST(NoteLabel, PointsPastTheGroupsEndAreAPointError) {
    RecordingLabelWriter writer;
    NoteLabel label(writer);
    // One note against two passes the count check, and both sides last half a second, so only the
    // points, 48 against 24, can raise the error.
    ScoreLabelPosition longer = Notes(1, 1920, 240.0);
    ExpectThrowWithText<std::range_error>([&] { label.SetPositionInPhrase(longer, Notes(2, 480, 120.0)); },
                                          "SetPositionInPhrase() point is out of range");
}

// With a total of zero there is nothing to divide by; the share passed is then 0 and the share
// left 100, which keeps their sum at 100.
TEST(NoteLabel, GroupOfNoTimeGivesNoShare) {
    RecordingLabelWriter writer;
    NoteLabel(writer).SetPositionInMeasure(ScoreLabelPosition(), ScoreLabelPosition());
    EXPECT_EQ(writer.Range('e', 16, 17), "e16=0 e17=100");
}

TEST(NoteLabel, DistancesToAccentsAndStaccatosHaveTheirOwnContexts) {
    struct Case {
        void (IScoreNoteLabel::*method)(const ScoreLabelPosition&);
        uint64_t count, time, points;
    };
    const Case cases[] = {
        {&IScoreNoteLabel::SetLengthToNextAccent, 29, 31, 33},
        {&IScoreNoteLabel::SetLengthFromPrevAccent, 30, 32, 34},
        {&IScoreNoteLabel::SetLengthToNextStaccato, 35, 37, 39},
        {&IScoreNoteLabel::SetLengthFromPrevStaccato, 36, 38, 40},
    };
    for (const Case& c : cases) {
        // Two quarter notes at 120 last one second: 10 tenths and 48 points, all below the caps.
        RecordingLabelWriter small;
        (NoteLabel(small).*c.method)(Notes(2, 960, 120.0));
        EXPECT_EQ(small.Get('e', c.count), "2");
        EXPECT_EQ(small.Get('e', c.time), "10");
        EXPECT_EQ(small.Get('e', c.points), "48");

        // Twelve whole notes at 60 come to 480 tenths and 1152 points, so the count stops at 9 and
        // the other two at 99.
        RecordingLabelWriter large;
        (NoteLabel(large).*c.method)(Notes(12, 3840, 60.0));
        EXPECT_EQ(large.Get('e', c.count), "9");
        EXPECT_EQ(large.Get('e', c.time), "99");
        EXPECT_EQ(large.Get('e', c.points), "99");
        EXPECT_EQ(large.Count(), 3u);
    }
}

// The sign becomes a letter, m for minus and p for plus, and zero counts as plus.
TEST(NoteLabel, PitchDifferencesAreSignedByLetter) {
    struct Case {
        int32_t difference;
        const char* text;
    };
    for (const Case& c : {Case{-3, "m3"}, Case{0, "p0"}, Case{12, "p12"}}) {
        RecordingLabelWriter writer;
        NoteLabel label(writer);
        label.SetPitchDifferenceFromPrevious(c.difference);
        label.SetPitchDifferenceToNext(c.difference);
        EXPECT_EQ(writer.Get('e', 57), c.text);
        EXPECT_EQ(writer.Get('e', 58), c.text);
    }
}

TEST(NoteLabel, FlagsAndTextsGoToTheirContexts) {
    RecordingLabelWriter writer;
    NoteLabel label(writer);
    label.SetAbsolutePitch("Db4");
    label.SetRelativePitch(1);
    label.SetKey(11);
    label.SetBeat("3/4");
    label.SetNumSyllables(5);
    label.SetSlurFromPrevious(true);
    label.SetSlurToNext(false);
    label.SetDynamics("mf");
    label.SetAccent(true);
    label.SetStaccato(false);
    // No tempo was set, so e5 reads back blank. Five syllables are expected as 3 in e6.
    EXPECT_EQ(writer.Range('e', 1, 6), "e1=Db4 e2=1 e3=11 e4=3/4 e5= e6=3");
    EXPECT_EQ(writer.Range('e', 26, 28), "e26=1 e27=0 e28=mf");
    EXPECT_EQ(writer.Get('e', 59), "1");
    EXPECT_EQ(writer.Get('e', 60), "0");
    EXPECT_FALSE(writer.Has('e', 9));
}

// Previous, current and next phrase go to categories g, h and i, with the arguments kept in order
// as contexts 1 and 2.
TEST(NoteLabel, PhraseSizesGoToThePhraseCategories) {
    RecordingLabelWriter writer;
    NoteLabel label(writer);
    label.SetPreviousPhraseSize(4, 3);
    label.SetCurrentPhraseSize(6, 5);
    label.SetNextPhraseSize(2, 1);
    EXPECT_EQ(writer.Range('g', 1, 2) + " " + writer.Range('h', 1, 2) + " " + writer.Range('i', 1, 2),
              "g1=4 g2=3 h1=6 h2=5 i1=2 i2=1");
}

TEST(NeighbourNoteLabels, WriteOnlyTheFirstSevenSlotsInTheirOwnCategory) {
    for (char category : {'d', 'f'}) {
        RecordingLabelWriter writer;
        PrevNoteLabel previous(writer);
        NextNoteLabel next(writer);
        // The cast gives both arms the interface as their common type, so the reference binds to
        // one of the labels above and no copy is made.
        IScoreNoteLabel& label = category == 'd' ? static_cast<IScoreNoteLabel&>(previous) : next;
        label.SetAbsolutePitch("C4");
        label.SetTempo(100.0);
        label.SetNumSyllables(1);
        label.SetLength(ScoreLabelPosition(960, 60.0));
        label.SetPositionInMeasure(Notes(1, 960, 120.0), Notes(4, 960, 120.0));
        label.SetDynamics("p");
        label.SetCurrentPhraseSize(1, 1);
        label.SetPitchDifferenceToNext(2);
        EXPECT_EQ(writer.Range(category, 5, 8),
                  std::string(1, category) + "5=100 " + category + "6=1 " + category + "7=100 " + category + "8=24");
        // The five are the pitch and contexts 5 to 8. The calls for measure position, dynamics,
        // phrase size and pitch difference must therefore have written nothing.
        EXPECT_EQ(writer.Count(), 5u);
    }
}

TEST(SyllableLabel, CountsAreCappedAtNine) {
    struct Case {
        char category;
        uint64_t phonemes, index, count;
        const char* expected;
    };
    // The second case caps 12 phonemes and place 11 to 9, while 12 - 10 = 2 stays as it is. The
    // third caps the 20 syllables left, so each number meets the limit once.
    const Case cases[] = {{'a', 3, 0, 2, "a1=3 a2=1 a3=2 a4=JPN a5=3"},
                          {'b', 12, 10, 12, "b1=9 b2=9 b3=2 b4=JPN b5=3"},
                          {'c', 1, 0, 20, "c1=1 c2=1 c3=9 c4=JPN c5=3"}};
    for (const Case& c : cases) {
        RecordingLabelWriter writer;
        PrevSyllableLabel previous(writer);
        CurrentSyllableLabel current(writer);
        NextSyllableLabel next(writer);
        IScoreSyllableLabel& label = c.category == 'a'   ? static_cast<IScoreSyllableLabel&>(previous)
                                     : c.category == 'b' ? static_cast<IScoreSyllableLabel&>(current)
                                                         : next;
        label.SetNumPhonemes(c.phonemes);
        label.SetPositionInNote(c.index, c.count);
        label.SetLanguage("JPN");
        label.SetSyllableText("3");
        EXPECT_EQ(writer.Range(c.category, 1, 5), c.expected);
    }
}

// The same word gives two hex digits for its top byte, or all 32 binary digits with the highest
// bit first. The lower 24 bits are zero here.
TEST(PhonemeLabel, FlagWordIsWrittenAsHexOrBinary) {
    const uint32_t flags = 0x1A000000u;
    RecordingLabelWriter hex;
    CurrentPhonemeLabel(hex, PhonemeLabel::kFlagFormatHex).SetFlag(flags);
    EXPECT_EQ(hex.Get('p', 9), "1a");

    RecordingLabelWriter binary;
    CurrentPhonemeLabel(binary, PhonemeLabel::kFlagFormatBinary).SetFlag(flags);
    EXPECT_EQ(binary.Get('p', 9), "00011010" + std::string(24, '0'));
}

TEST(PhonemeLabel, UnknownFlagFormatIsALogicError) {
    RecordingLabelWriter writer;
    // Construction accepts the unknown format; the error comes only once a flag is written.
    CurrentPhonemeLabel label(writer, 2);
    ExpectThrowWithText<std::logic_error>([&] { label.SetFlag(0); }, "PhonemeLabel::SetFlag() Invalid score flag type");
}

TEST(PhonemeLabel, NeighboursWriteSymbolAndFlagsAtTheirOffset) {
    RecordingLabelWriter writer;
    PrevPrevPhonemeLabel prevPrev(writer, 0);
    PrevPhonemeLabel prev(writer, 0);
    CurrentPhonemeLabel current(writer, 0);
    NextPhonemeLabel next(writer, 0);
    NextNextPhonemeLabel nextNext(writer, 0);
    IScorePhonemeLabel* labels[] = {&prevPrev, &prev, &current, &next, &nextNext};
    const char* symbols[] = {"a", "k", "i", "t", "o"};
    // The symbols fill p2 to p6 and the flags p7 to p11, in order from the phoneme two before to
    // the one two after. All five labels get the same kind, place and distances, which have one
    // context each: place 1 of 3 gives 2 and 2, and the distance 12 is capped to 9.
    for (int i = 0; i < 5; ++i) {
        labels[i]->SetKind("c");
        labels[i]->SetPhoneme(symbols[i]);
        labels[i]->SetFlag(static_cast<uint32_t>(i) << 24);
        labels[i]->SetPositionInSyllable(1, 3);
        labels[i]->SetDistanceFromVowel(12);
        labels[i]->SetDistanceToVowel(1);
    }
    EXPECT_EQ(writer.Range('p', 1, 16),
              "p1=c p2=a p3=k p4=i p5=t p6=o p7=00 p8=01 p9=02 p10=03 p11=04 p12=2 p13=2 p14=9 p15=1 p16=");
}

// Such values leave their contexts absent altogether, instead of recording an empty text or a 0.
TEST(PhonemeLabel, EmptyTextsAndZeroDistancesAreNotWritten) {
    RecordingLabelWriter writer;
    CurrentPhonemeLabel label(writer, 0);
    label.SetKind("");
    label.SetPhoneme("");
    label.SetDistanceFromVowel(0);
    label.SetDistanceToVowel(0);
    EXPECT_EQ(writer.Count(), 0u);
}
