/*
 * Checks how the notes, syllables and phonemes of a score turn into label contexts. A note labeler
 * is built from one or more tied parts with AddNote, then takes syllables, and can be linked by
 * pointer to a measure and to groups that count it. SetLabel writes the contexts through a label
 * object into a RecordingLabelWriter, which can tell a context never written from one that was.
 * Other tests ask the labelers directly for joined lyrics, lengths, slurs and splits. Positions
 * inside a note or syllable come from an index and a count, which must agree before a label is
 * written.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/ScoreNoteLabeler.h"
#include "engine/analysis/SyllableLabel.h"
#include "engine/analysis/tests/RecordingLabelWriter.h"
#include "engine/analysis/tests/StructuredScoreText.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/lyrics/ScorePhonemeInfo.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::RecordingLabelWriter;
using nwsinger2::testing::RestNote;
using nwsinger2::testing::SungNote;

namespace {

ScoreNote WithSyllabic(ScoreNote note, ScoreSyllabic syllabic) {
    note.syllabic = syllabic;
    return note;
}

// The beat of 3/4 and the dynamics mf given here come back in the expected texts as e4=3/4 and
// e28=mf.
ScoreNoteLabeler Labeler(const ScoreKey& key = ScoreKey()) {
    return ScoreNoteLabeler(ScoreBeat(3, 4), ScoreDynamics::kMf, key);
}

// Makes one phoneme for each character: "cv" gives kind "c" named "cx" and kind "v" named "vx",
// all with the same flags. The differing names let a test tell which phoneme is last.
std::vector<ScorePhonemeInfo> Phonemes(const std::string& kinds, uint32_t flags = 0) {
    std::vector<ScorePhonemeInfo> phonemes;
    for (char kind : kinds) phonemes.emplace_back(std::string(1, kind), std::string(1, kind) + "x", flags);
    return phonemes;
}

}  // namespace

TEST(ScoreNoteLabeler, RestWritesNoPitchContexts) {
    ScoreNoteLabeler rest = Labeler();
    rest.AddNote(RestNote(960), 120.0);
    RecordingLabelWriter writer;
    NoteLabel label(writer);
    rest.SetLabel(label);
    for (uint64_t n : {1, 2, 57, 58, 59, 60}) EXPECT_FALSE(writer.Has('e', n)) << n;
    // A rest still has key, beat, tempo and length. 960 ticks at 120 last 0.5 s, written as 50
    // hundredths in e7, and as 24 in e8, which is one unit for every 40 ticks. No syllable was
    // added, so e6 is 0.
    EXPECT_EQ(writer.Range('e', 3, 8), "e3=0 e4=3/4 e5=120 e6=0 e7=50 e8=24");
    EXPECT_EQ(writer.Get('e', 28), "mf");
}

TEST(ScoreNoteLabeler, RelativePitchFollowsKeyAndMode) {
    struct Case {
        const char* mode;
        int32_t fifths;
        int32_t step;
        const char* relative;
    };
    // The expected value is the distance in semitones above the tonic, wrapped into 0 to 11. Each
    // fifth moves the tonic by 7, and a minor tonic lies 9 above the major one. For three fifths
    // in minor that is 21 + 9 = 30, or 6 after wrapping, which is F#. Db in D major is 1 - 2 = -1,
    // which wraps to 11.
    const Case cases[] = {
        {"minor", 0, 9, "0"},   // A in A minor
        {"major", 0, 9, "9"},   // A in C major
        {"major", -1, 5, "0"},  // F in F major
        {"major", 2, 1, "11"},  // Db in D major
        {"minor", 3, 6, "0"},   // F# in F# minor
    };
    for (const Case& c : cases) {
        ScoreNoteLabeler note = Labeler(ScoreKey(ScoreMode(c.mode), c.fifths));
        note.AddNote(SungNote(c.step, 960), 120.0);
        RecordingLabelWriter writer;
        NoteLabel label(writer);
        note.SetLabel(label);
        EXPECT_EQ(writer.Get('e', 2), c.relative) << c.mode << " " << c.fifths << " " << c.step;
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // one: -1 fifths becomes 11.
        EXPECT_EQ(writer.Get('e', 3), std::to_string((c.fifths % 12 + 12) % 12));
    }
}

TEST(ScoreNoteLabeler, TiedPartsCombineTheirSyllabic) {
    struct Case {
        ScoreSyllabic first, second, combined;
    };
    // A start in the first part and an end in the second make a whole word, so the note is single.
    // The reverse order ends one word and starts another, which counts as middle. A single first
    // part gives way to whatever follows it, and a begin stays a begin while no end has come.
    const Case cases[] = {
        {ScoreSyllabic::kBegin, ScoreSyllabic::kEnd, ScoreSyllabic::kSingle},
        {ScoreSyllabic::kEnd, ScoreSyllabic::kBegin, ScoreSyllabic::kMiddle},
        {ScoreSyllabic::kSingle, ScoreSyllabic::kEnd, ScoreSyllabic::kEnd},
        {ScoreSyllabic::kSingle, ScoreSyllabic::kMiddle, ScoreSyllabic::kMiddle},
        {ScoreSyllabic::kBegin, ScoreSyllabic::kMiddle, ScoreSyllabic::kBegin},
        {ScoreSyllabic::kSingle, ScoreSyllabic::kBegin, ScoreSyllabic::kBegin},
    };
    for (const Case& c : cases) {
        ScoreNoteLabeler note = Labeler();
        note.AddNote(WithSyllabic(SungNote(0, 480, ""), c.first), 120.0);
        note.AddNote(WithSyllabic(SungNote(0, 480, ""), c.second), 120.0);
        EXPECT_EQ(note.GetSyllabic(), c.combined) << c.first << " + " << c.second;
    }
}

TEST(ScoreNoteLabeler, TiedPartsJoinLyricsAndLengthsAtTheirOwnTempi) {
    ScoreNoteLabeler note = Labeler();
    ScoreNote first = SungNote(0, 960, "ka");
    first.language = 1;
    note.AddNote(first, 60.0);
    note.AddNote(SungNote(0, 960, "-"), 120.0);
    EXPECT_EQ(note.GetLyric(), "ka-");
    EXPECT_EQ(note.GetLanguage(), 1);
    EXPECT_EQ(note.GetDuration(), 1920u);
    const ScoreLabelPosition position = note.GetPosition();
    // Tied parts sound as one note, so the count stays 1 while ticks and seconds add up: 1.0 s at
    // tempo 60 plus 0.5 s at tempo 120.
    EXPECT_EQ(position.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(position.GetSeconds(), 1.5);
    // Time-weighted: 1920 ticks in 1.5 s.
    EXPECT_DOUBLE_EQ(note.GetTempo(), 80.0);
}

TEST(ScoreNoteLabeler, SplitMovesTheRemainderIntoTheOtherNote) {
    ScoreNoteLabeler rest = Labeler();
    rest.AddNote(RestNote(1920), 120.0);
    rest.AddNote(RestNote(3840), 60.0);
    rest.AddNote(RestNote(960), 60.0);
    ScoreNoteLabeler other = Labeler();
    // The parts cover 1920, 3840 and 960 ticks, so the cut at 2880 falls 960 ticks into the second
    // one. That part is divided: 960 ticks stay, and 2880 move to the other note together with the
    // untouched last part, giving 2880 + 960 = 3840. The moved piece keeps its own tempo of 60.
    rest.SplitAt(other, 2880);
    EXPECT_EQ(rest.GetDuration(), 2880u);
    EXPECT_EQ(other.GetDuration(), 3840u);
    ASSERT_EQ(other.GetNoteData().size(), 2u);
    EXPECT_EQ(other.GetNoteData()[0].duration, 2880u);
    EXPECT_DOUBLE_EQ(other.GetNoteData()[0].tempo, 60.0);
    EXPECT_TRUE(rest.IsRest());
    EXPECT_TRUE(other.IsRest());
}

// After a split, each side answers for its own parts exactly as a note
// built from those parts alone does.
TEST(ScoreNoteLabeler, SplitSidesAnswerForTheirOwnParts) {
    // The marks, lyrics and tempi are spread unevenly over the parts, so that a value kept on the
    // wrong side of a split changes the description of that side.
    std::vector<ScoreNote> parts(4, SungNote(0, 960, "a"));
    parts[0].accent = true;
    parts[0].syllabic = ScoreSyllabic::kBegin;
    parts[1].slurStart = true;
    parts[1].lyric = "i";
    parts[2].breath = true;
    parts[2].syllabic = ScoreSyllabic::kEnd;
    parts[3].staccato = true;
    parts[3].slurStop = true;
    parts[3].lyric = "u";
    const double tempi[] = {120.0, 90.0, 60.0, 150.0};
    // Puts the answers into one text, so that a single comparison covers them and a failure prints
    // them together. The flags appear as 0 or 1.
    const auto describe = [](const ScoreNoteLabeler& note) {
        const ScoreLabelPosition length = note.GetPosition();
        return note.GetLyric() + " " + note.GetSyllabic().GetName() + " " + std::to_string(note.HasAccent()) +
               std::to_string(note.HasBreath()) + std::to_string(note.HasStaccato()) +
               std::to_string(note.EndsWithSlurStart()) + std::to_string(note.EndsWithSlurStop()) + " " +
               std::to_string(note.GetDuration()) + " " + std::to_string(length.GetCount()) + " " +
               std::to_string(length.GetTicks()) + " " + std::to_string(length.GetSeconds());
    };
    // Feeds the stored parts of a note into a fresh labeler. Totals that SplitAt adjusted must
    // then equal totals that AddNote builds up from nothing, so a field newly added to the parts
    // has to be copied here as well.
    const auto rebuilt = [](const ScoreNoteLabeler& note) {
        ScoreNoteLabeler copy = Labeler();
        for (const ScoreNoteLabeler::NoteData& data : note.GetNoteData()) {
            ScoreNote part;
            part.rest = data.rest;
            part.duration = data.duration;
            part.pitch = data.pitch;
            part.syllabic = data.syllabic;
            part.lyric = data.lyric;
            part.language = data.language;
            part.breath = data.breath;
            part.accent = data.accent;
            part.staccato = data.staccato;
            part.slurStart = data.slurStart;
            part.slurStop = data.slurStop;
            copy.AddNote(part, data.tempo);
        }
        return copy;
    };
    // The parts meet at 960, 1920 and 2880. The cut at 960 falls exactly on a border and divides
    // no part, while the other four fall inside the first, second, third and fourth part in turn.
    for (const uint64_t at : {480u, 960u, 1440u, 2400u, 3360u}) {
        ScoreNoteLabeler note = Labeler();
        for (size_t i = 0; i < parts.size(); ++i) note.AddNote(parts[i], tempi[i]);
        ScoreNoteLabeler other = Labeler();
        note.SplitAt(other, at);
        EXPECT_EQ(describe(note), describe(rebuilt(note))) << at;
        EXPECT_EQ(describe(other), describe(rebuilt(other))) << at;
        EXPECT_EQ(note.GetDuration(), at);
        EXPECT_EQ(other.GetDuration(), 3840u - at);
    }
}

// Whether a note is a rest follows its first part, through splits too.
TEST(ScoreNoteLabeler, IsRestFollowsTheFirstPart) {
    ScoreNoteLabeler note = Labeler();
    note.AddNote(RestNote(960), 120.0);
    note.AddNote(SungNote(0, 960, "ka"), 120.0);
    EXPECT_TRUE(note.IsRest());
    ScoreNoteLabeler other = Labeler();
    // The cut lies on the border between the parts, so the other note begins with the sung one and
    // is no longer a rest.
    note.SplitAt(other, 960);
    EXPECT_TRUE(note.IsRest());
    EXPECT_FALSE(other.IsRest());
    ScoreNoteLabeler sung = Labeler();
    sung.AddNote(SungNote(0, 960, "ka"), 120.0);
    sung.AddNote(RestNote(960), 120.0);
    EXPECT_FALSE(sung.IsRest());
}

TEST(ScoreNoteLabeler, NotesWithoutPartsReportThemselvesEmpty) {
    ScoreNoteLabeler empty = Labeler();
    ExpectThrowWithText<std::runtime_error>([&] { empty.IsRest(); }, "ScoreNoteLabeler::IsRest() data_list_ is NULL");
    ExpectThrowWithText<std::runtime_error>([&] { empty.GetLyric(); },
                                            "ScoreNoteLabeler::GetLyric() data_list_ is empty");
    ExpectThrowWithText<std::runtime_error>([&] { empty.GetSyllabic(); },
                                            "ScoreNoteLabeler::GetSyllabic() data_list_ is empty");
    ExpectThrowWithText<std::runtime_error>([&] { empty.GetPitch(); },
                                            "ScoreNoteLabeler::GetPitch() data_list_ is NULL");
    // AddSyllable asks IsRest() first, so an empty note reports the text of that method and not
    // one of its own.
    ExpectThrowWithText<std::runtime_error>([&] { empty.AddSyllable(Phonemes("v"), 0, ""); },
                                            "ScoreNoteLabeler::IsRest() data_list_ is NULL");
    // Unlike the calls above, this one can be made on an empty note: without syllables the answer
    // is simply no.
    EXPECT_FALSE(empty.IsConverted());
}

TEST(ScoreNoteLabeler, SyllablesCountInThePhraseAndSetTheLanguage) {
    ScoreNoteGroup phrase;
    ScoreNoteLabeler note = Labeler();
    note.AddNote(SungNote(0, 960, "ka"), 120.0);
    note.SetPhrase(&phrase);
    note.AddSyllable(Phonemes("cv"), 5, "");
    // Language 0 does not replace the 5 set by the first syllable, as the check at the end shows.
    note.AddSyllable(Phonemes("v"), 0, "");
    EXPECT_TRUE(note.IsConverted());
    EXPECT_EQ(note.GetSyllableCount(), 2u);
    // The phrase counts two syllables but only one note, although the note had its part before it
    // joined the phrase.
    EXPECT_EQ(phrase.GetCount(), 2u);
    EXPECT_EQ(phrase.GetPosition().GetCount(), 1u);
    EXPECT_EQ(note.GetLanguage(), 5);
}

TEST(ScoreNoteLabeler, PhonemesAreAddedAndRemovedAtTheEnd) {
    ScoreNoteLabeler note = Labeler();
    note.AddNote(SungNote(0, 960), 120.0);
    // There is no syllable yet to hold the phoneme, so the call adds nothing and raises no error.
    note.AddPhoneme("c", "cl");
    EXPECT_EQ(note.GetLastPhoneme(), "");
    note.AddSyllable(Phonemes("cv", 0x20000000u), 1, "");
    note.AddPhoneme("c", "cl");
    EXPECT_EQ(note.GetLastPhoneme(), "cl");
    // The added phoneme was given no flags of its own and carries those of the phonemes already in
    // the syllable.
    EXPECT_EQ(note.GetSyllables().back().GetPhonemes().back().GetFlags(), 0x20000000u);
    note.RemoveLastPhoneme();
    EXPECT_EQ(note.GetLastPhoneme(), "vx");
    note.RemoveLastPhoneme();
    // A syllable keeps its last phoneme.
    note.RemoveLastPhoneme();
    EXPECT_EQ(note.GetLastPhoneme(), "cx");
}

TEST(ScoreNoteLabeler, LastSlurEventDecides) {
    ScoreNoteLabeler note = Labeler();
    ScoreNote start = SungNote(0, 480);
    start.slurStart = true;
    ScoreNote stop = SungNote(0, 480);
    stop.slurStop = true;
    note.AddNote(stop, 120.0);
    note.AddNote(start, 120.0);
    EXPECT_TRUE(note.EndsWithSlurStart());
    EXPECT_FALSE(note.EndsWithSlurStop());
    note.AddNote(SungNote(0, 480), 120.0);
    // A part without slur marks leaves the earlier state as it was, so the start still counts
    // until the next stop arrives.
    EXPECT_TRUE(note.EndsWithSlurStart());
    note.AddNote(stop, 120.0);
    EXPECT_FALSE(note.EndsWithSlurStart());
    EXPECT_TRUE(note.EndsWithSlurStop());
}

TEST(ScoreNoteLabeler, MeasureRecordsWhereTheNoteStartsAndGrowsByItsParts) {
    ScoreLabelMeasure measure(ScoreBeat(4, 4), 0);
    ScoreNoteLabeler first = Labeler();
    // The measure is set before the parts are added, so that each part lengthens its span.
    first.SetMeasure(&measure);
    first.AddNote(SungNote(0, 960), 120.0);
    ScoreNoteLabeler second = Labeler();
    second.SetMeasure(&measure);
    second.AddNote(SungNote(2, 960), 120.0);
    second.AddNote(SungNote(2, 960), 120.0);
    // The position is that of the first part: one note and 960 ticks lie before it, and the second
    // tied part does not move it. The span grows by both parts, to 3 times 960 ticks, yet counts
    // two notes.
    EXPECT_EQ(second.GetPositionInMeasure().GetCount(), 1u);
    EXPECT_EQ(second.GetPositionInMeasure().GetTicks(), 960u);
    EXPECT_EQ(measure.GetSpan().GetCount(), 2u);
    EXPECT_EQ(measure.GetSpan().GetTicks(), 2880u);
}

TEST(ScoreNoteLabeler, LabelCarriesNeighboursGroupsAndDistances) {
    ScoreLabelMeasure measure(ScoreBeat(4, 4), 0);
    ScoreNoteGroup phrase;
    ScoreNoteGroup previousPhrase;
    ScoreNoteGroup crescendo;
    ScoreNoteLabeler before = Labeler();
    before.SetMeasure(&measure);
    before.AddNote(SungNote(0, 960), 120.0);
    before.SetPhrase(&phrase);
    before.SetCrescendo(&crescendo);
    ScoreNoteLabeler note = Labeler();
    note.SetMeasure(&measure);
    ScoreNote accented = SungNote(4, 960);
    accented.accent = true;
    note.AddNote(accented, 120.0);
    note.SetPhrase(&phrase);
    note.SetCrescendo(&crescendo);
    note.SetPreviousPhrase(&previousPhrase);
    note.SetPitchFromPrevious(ScorePitch(0, 4));
    note.SetPitchToNext(ScorePitch(11, 3));
    note.SetSlurBefore(true);
    // The distance is handed in ready made, as the labeler itself does not look for the next
    // accent.
    note.SetToNextAccent(ScoreLabelPosition(1920, 120.0));
    before.AddSyllable(Phonemes("cv"), 1, "");
    note.AddSyllable(Phonemes("v"), 1, "");

    RecordingLabelWriter writer;
    NoteLabel label(writer);
    note.SetLabel(label);
    // e4 comes from the labeler's own beat of 3/4, not from the measure, which was made with 4/4.
    // e6 counts only the syllable of this note, while h1 and h2 below cover the whole phrase.
    EXPECT_EQ(writer.Range('e', 1, 8), "e1=E4 e2=4 e3=0 e4=3/4 e5=120 e6=1 e7=50 e8=24");
    // The second of two notes is number 2 from the front and number 1 from the back. The phrase
    // and the crescendo below hold the same two notes and give the same pair.
    EXPECT_EQ(writer.Range('e', 10, 11), "e10=2 e11=1");
    EXPECT_EQ(writer.Range('e', 18, 19), "e18=2 e19=1");
    EXPECT_EQ(writer.Range('e', 26, 27), "e26=1 e27=0");
    // Range() shows an empty text both for a context written empty and for one never written. The
    // 1920 ticks at 120 last 1 s, given as 10 tenths in e31 and as 48 units of 40 ticks in e33.
    EXPECT_EQ(writer.Range('e', 29, 34), "e29=1 e30= e31=10 e32= e33=48 e34=");
    EXPECT_EQ(writer.Range('e', 41, 42), "e41=2 e42=1");
    EXPECT_FALSE(writer.Has('e', 49));
    // The neighbours are measured from this note, with "m" for lower: C4 lies 4 semitones below
    // E4, and B3 lies 5 below it.
    EXPECT_EQ(writer.Range('e', 57, 60), "e57=m4 e58=m5 e59=1 e60=0");
    // A previous phrase that is set but empty writes zeros, which differs from leaving its
    // contexts out.
    EXPECT_EQ(writer.Range('g', 1, 2) + " " + writer.Range('h', 1, 2), "g1=0 g2=0 h1=2 h2=2");
    EXPECT_FALSE(writer.Has('i', 1));
}

TEST(ScoreSyllableLabeler, IndexesPhonemesAndTheirDistancesToVowels) {
    struct Case {
        const char* kinds;
        const char* fromVowel;
        const char* toVowel;
    };
    // Only consonants get a distance, and only on the side where a vowel lies: 0 stands for the
    // vowel itself and for a missing one. In "ccvcc" the first "c" is 2 before the vowel and the
    // last 2 after it. In "cvbc" the "b" gets 0 but still takes up a place, so the final "c" is 2
    // away.
    const Case cases[] = {
        {"cv", "00", "10"},
        {"vc", "01", "00"},
        {"ccvcc", "00012", "21000"},
        {"cvbc", "0002", "1000"},
    };
    for (const Case& c : cases) {
        ScoreSyllableLabeler syllable(1, "");
        for (const ScorePhonemeInfo& info : Phonemes(c.kinds)) syllable.AddPhoneme(info);
        syllable.IndexPhonemes();
        std::string from;
        std::string to;
        for (size_t i = 0; i < syllable.GetPhonemes().size(); ++i) {
            const ScorePhonemeLabeler& phoneme = syllable.GetPhonemes()[i];
            EXPECT_EQ(phoneme.GetIndex(), i);
            EXPECT_EQ(phoneme.GetCount(), syllable.GetPhonemes().size());
            from += std::to_string(phoneme.GetDistanceFromVowel());
            to += std::to_string(phoneme.GetDistanceToVowel());
        }
        EXPECT_EQ(from, c.fromVowel) << c.kinds;
        EXPECT_EQ(to, c.toVowel) << c.kinds;
    }
}

TEST(ScoreSyllableLabeler, LabelGivesLanguageAbbreviationAndText) {
    ScoreNoteLabeler note = Labeler();
    note.AddNote(SungNote(0, 960), 120.0);
    note.AddSyllable(Phonemes("cv"), 5, "");
    note.AddSyllable(Phonemes("v"), 3, "4");
    note.AddSyllable(Phonemes("v"), 0, "");
    // Gives the syllables their places in the note, which b2 and b3 below depend on.
    note.IndexSyllables();
    RecordingLabelWriter writer;
    CurrentSyllableLabel label(writer);
    note.GetSyllables()[1].SetLabel(label);
    // The syllable has one phoneme and is the second of three, so it is number 2 from either end.
    // Language 3 is written as CHI, and the text passed to AddSyllable goes to b5.
    EXPECT_EQ(writer.Range('b', 1, 5), "b1=1 b2=2 b3=2 b4=CHI b5=4");
    RecordingLabelWriter none;
    CurrentSyllableLabel noneLabel(none);
    note.GetSyllables()[2].SetLabel(noneLabel);
    EXPECT_FALSE(none.Has('b', 4));
    EXPECT_FALSE(none.Has('b', 5));
}

TEST(ScoreSyllableLabeler, IndexPastTheCountIsAnError) {
    ScoreSyllableLabeler syllable(0, "");
    syllable.SetIndex(2);
    syllable.SetCount(1);
    RecordingLabelWriter writer;
    CurrentSyllableLabel label(writer);
    ExpectThrowWithText<std::runtime_error>([&] { syllable.SetLabel(label); },
                                            "ScoreSyllableLabeler::SetLabel() num_in_note_ < idx_in_note_");
}

TEST(ScorePhonemeLabeler, OverwriteModeChangesBit28Only) {
    struct Case {
        int32_t mode;
        uint32_t flags;
        const char* hex;
    };
    // Bit 28 is 0x10000000, the low bit of the first hex digit shown. Mode 0 keeps the flags, mode
    // 1 clears the bit and turns 1a into 0a, and mode 2 sets it and turns 0a into 1a. The text is
    // the top byte of the flags in two digits.
    for (const Case& c : {Case{0, 0x1A000000u, "1a"}, Case{1, 0x1A000000u, "0a"}, Case{2, 0x0A000000u, "1a"}}) {
        ScorePhonemeLabeler phoneme(ScorePhonemeInfo("v", "a", c.flags));
        phoneme.SetCount(1);
        RecordingLabelWriter writer;
        CurrentPhonemeLabel label(writer, PhonemeLabel::kFlagFormatHex);
        phoneme.SetLabel(label, c.mode);
        EXPECT_EQ(writer.Range('p', 1, 1) + " " + writer.Get('p', 4) + " " + writer.Get('p', 9),
                  std::string("p1=v a ") + c.hex);
        // Indexes start at 0 but labels count from 1, so the only phoneme is number 1 from both
        // ends.
        EXPECT_EQ(writer.Range('p', 12, 13), "p12=1 p13=1");
    }
}

TEST(ScorePhonemeLabeler, InvalidOverwriteModeOrIndexIsAnError) {
    ScorePhonemeLabeler phoneme(ScorePhonemeInfo("v", "a", 0));
    RecordingLabelWriter writer;
    CurrentPhonemeLabel label(writer, 0);
    ExpectThrowWithText<std::invalid_argument>([&] { phoneme.SetLabel(label, 3); },
                                               "ScorePhonemeLabeler::SetLabel() Overwrite enable flag is invalid");
    // The count was never set, so an index of 1 already lies beyond it.
    phoneme.SetIndex(1);
    ExpectThrowWithText<std::runtime_error>([&] { phoneme.SetLabel(label, 0); },
                                            "ScorePhonemeLabeler::SetLabel() num_in_syllable_ < idx_in_syllable_");
}
