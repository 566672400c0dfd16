/*
 * Pins down the small value types a score is built from: dynamics, mode, syllabic, beat, key,
 * pitch, slur set and note, plus the language text lookups. Many tests walk a table of inputs and
 * expected results, streaming the input into the failure message so that a broken row can be told
 * from its neighbours. Two rules recur: text is matched without regard to case, and a refused
 * change throws and leaves the old value in place. The tests share no state, so they may run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Languages.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreMode.h"
#include "engine/score/ScoreNote.h"
#include "engine/score/ScorePitch.h"
#include "engine/score/ScoreSlur.h"
#include "engine/score/ScoreSyllabic.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using Numbers = std::vector<int32_t>;

// Both the short code and the long name are accepted as input, and each row checks that either
// spelling leads to the same index, code and name. "P4" and "pppp" both give index 0, code "p4"
// and name "pppp". The indexes follow loudness except that "n" sits between "mp" (4) and "mf" (6).
TEST(ScoreDynamics, CodesAndNamesInAnyCase) {
    const struct {
        const char* text;
        uint64_t index;
        const char* code;
        const char* name;
    } cases[] = {
        {"P4", 0, "p4", "pppp"},
        {"pppp", 0, "p4", "pppp"},
        {"p", 3, "p1", "p"},
        {"n", 5, "n", "other-dynamics"},
        {"Other-Dynamics", 5, "n", "other-dynamics"},
        {"MF", 6, "mf", "mf"},
        {"mp", 4, "mp", "mp"},
        {"F1", 7, "f1", "f"},
        {"ffff", 10, "f4", "ffff"},
    };
    for (const auto& c : cases) {
        const ScoreDynamics dynamics(c.text);
        EXPECT_EQ(dynamics.GetIndex(), c.index) << c.text;
        EXPECT_STREQ(dynamics.GetCode(), c.code) << c.text;
        EXPECT_STREQ(dynamics.GetName(), c.name) << c.text;
        // Closes the loop: the index read from a parsed value must build an equal value again.
        EXPECT_EQ(dynamics, ScoreDynamics::FromIndex(c.index)) << c.text;
    }
    // A default value is "n" at index 5, not the entry at index 0.
    EXPECT_EQ(ScoreDynamics(), ScoreDynamics::kN);
    EXPECT_EQ(ScoreDynamics::kF4.GetIndex(), 10u);
    // The last valid index is 10, so 11 is the first one refused.
    EXPECT_THROW(ScoreDynamics::FromIndex(11), std::out_of_range);
}

TEST(ScoreDynamics, UnknownTextThrowsAndKeepsTheValue) {
    // Matching is exact apart from case: a trailing space is not trimmed, a fifth "f" is not cut
    // down to "ffff", and an empty text does not fall back to the default.
    for (const char* bad : {"", "pppp ", "fffff", "\xEF\xBD\x90"}) {
        // The constructor is called here, yet the message names Set(), so callers see the same
        // error text whichever way they pass the text in.
        ExpectThrowWithText<std::runtime_error>([&] { ScoreDynamics dynamics(bad); },
                                                "ScoreDynamics::Set() invalid argument");
    }
    ScoreDynamics dynamics = ScoreDynamics::kMf;
    // Set() has to find the text before it stores anything; otherwise the failed call would lose
    // the mf checked below.
    EXPECT_THROW(dynamics.Set("loud"), std::runtime_error);
    EXPECT_EQ(dynamics, ScoreDynamics::kMf);
}

TEST(ScoreMode, NamesInAnyCase) {
    EXPECT_EQ(ScoreMode("Dorian").GetIndex(), 2u);
    EXPECT_EQ(ScoreMode("NONE"), ScoreMode::kNone);
    EXPECT_EQ(ScoreMode(), ScoreMode::kMajor);
    EXPECT_EQ(ScoreMode::FromIndex(1), ScoreMode::kMinor);
    // Ten modes, indexes 0 to 9, so 10 is the first one out of range.
    EXPECT_THROW(ScoreMode::FromIndex(10), std::out_of_range);
    std::ostringstream text;
    text << ScoreMode::kMixolydian << ' ' << ScoreMode::kLocrian;
    EXPECT_EQ(text.str(), "mixolydian locrian");
    // An empty text is an error and not another way to write "none", which is a mode of its own.
    ExpectThrowWithText<std::runtime_error>([] { ScoreMode mode(""); }, "ScoreMode::Set() invalid argument");
    ScoreMode mode = ScoreMode::kAeolian;
    EXPECT_THROW(mode.Set("majour"), std::runtime_error);
    EXPECT_EQ(mode, ScoreMode::kAeolian);
}

TEST(ScoreSyllabic, NamesInAnyCase) {
    EXPECT_EQ(ScoreSyllabic("BEGIN"), ScoreSyllabic::kBegin);
    EXPECT_EQ(ScoreSyllabic("begin").GetIndex(), 1u);
    EXPECT_EQ(ScoreSyllabic("Middle").GetIndex(), 3u);
    EXPECT_EQ(ScoreSyllabic(), ScoreSyllabic::kSingle);
    EXPECT_NE(ScoreSyllabic::kEnd, ScoreSyllabic::kMiddle);
    std::ostringstream text;
    text << ScoreSyllabic::kEnd;
    EXPECT_EQ(text.str(), "end");
    ExpectThrowWithText<std::runtime_error>([] { ScoreSyllabic syllabic("start"); },
                                            "ScoreSyllabic::Set() invalid argument");
}

// The length is beats * 3840 / beatType, which makes a quarter 960 units: 3/8 gives 3 * 3840 / 8 =
// 1440. The 7/3 row shows that the beat type need not be a power of two: 7 * 3840 / 3 = 8960. Zero
// beats or a zero beat type both give length 0.
TEST(ScoreBeat, MeasureLengthsAndText) {
    const struct {
        uint64_t beats;
        uint64_t beatType;
        uint64_t measureLength;
        const char* text;
    } cases[] = {
        {4, 4, 3840, "4/4"}, {3, 8, 1440, "3/8"}, {6, 8, 2880, "6/8"}, {3, 4, 2880, "3/4"}, {5, 16, 1200, "5/16"},
        {7, 3, 8960, "7/3"}, {0, 4, 0, "0/4"},    {4, 0, 0, "4/0"},  // unchecked constructor: no division by zero
    };
    for (const auto& c : cases) {
        const ScoreBeat beat(c.beats, c.beatType);
        EXPECT_EQ(beat.GetMeasureLength(), c.measureLength) << c.text;
        EXPECT_EQ(beat.ToString(), c.text);
    }
    EXPECT_EQ(ScoreBeat().ToString(), "4/4");
}

// Unlike the constructor, the setters check their argument. Each refusal must leave both numbers
// alone, which the comparison with 3/4 after the two throws confirms.
TEST(ScoreBeat, SettersRefuseZero) {
    ScoreBeat beat(3, 4);
    ExpectThrowWithText<std::range_error>([&] { beat.SetBeats(0); }, "ScoreBeat::SetBeats() invalid value");
    ExpectThrowWithText<std::range_error>([&] { beat.SetBeatType(0); }, "ScoreBeat::SetBeatType() invalid value");
    EXPECT_EQ(beat, ScoreBeat(3, 4));
    beat.SetBeats(6);
    beat.SetBeatType(8);
    EXPECT_EQ(beat.GetBeats(), 6u);
    EXPECT_EQ(beat.GetBeatType(), 8u);
}

// The reduced value is the fifths modulo 12, brought into 0 to 11 for negative input too: -13
// leaves -1 in C++, and adding 12 gives 11. The limits of int32_t show that the reduction does not
// overflow: the minimum leaves -8, hence 4, and the maximum leaves 7.
TEST(ScoreKey, FifthsAreKeptAndReduced) {
    const struct {
        int32_t fifths;
        int32_t reduced;
    } cases[] = {{0, 0},
                 {-1, 11},
                 {-3, 9},
                 {-12, 0},
                 {-13, 11},
                 {7, 7},
                 {12, 0},
                 {14, 2},
                 {std::numeric_limits<int32_t>::min(), 4},
                 {std::numeric_limits<int32_t>::max(), 7}};
    for (const auto& c : cases) {
        const ScoreKey key(ScoreMode::kMinor, c.fifths);
        // The key keeps the fifths as given; only GetReducedFifths() folds them, so -12 and 0
        // remain distinguishable.
        EXPECT_EQ(key.GetFifths(), c.fifths);
        EXPECT_EQ(key.GetReducedFifths(), c.reduced) << c.fifths;
        EXPECT_EQ(key.GetMode(), ScoreMode::kMinor);
    }
    ScoreKey key;
    EXPECT_EQ(key.GetMode(), ScoreMode::kMajor);
    EXPECT_EQ(key.GetFifths(), 0);
    key.SetFifths(-3);
    key.SetMode(ScoreMode::kDorian);
    EXPECT_EQ(key.GetReducedFifths(), 9);
    EXPECT_EQ(key.GetMode(), ScoreMode::kDorian);
}

// The alter is added to the step of the letter and the sum is carried into the octave. "c" in
// octave 4 with -1 is step -1, which becomes step 11 of octave 3; "E" in octave 0 with 14 is 4 +
// 14 = 18, which becomes step 6 of octave 1. Set() accepts a negative octave, as the "B-1" row
// shows.
TEST(ScorePitch, SetTakesNaturalLettersWithAlter) {
    const struct {
        const char* name;
        int32_t octave;
        int32_t alter;
        int32_t step;
        int32_t resultOctave;
        const char* text;
    } cases[] = {
        {"c", 4, -1, 11, 3, "B3"}, {"C", 4, 0, 0, 4, "C4"},     {"d", 4, -1, 1, 4, "Db4"},
        {"B", 4, 1, 0, 5, "C5"},   {"a", -1, 2, 11, -1, "B-1"}, {"E", 0, 14, 6, 1, "Gb1"},
    };
    for (const auto& c : cases) {
        ScorePitch pitch;
        pitch.Set(c.name, c.octave, c.alter);
        EXPECT_EQ(pitch, ScorePitch(c.step, c.resultOctave)) << c.name << c.alter;
        EXPECT_EQ(pitch.ToString(), c.text);
    }
    // Accidentals belong in the alter argument, so even "Db", a name that GetStepName() itself
    // returns, is refused. The pitch starts as (9, 2) to show that a refusal changes neither step
    // nor octave.
    for (const char* bad : {"Db", "db", "H", "", "C#"}) {
        ScorePitch pitch(9, 2);
        ExpectThrowWithText<std::runtime_error>([&] { pitch.Set(bad, 4, 0); }, "ScorePitch::Set() invalid argument");
        EXPECT_EQ(pitch, ScorePitch(9, 2)) << bad;
    }
}

// The result is step + shift + 12 * octave, split again into a step of 0 to 11 and an octave,
// rounding down. For (0, 4, -13) that is 48 - 13 = 35, so step 11 of octave 2. Plain division
// truncates towards zero and would misplace a row such as step -1.
TEST(ScorePitch, NormalizeCarriesOctaves) {
    const struct {
        int32_t step;
        int32_t octave;
        int32_t shift;
        int32_t resultStep;
        int32_t resultOctave;
    } cases[] = {
        {-1, 4, 0, 11, 3}, {25, 4, 0, 1, 6},  {0, 4, -12, 0, 3},           {0, 4, -13, 11, 2},
        {5, 0, 7, 0, 1},   {11, 4, 0, 11, 4}, {69 % 12, 69 / 12, 0, 9, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizePitch(c.step, c.octave, c.shift), ScorePitch(c.resultStep, c.resultOctave))
            << c.step << " " << c.octave << " " << c.shift;
    }
}

// Counted in semitones from C0, the pitch goes 48, 49, 47, 72 and 0. Landing exactly on 0 is
// allowed; one step lower is not.
TEST(ScorePitch, ShiftStopsBelowOctaveZero) {
    ScorePitch pitch(0, 4);
    pitch.Increment();
    EXPECT_EQ(pitch.ToString(), "Db4");
    pitch.Shift(-2);
    EXPECT_EQ(pitch.ToString(), "B3");
    pitch.Shift(25);
    EXPECT_EQ(pitch.ToString(), "C6");
    pitch.Shift(-72);
    EXPECT_EQ(pitch.ToString(), "C0");

    ExpectThrowWithText<ScorePitchOctaveError>([&] { pitch.Decrement(); },
                                               "ScorePitch octave is out of range : octave < 0");
    EXPECT_EQ(pitch, ScorePitch(0, 0));
    ScorePitch high(11, 2);
    // Step 11 of octave 2 is 35, so -48 would end at -13 and must throw with the pitch untouched,
    // while -35 just reaches C0.
    EXPECT_THROW(high.Shift(-48), ScorePitchOctaveError);
    EXPECT_EQ(high, ScorePitch(11, 2));
    high.Shift(-35);
    EXPECT_EQ(high, ScorePitch(0, 0));
}

TEST(ScorePitch, StepNames) {
    const char* const names[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    for (int32_t step = 0; step < 12; ++step) EXPECT_STREQ(ScorePitch(step, 4).GetStepName(), names[step]);
    // The constructor takes steps outside 0 to 11 without complaint; the name lookup is where they
    // are caught, also when reached through ToString().
    EXPECT_THROW(ScorePitch(12, 4).GetStepName(), std::out_of_range);
    EXPECT_THROW(ScorePitch(-1, 4).ToString(), std::out_of_range);
}

// A stop first looks for a start with the same number and cancels it; only a stop without such a
// start is recorded as stopped. Repeated numbers count once, so a single Stop(1) undoes both
// Start(1) calls.
TEST(ScoreSlur, StartsStopsAndApplies) {
    ScoreSlur slur;
    slur.Start(1);
    slur.Start(1);
    slur.Start(2);
    slur.Stop(1);
    EXPECT_EQ(slur.GetStarted(), Numbers({2}));
    EXPECT_TRUE(slur.GetStopped().empty());
    slur.Stop(3);
    slur.Stop(3);
    EXPECT_EQ(slur.GetStopped(), Numbers({3}));
    slur.Stop(2);
    EXPECT_TRUE(slur.GetStarted().empty());
    // The starts are all cancelled by now, but the unmatched stop 3 still counts as content.
    EXPECT_FALSE(slur.IsEmpty());

    ScoreSlur same;
    same.Start(5);
    same.Stop(5);
    EXPECT_TRUE(same.IsEmpty());

    // The open slurs of a score: a note stopping 1 and starting 4 on a set
    // holding 1 and 2 leaves 2 and 4 open.
    ScoreSlur open;
    open.Start(1);
    open.Start(2);
    ScoreSlur note;
    note.Start(4);
    note.Stop(1);
    open.Apply(note);
    EXPECT_EQ(open.GetStarted(), Numbers({2, 4}));
    // The stop of 1 met an open start and was used up, so nothing is left over as stopped.
    EXPECT_TRUE(open.GetStopped().empty());
    open.Clear();
    EXPECT_TRUE(open.IsEmpty());
}

// Code that fills in a note relies on these defaults: a sounding note must clear the rest flag
// itself, and one given no pitch is C4.
TEST(ScoreNote, DefaultIsARestAtC4) {
    const ScoreNote note;
    EXPECT_TRUE(note.rest);
    EXPECT_EQ(note.duration, 0u);
    EXPECT_EQ(note.pitch, ScorePitch(0, 4));
    EXPECT_EQ(note.syllabic, ScoreSyllabic::kSingle);
    EXPECT_EQ(note.language, 0u);
    EXPECT_FALSE(note.breath || note.accent || note.staccato || note.tieStart || note.tieStop || note.slurStart ||
                 note.slurStop);
    EXPECT_TRUE(note.slurNumbers.IsEmpty());
    EXPECT_TRUE(note.lyric.empty() && note.noteType.empty());
    EXPECT_EQ(note.dots + note.actualNotes + note.normalNotes, 0u);
    EXPECT_STREQ(kNoteTypeNames[0], "256th");
    EXPECT_STREQ(kNoteTypeNames[8], "whole");
}

// Unknown codes give empty texts rather than null, since EXPECT_STREQ tells the two apart. The
// three lookups do not cover the same codes: 7 has a name but neither tag nor abbreviation. Codes
// 3 and 4 share "CHI", so an abbreviation cannot be turned back into one code.
TEST(LanguageNames, EachCodeHasItsTexts) {
    const struct {
        uint32_t code;
        const char* name;
        const char* tag;
        const char* abbreviation;
    } cases[] = {
        {0, "", "", ""},
        {1, "ja_JP", "ja-JP", "JPN"},
        {2, "en_US", "en-US", "ENG"},
        {3, "zh_CN", "zh-CN", "CHI"},
        {4, "zh_TW", "zh-TW", "CHI"},
        {5, "ko_KR", "ko-KR", "KOR"},
        {6, "fr_FR", "fr-FR", "FRA"},
        {7, "en_AU", "", ""},
        {8, "", "", ""},
        {0xFFFFFFFFu, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetLanguageName(c.code), c.name) << c.code;
        EXPECT_STREQ(GetLanguageTag(c.code), c.tag) << c.code;
        EXPECT_STREQ(GetLanguageAbbreviation(c.code), c.abbreviation) << c.code;
    }
}
