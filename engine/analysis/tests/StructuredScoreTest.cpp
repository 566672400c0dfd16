/*
 * Checks how a score turns a stream of notes and marks into label notes, measures, phrases and
 * dynamics groups. Most tests add events in playing order, close the score with Fix() or
 * Convert(), and compare a compact text of the result with an expected one. Ties, rests and marks
 * interact, because a label note is settled only when a later event or the end of the score closes
 * it. A closed score refuses further events until Reset(). The converters here are never
 * initialised, so a plain lyric becomes "xx" and only phonemes written in the lyric itself keep
 * their names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/tests/RecordingLabelWriter.h"
#include "engine/analysis/tests/StructuredScoreText.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/lyrics/ScoreConverter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::LabelNotePhonemes;
using nwsinger2::testing::RecordingLabelWriter;
using nwsinger2::testing::RestNote;
using nwsinger2::testing::SungNote;

namespace {

constexpr uint64_t kQuarter = 960;
// Four quarters, the length of a 4/4 measure, which is the beat a score uses when no beat mark is
// added.
constexpr uint64_t kWhole = 3840;

ScoreNote SungStep(int32_t step, uint64_t ticks, const std::string& lyric = "a") {
    return SungNote(step, ticks, lyric);
}

// Works on a copy, so calls can be nested around a freshly made note without changing a shared
// one.
ScoreNote TieStart(ScoreNote note) {
    note.tieStart = true;
    return note;
}

ScoreNote TieStop(ScoreNote note) {
    note.tieStop = true;
    return note;
}

ScoreNote Rest(uint64_t ticks) {
    return RestNote(ticks);
}

// Each label note as "R960" (rest) or "N1920" (sung), by total ticks.
std::string Layout(const StructuredScore& score) {
    std::string text;
    for (const ScoreNoteLabeler* note : score.GetNotes()) {
        if (!text.empty()) text += " ";
        text += (note->IsRest() ? "R" : "N") + std::to_string(note->GetDuration());
    }
    return text;
}

std::string PhonemeText(const StructuredScore& score) {
    return LabelNotePhonemes(score.GetNotes());
}

// Writes each group as "members@ticks", where the ticks are the group's total length and not its
// start: two members of 960 ticks give "2@1920".
std::string GroupCounts(const std::vector<ScoreNoteGroup*>& groups) {
    std::string text;
    for (const ScoreNoteGroup* group : groups) {
        if (!text.empty()) text += " ";
        text += std::to_string(group->GetPosition().GetCount()) + "@" + std::to_string(group->GetPosition().GetTicks());
    }
    return text;
}

}  // namespace

TEST(StructuredScore, EmptyScoreGivesTheConverterNothing) {
    StructuredScore score;
    ScoreConverter converter;
    // Convert() closes the score by itself, so no Fix() is needed first. Nothing is padded either:
    // with no notes there is no measure to fill.
    EXPECT_TRUE(score.Convert(converter));
    EXPECT_TRUE(score.IsFixed());
    EXPECT_TRUE(score.GetNotes().empty());
    EXPECT_TRUE(score.GetMeasures().empty());
    EXPECT_EQ(score.GetTotal(), 0u);
}

TEST(StructuredScore, NoteCrossingABarLineStaysOneLabelNote) {
    StructuredScore score;
    score.AddNote(SungStep(0, 5760));
    score.Fix();
    // The score is padded to the bar line with a rest.
    EXPECT_EQ(Layout(score), "N5760 R1920");
    ASSERT_EQ(score.GetMeasures().size(), 2u);
    // End positions count from the start of their own measure, so the second one is 3840 again and
    // not 7680.
    EXPECT_EQ(score.GetMeasures()[0]->GetEndPosition().GetTicks(), kWhole);
    EXPECT_EQ(score.GetMeasures()[1]->GetEndPosition().GetTicks(), kWhole);
}

TEST(StructuredScore, RunsOfRestsAndTiedNotesFormOneLabelNote) {
    struct Case {
        const char* name;
        std::vector<ScoreNote> notes;
        const char* layout;
    };
    // Every layout ends with a rest that reaches a bar line. A sung note that ends exactly on the
    // bar line is followed by a whole measure of rest, as in "N3840 R3840", while a final rest
    // absorbs the padding: 960 + 1920 gives "R2880".
    const Case cases[] = {
        {"rests merge", {Rest(960), Rest(960), Rest(960), SungStep(0, 960)}, "R2880 N960 R3840"},
        {"rest closes a note", {SungStep(0, 960), Rest(960), SungStep(0, 960)}, "N960 R960 N960 R960"},
        {"tied equal pitches", {TieStart(SungStep(0, 960)), TieStop(SungStep(0, 960))}, "N1920 R1920"},
        {"tie to another pitch", {TieStart(SungStep(0, 960)), SungStep(2, 960)}, "N960 N960 R1920"},
        {"untied equal pitches", {SungStep(0, 960), SungStep(0, 960)}, "N960 N960 R1920"},
        {"ends on the bar line", {SungStep(0, kWhole)}, "N3840 R3840"},
        {"ends with a rest", {SungStep(0, 960), Rest(960)}, "N960 R2880"},
    };
    for (const Case& c : cases) {
        StructuredScore score;
        for (const ScoreNote& note : c.notes) score.AddNote(note);
        score.Fix();
        EXPECT_EQ(Layout(score), c.layout) << c.name;
    }
}

// A mark that arrives while a tie is open is held back until the tie closes. What closes the tie
// decides whether the mark applies before or after the tied label note joins the groups.
TEST(StructuredScore, CrescendoStartedDuringATieWaitsForTheTieToEnd) {
    // Closed by its tie stop: the tied label note is the first member.
    StructuredScore stopped;
    stopped.AddNote(TieStart(SungStep(0, 960)));
    stopped.StartCrescendo();
    stopped.AddNote(TieStop(SungStep(0, 960)));
    stopped.AddNote(SungStep(2, 960));
    stopped.StopCrescendo();
    stopped.AddNote(SungStep(4, 960));
    stopped.Fix();
    // Members are the tied note of 1920 ticks and the next one of 960, together 2880.
    EXPECT_EQ(GroupCounts(stopped.GetCrescendos()), "2@2880");

    // Closed by a note of another pitch: the crescendo starts after it.
    StructuredScore broken;
    broken.AddNote(TieStart(SungStep(0, 960)));
    broken.StartCrescendo();
    broken.AddNote(SungStep(0, 960));
    broken.AddNote(SungStep(2, 960));
    broken.StopCrescendo();
    broken.AddNote(SungStep(4, 960));
    broken.Fix();
    // The second note has no tie stop, yet it has the same pitch and follows a tie start, so it
    // still merges into N1920. The note of step 2 is what closes the tie.
    EXPECT_EQ(Layout(broken), "N1920 N960 N960 R3840");
    // Only the note of step 2 is left as a member, since the tied note was recorded before the
    // crescendo began.
    EXPECT_EQ(GroupCounts(broken.GetCrescendos()), "1@960");
}

TEST(StructuredScore, DiminuendoSpansTheNotesBetweenItsMarks) {
    StructuredScore score;
    score.AddNote(SungStep(0, 960));
    score.StartDiminuendo();
    // If this opened a second group, the expected text below would list more than one.
    score.StartDiminuendo();  // already running: ignored
    score.AddNote(SungStep(2, 960));
    score.AddNote(SungStep(4, 960));
    score.StopDiminuendo();
    score.AddNote(SungStep(5, 960));
    score.Fix();
    // The note before the start mark and the one after the stop mark are left out, which leaves
    // two notes of 960 ticks.
    EXPECT_EQ(GroupCounts(score.GetDiminuendos()), "2@1920");
    EXPECT_TRUE(score.GetCrescendos().empty());
}

// A breath closes the phrase after the note that carries it, so that note is still a member. A
// rest closes the phrase too but belongs to none.
TEST(StructuredScore, PhrasesEndAtRestsAndBreathsAndKnowTheirNeighbours) {
    StructuredScore score;
    score.AddNote(SungStep(0, 960));
    ScoreNote breath = SungStep(2, 960);
    breath.breath = true;
    score.AddNote(breath);
    score.AddNote(SungStep(4, 960));
    score.AddNote(Rest(960));
    score.AddNote(SungStep(5, 960));
    score.Fix();
    const auto& notes = score.GetNotes();
    const auto& phrases = score.GetPhrases();
    ASSERT_EQ(phrases.size(), 3u);
    EXPECT_EQ(GroupCounts(phrases), "2@1920 1@960 1@960");
    EXPECT_EQ(notes[0]->GetPhrase(), phrases[0]);
    EXPECT_EQ(notes[2]->GetPhrase(), phrases[1]);
    // A rest has no phrase of its own, but it still knows the phrases on both sides, as the checks
    // on notes[3] below show.
    EXPECT_EQ(notes[3]->GetPhrase(), nullptr);
    EXPECT_EQ(notes[0]->GetPreviousPhrase(), nullptr);
    EXPECT_EQ(notes[0]->GetNextPhrase(), phrases[1]);
    EXPECT_EQ(notes[2]->GetPreviousPhrase(), phrases[0]);
    EXPECT_EQ(notes[3]->GetPreviousPhrase(), phrases[1]);
    EXPECT_EQ(notes[3]->GetNextPhrase(), phrases[2]);
    // The padding rest that follows the last sung note does not count as a phrase.
    EXPECT_EQ(notes[4]->GetNextPhrase(), nullptr);
    EXPECT_EQ(notes[1]->GetPrevious(), notes[0]);
    EXPECT_EQ(notes[1]->GetNext(), notes[2]);
}

// Both intervals are the neighbour's pitch minus this note's pitch. With steps 0 and 7, the first
// note sees 7 - 0 = 7 ahead and the last one sees 0 - 7 = -7 behind.
TEST(StructuredScore, PitchIntervalsSkipRests) {
    StructuredScore score;
    score.AddNote(SungStep(0, 960));
    score.AddNote(Rest(960));
    score.AddNote(SungStep(7, 960));
    score.Fix();
    int32_t interval = 0;
    const auto& notes = score.GetNotes();
    // False means there is no sung neighbour on that side; a rest alone, such as the padding after
    // notes[2], is not one.
    EXPECT_FALSE(notes[0]->GetPitchFromPrevious(interval));
    ASSERT_TRUE(notes[0]->GetPitchToNext(interval));
    EXPECT_EQ(interval, 7);
    ASSERT_TRUE(notes[2]->GetPitchFromPrevious(interval));
    EXPECT_EQ(interval, -7);
    EXPECT_FALSE(notes[2]->GetPitchToNext(interval));
}

TEST(StructuredScore, SlurStateFollowsTheLastSlurEvent) {
    StructuredScore score;
    ScoreNote start = SungStep(0, 960);
    start.slurStart = true;
    ScoreNote stop = SungStep(4, 960);
    stop.slurStop = true;
    score.AddNote(start);
    score.AddNote(SungStep(2, 960));
    score.AddNote(stop);
    score.Fix();
    std::string slurs;
    for (const ScoreNoteLabeler* note : score.GetNotes()) {
        slurs += std::to_string(note->GetSlurBefore()) + std::to_string(note->GetSlurAfter()) + " ";
    }
    // Each pair is the state before and after one label note. The slur opens on the first note,
    // runs through the second and closes on the third; the last pair is the padding rest.
    EXPECT_EQ(slurs, "01 11 10 00 ");
}

TEST(StructuredScore, DistancesToAccentsCoverTheNotesBetween) {
    StructuredScore score;
    ScoreNote accented = SungStep(0, 960);
    accented.accent = true;
    score.AddNote(accented);
    score.AddNote(SungStep(2, 960));
    score.AddNote(SungStep(4, 960));
    // The second accent ends the count for the notes before it and starts a new one for those
    // after it.
    score.AddNote(accented);
    score.AddNote(SungStep(5, 960));
    score.AddNote(Rest(960));
    score.AddNote(SungStep(7, 960));
    score.Fix();
    std::string to;
    std::string from;
    for (const ScoreNoteLabeler* note : score.GetNotes()) {
        to += std::to_string(note->GetToNextAccent().GetCount());
        from += std::to_string(note->GetFromPreviousAccent().GetCount());
    }
    // Counts of notes: to the next accent including the note itself, from
    // the previous accent including that accent.
    EXPECT_EQ(to, "32100000");
    // Counting stops at the rest: the note of step 7 gets 0 although an accent lies before it. The
    // first accent also gets 0, having none behind it, while the second counts 3 notes back to the
    // first.
    EXPECT_EQ(from, "01231000");
    // Two notes of 960 ticks, this one and the next, lie before the second accent.
    EXPECT_EQ(score.GetNotes()[1]->GetToNextAccent().GetTicks(), 1920u);
    // A score without any staccato gives a count of 0 instead of an error.
    EXPECT_EQ(score.GetNotes()[0]->GetToNextStaccato().GetCount(), 0u);
}

TEST(StructuredScore, SecondOfFourNotesIsPlacedInItsMeasureAndPhrase) {
    StructuredScore score;
    score.AddTempoMark(120.0);
    for (int32_t step : {0, 2, 4, 5}) score.AddNote(SungStep(step, kQuarter));
    ScoreConverter converter;
    ASSERT_TRUE(score.Convert(converter));
    RecordingLabelWriter writer;
    NoteLabel label(writer);
    score.GetNotes()[1]->SetLabel(label);
    // Values come in pairs, from the start and to the end of the measure, and the second of each
    // pair includes this note. It is note 2 from the front and 3 from the back; 0.5 s and 1.5 s
    // are written in tenths as 5 and 15; 24 and 72 are parts of 96; 25 and 75 are percentages.
    EXPECT_EQ(writer.Range('e', 10, 17), "e10=2 e11=3 e12=5 e13=15 e14=24 e15=72 e16=25 e17=75");
    EXPECT_EQ(writer.Range('e', 18, 19), "e18=2 e19=3");
    EXPECT_EQ(writer.Range('h', 1, 2), "h1=4 h2=4");
    // The neighbours are 2 semitones below and 2 above, written with "m" for minus and "p" for
    // plus.
    EXPECT_EQ(writer.Range('e', 57, 58), "e57=m2 e58=p2");
    // The four quarters fill the measure exactly, so the fifth label note is the measure of rest
    // added at the end.
    EXPECT_EQ(score.GetTotal(), 5u);
}

// Neither addition doubles up: a staccato adds "cl" only when the phonemes do not already end in
// one, and a breath suppresses the closure that a staccato would have added. A closure written in
// the lyric goes away before a breath only if the remove option is set.
TEST(StructuredScore, StaccatoEndsInAClosureAndABreathReplacesIt) {
    struct Case {
        const char* name;
        bool addClosure, removeClosure;
        const char* lyric;
        bool staccato, breath;
        const char* phonemes;
    };
    const Case cases[] = {
        {"staccato, option on", true, false, "a", true, false, "xx cl / xx / pau"},
        {"staccato, option off", false, false, "a", true, false, "xx / xx / pau"},
        {"staccato, already closed", true, false, "a[a,cl]", true, false, "a cl / xx / pau"},
        {"breath", true, false, "a", false, true, "xx br / xx / pau"},
        {"breath after a closure, removed", true, true, "a[a,cl]", false, true, "a br / xx / pau"},
        {"breath after a closure, kept", true, false, "a[a,cl]", false, true, "a cl br / xx / pau"},
        {"breath beats staccato", true, false, "a", true, true, "xx br / xx / pau"},
    };
    for (const Case& c : cases) {
        StructuredScore score;
        score.SetAddClosureAtStaccato(c.addClosure);
        score.SetRemoveClosureBeforeBreath(c.removeClosure);
        ScoreNote first = SungStep(0, 960, c.lyric);
        first.staccato = c.staccato;
        first.breath = c.breath;
        score.AddNote(first);
        // A second sung note has to follow, because a note in front of a rest gets no closure or
        // breath.
        score.AddNote(SungStep(2, 960));
        ScoreConverter converter;
        ASSERT_TRUE(score.Convert(converter));
        EXPECT_EQ(PhonemeText(score), c.phonemes) << c.name;
    }
}

TEST(StructuredScore, NoteBeforeARestGetsNeitherBreathNorClosure) {
    StructuredScore score;
    score.SetAddClosureAtStaccato(true);
    ScoreNote last = SungStep(0, 960);
    last.staccato = true;
    last.breath = true;
    // With nothing after it, the note is followed by the padding rest, which is enough to drop
    // both additions.
    score.AddNote(last);
    ScoreConverter converter;
    ASSERT_TRUE(score.Convert(converter));
    EXPECT_EQ(PhonemeText(score), "xx / pau");
}

// Each refusal names the method that was called. A fresh score is built and fixed for each case,
// so no event can influence the next one.
TEST(StructuredScore, EveryEventAfterFixingIsRefused) {
    struct Case {
        std::function<void(StructuredScore&)> event;
        const char* text;
    };
    const Case cases[] = {
        {[](StructuredScore& s) { s.SetEncoding("utf-8"); }, "StructuredScore::SetEncoding() already fixed"},
        {[](StructuredScore& s) { s.AddTempoMark(90.0); }, "StructuredScore::AddTempoMark() already fixed"},
        {[](StructuredScore& s) { s.AddBeatMark(ScoreBeat(3, 4)); }, "StructuredScore::AddBeatMark() already fixed"},
        {[](StructuredScore& s) { s.AddDynamicsMark(ScoreDynamics::kF1); },
         "StructuredScore::AddDynamicsMark() already fixed"},
        {[](StructuredScore& s) { s.AddKeyMark(ScoreKey()); }, "StructuredScore::AddKeyMark() already fixed"},
        {[](StructuredScore& s) { s.StartCrescendo(); }, "StructuredScore::StartCrescendo() already fixed"},
        {[](StructuredScore& s) { s.StartDiminuendo(); }, "StructuredScore::StartDiminuendo() already fixed"},
        {[](StructuredScore& s) { s.StopCrescendo(); }, "StructuredScore::StopCrescendo() already fixed"},
        {[](StructuredScore& s) { s.StopDiminuendo(); }, "StructuredScore::StopDiminuendo() already fixed"},
        {[](StructuredScore& s) { s.AddNote(SungStep(0, 960)); }, "StructuredScore::AddNote() already fixed"},
    };
    for (const Case& c : cases) {
        StructuredScore score;
        score.AddNote(SungStep(0, 960));
        score.Fix();
        ExpectThrowWithText<std::runtime_error>([&] { c.event(score); }, c.text);
        // A refused event must leave the finished layout as it was.
        EXPECT_EQ(Layout(score), "N960 R2880");
    }
}

TEST(StructuredScore, MeasuresOfNoLengthAreRefusedOnArrival) {
    // The first beat has no parts and the second would divide by zero. The third is 3840 / 8192,
    // less than one tick, which comes to 0 in whole ticks.
    for (const ScoreBeat& beat : {ScoreBeat(0, 4), ScoreBeat(4, 0), ScoreBeat(1, 8192)}) {
        StructuredScore score;
        ExpectThrowWithText<std::invalid_argument>([&] { score.AddBeatMark(beat); },
                                                   "StructuredScore::AddBeatMark() measure length is out of range");
        // The refused mark leaves no trace: the score goes on in 4/4, so a quarter is padded with
        // 2880 ticks.
        score.AddNote(SungStep(0, 960));
        score.Fix();
        EXPECT_EQ(Layout(score), "N960 R2880");
    }
}

TEST(StructuredScore, OverlongNoteIsRefused) {
    StructuredScore score;
    // The length is 2^31 ticks, one more than a signed 32-bit integer can hold.
    ExpectThrowWithText<std::out_of_range>([&] { score.AddNote(SungStep(0, 1ull << 31)); },
                                           "StructuredScore::AddNote() duration is out of range");
    EXPECT_TRUE(score.GetNotes().empty());
}

TEST(StructuredScore, TheLayoutStopsAtOneHundredThousandMeasures) {
    // Measures of a 64th: a note of 6,000,000 ticks fills exactly 100,000.
    StructuredScore score;
    score.AddBeatMark(ScoreBeat(1, 64));
    score.AddNote(SungStep(0, 6000000));
    // Lays out what has been added without closing the score. Fix() would not do here: after a
    // note that ends on the bar line it adds one more measure of rest, which would already exceed
    // the limit.
    score.ApplyStocks();
    EXPECT_EQ(score.GetMeasures().size(), 100000u);
    // A 64th lasts 3840 / 64 = 60 ticks, so this rest needs measure 100,001. The exception comes
    // out of AddNote(), and the measure count stays where it was.
    ExpectThrowWithText<std::length_error>([&] { score.AddNote(RestNote(60)); },
                                           "StructuredScore::OpenMeasure() The score is longer than 100000 measures.");
    EXPECT_EQ(score.GetMeasures().size(), 100000u);
}

TEST(StructuredScore, BeatChangesApplyFromTheNextMeasure) {
    StructuredScore score;
    score.AddBeatMark(ScoreBeat(3, 4));
    score.AddNote(SungStep(0, 2880));
    // The first measure is exactly full at this point, as 3/4 gives 2880 ticks, so the new beat
    // governs the second measure with 1920 ticks.
    score.AddBeatMark(ScoreBeat(2, 4));
    score.AddNote(SungStep(2, 960));
    score.Fix();
    EXPECT_EQ(Layout(score), "N2880 N960 R960");
    ASSERT_EQ(score.GetMeasures().size(), 2u);
    EXPECT_EQ(score.GetMeasures()[0]->GetMeasureLength(), 2880u);
    EXPECT_EQ(score.GetMeasures()[1]->GetMeasureLength(), 1920u);
    EXPECT_EQ(score.GetMeasures()[1]->GetIndex(), 1u);
    EXPECT_EQ(score.GetNotes()[1]->GetBeat().ToString(), "2/4");
}

TEST(StructuredScore, ResetMakesItReusableAndKeepsTheOptions) {
    StructuredScore score;
    score.SetAddClosureAtStaccato(true);
    score.SetEncoding("shift_jis");
    score.AddTempoMark(60.0);
    score.AddNote(SungStep(0, 960));
    score.Fix();
    // Clears the notes, measures, encoding, tempo and fixed state, but not the options set on the
    // score.
    score.Reset();
    EXPECT_FALSE(score.IsFixed());
    EXPECT_EQ(score.GetEncoding(), "utf-8");
    EXPECT_TRUE(score.GetNotes().empty());
    EXPECT_TRUE(score.GetMeasures().empty());
    ScoreNote staccato = SungStep(0, 960);
    staccato.staccato = true;
    score.AddNote(staccato);
    score.AddNote(SungStep(2, 960));
    ScoreConverter converter;
    ASSERT_TRUE(score.Convert(converter));
    // The "cl" can only come from the closure option set before Reset().
    EXPECT_EQ(PhonemeText(score), "xx cl / xx / pau");
    // A quarter of 0.6 s means a tempo of 100, the default. Had the mark of 60 survived, it would
    // last 1.0 s.
    EXPECT_DOUBLE_EQ(score.GetNotes()[0]->GetPosition().GetSeconds(), 0.6);
}

TEST(StructuredScore, LabelNoteBelongsToTheMeasureItStartsIn) {
    StructuredScore score;
    score.AddNote(SungStep(0, 5760));
    score.AddNote(SungStep(2, 960));
    score.Fix();
    const auto& measures = score.GetMeasures();
    const auto& notes = score.GetNotes();
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(notes[0]->GetMeasure(), measures[0]);
    // The span adds up whole label notes, so it can exceed the measure's own length of 3840 ticks.
    EXPECT_EQ(measures[0]->GetSpan().GetTicks(), 5760u);
    // What ran on past the bar line is carried, so the next note starts
    // where it really does.
    EXPECT_EQ(notes[1]->GetMeasure(), measures[1]);
    // The long note ends at tick 5760 and the second measure begins at 3840, which leaves 1920.
    // The count is 0 because no earlier label note starts in this measure.
    EXPECT_EQ(notes[1]->GetPositionInMeasure().GetTicks(), 1920u);
    EXPECT_EQ(notes[1]->GetPositionInMeasure().GetCount(), 0u);
}

TEST(StructuredScore, LongRestsAreSplitAtBarLinesWhenAsked) {
    struct Case {
        const char* name;
        bool split;
        std::vector<ScoreNote> notes;
        const char* layout;
    };
    // A rest that begins on a bar line is cut into whole measures. One that begins mid-measure
    // keeps its first part together with the next full measure: 9600 ticks become 5760 + 3840, and
    // a rest of just 5760 ticks stays whole.
    const Case cases[] = {
        {"rest from a bar line",
         true,
         {SungStep(0, kWhole), Rest(3 * kWhole), SungStep(2, 960)},
         "N3840 R3840 R3840 R3840 N960 R2880"},
        {"rest from mid-measure",
         true,
         {SungStep(0, 1920), Rest(1920 + 2 * kWhole), SungStep(2, 960)},
         "N1920 R5760 R3840 N960 R2880"},
        {"rest too short to split", true, {SungStep(0, 1920), Rest(1920 + kWhole), SungStep(2, 960)}, "N1920 R5760 N960 R2880"},
        {"option off", false, {SungStep(0, 1920), Rest(1920 + 2 * kWhole), SungStep(2, 960)}, "N1920 R9600 N960 R2880"},
    };
    for (const Case& c : cases) {
        StructuredScore score;
        // Set before the notes are added, so that it is in force while they are laid out.
        score.SetSplitLongRests(c.split);
        for (const ScoreNote& note : c.notes) score.AddNote(note);
        score.Fix();
        EXPECT_EQ(Layout(score), c.layout) << c.name;
    }
}

// Mirrors the crescendo test with a stop mark held back by an open tie. If a tie stop closes the
// tie, the mark applies first and the tied note stays outside; if another pitch closes it, the
// tied note is recorded first and stays inside.
TEST(StructuredScore, DiminuendoStoppedDuringATieTakesEffectWhenTheTieCloses) {
    // Closed by its tie stop: the stop applies before the tied note joins.
    StructuredScore stopped;
    stopped.StartDiminuendo();
    stopped.AddNote(SungStep(0, 960));
    stopped.AddNote(TieStart(SungStep(2, 960)));
    stopped.StopDiminuendo();
    stopped.AddNote(TieStop(SungStep(2, 960)));
    stopped.AddNote(SungStep(4, 960));
    stopped.Fix();
    EXPECT_EQ(GroupCounts(stopped.GetDiminuendos()), "1@960");

    // Closed by a note of another pitch: the tied note is still a member.
    StructuredScore broken;
    broken.StartDiminuendo();
    broken.AddNote(SungStep(0, 960));
    broken.AddNote(TieStart(SungStep(2, 960)));
    broken.StopDiminuendo();
    // Same pitch but no tie stop: it joins the tied note and leaves the tie open until the note of
    // step 4 arrives.
    broken.AddNote(SungStep(2, 960));
    broken.AddNote(SungStep(4, 960));
    broken.Fix();
    // The members are the first note of 960 ticks and the tied one of 1920, together 2880.
    EXPECT_EQ(GroupCounts(broken.GetDiminuendos()), "2@2880");
}
