/*
 * Checks the series of calls that Score::WriteToEngineScore makes on an engine score, using a
 * recording target that keeps each call as a line of text. A test builds a Score in memory, adds
 * notes and marks to its tracks, writes it, and compares the recorded lines in order. Times are in
 * clocks, where a 4/4 measure is 3840 and a quarter note 960. The last two tests call the mark
 * helpers directly: one gathers the clocks of a track's marks, the other writes the marks due at a
 * clock and moves on to the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/document/tests/RecordingEngineScore.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

using Texts = std::vector<std::string>;

// A fresh score holds these four marks at clock 0, and they are sent in this order before the
// first note or rest. Tests that replace one of them spell out the whole list instead.
const Texts kDefaultMarks{"tempo 120", "beat 4/4", "key 0 0", "dynamics 5"};

Texts Join(std::initializer_list<Texts> parts) {
    Texts joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The fixed arguments give the plain ending "slur0 syl3 lang1" with no accent or breath, so a test
// sees a different code only where it changes the note or its neighbours.
juce::ValueTree Note(int clock, int duration, const char* lyricUtf8, int noteNumber = 60) {
    return NoteTrack::MakeEvent(clock, duration, lyricUtf8, noteNumber, 0, 3, false, false, false, 1, false);
}

// The default symbols tree has no properties, so no voice text is added to a lyric unless a test
// passes its own tree.
Texts Write(const Score& score, bool halfWidth = false, bool lyricOnly = false,
            const juce::ValueTree& symbols = juce::ValueTree("SpecialSymbol")) {
    RecordingEngineScore target;
    // Success is checked here for each caller, so a test that expects a refusal has to call the
    // writer itself. EXPECT is used because ASSERT can't appear in a function that returns a
    // value.
    EXPECT_TRUE(score.WriteToEngineScore(target, symbols, halfWidth, lyricOnly));
    return target.texts;
}

// The note calls only, in order.
Texts NotesOf(const Texts& texts) {
    Texts notes;
    for (const auto& text : texts) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A lyric that contained "note " would not be mistaken for a call.
        if (text.rfind("note ", 0) == 0) notes.push_back(text);
    }
    return notes;
}

}  // namespace

// The note covers 960 to 1920. One rest leads up to it, the next runs from 1920 to the bar line at
// 3840, and the last is a whole empty 4/4 measure.
TEST(ScoreEngineWriter, OneNoteAfterARestWithDefaultMarksAndClosingRests) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(Note(960, 960, "a"), nullptr);
    EXPECT_EQ(Write(score),
              Join({kDefaultMarks, {"rest 960", "note 960 a 60 tie0 slur0 syl3 lang1", "rest 1920", "rest 3840"}}));
}

// The end is clock 0, which is already a bar line, so no filling rest comes before the empty
// measure.
TEST(ScoreEngineWriter, AnEmptyScoreStillEndsWithAnEmptyMeasure) {
    const Score score(nullptr, nullptr, nullptr);
    EXPECT_EQ(Write(score), Join({kDefaultMarks, {"rest 3840"}}));
}

// With no mark on any track the writer still reports success, but it sends nothing, not even the
// note at clock 0.
TEST(ScoreEngineWriter, AScoreWithoutMarksWritesNothing) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(Note(0, 960, "a"), nullptr);
    // The list type is spelled out because the elements are pointers to different track classes,
    // from which no common type could be deduced. Dynamics is a member of the score itself, hence
    // the address operator; the other three are pointers that may refer to borrowed tracks.
    for (EventTrack* track : std::initializer_list<EventTrack*>{score.tempoTrack, score.timeSignatureTrack,
                                                                score.keyTrack, &score.dynamicsTrack})
        track->tree.removeAllChildren(nullptr);
    EXPECT_EQ(Write(score), Texts{});
}

// A mark can't be sent in the middle of a note, so the note is cut at each one. The first piece
// has tie1, the last tie2 and those between tie0, the same code as an untied note. Just the first
// piece carries the lyric, which is why later ones show two spaces in a row.
TEST(ScoreEngineWriter, ANoteAcrossTempoChangesGoesAsTiedPieces) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(Note(0, 3840, "a"), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(1920, 90.0), nullptr);
    EXPECT_EQ(Write(score), Join({kDefaultMarks,
                                  {"note 1920 a 60 tie1 slur0 syl3 lang1", "tempo 90",
                                   "note 1920  60 tie2 slur0 syl3 lang1", "rest 3840"}}));

    // Added after the mark at 1920 but due before it. The note now splits into 960, 960 and 1920,
    // with tempo 100 ahead of tempo 90, so the order of adding doesn't matter.
    score.tempoTrack->Add(TempoTrack::MakeEvent(960, 100.0), nullptr);
    EXPECT_EQ(Write(score),
              Join({kDefaultMarks,
                    {"note 960 a 60 tie1 slur0 syl3 lang1", "tempo 100", "note 960  60 tie0 slur0 syl3 lang1",
                     "tempo 90", "note 1920  60 tie2 slur0 syl3 lang1", "rest 3840"}}));
}

// The dynamics mark at 960 splits the note just as a tempo change does. Slur code 1 stays on the
// first piece, while the language, accent and breath are repeated on the second.
TEST(ScoreEngineWriter, ContinuationPiecesDropTheSlurButKeepTheFlags) {
    Score score(nullptr, nullptr, nullptr);
    auto note = NoteTrack::MakeEvent(0, 1920, "a", 62, 1, 3, true, false, true, 2, false);
    score.noteTrack.Add(note, nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(960, 7), nullptr);
    EXPECT_EQ(NotesOf(Write(score)), (Texts{"note 960 a 62 tie1 slur1 syl3 lang2 accent breath",
                                            "note 960  62 tie2 slur0 syl3 lang2 accent breath"}));
}

TEST(ScoreEngineWriter, MarksBetweenAndAfterNotesComeWithTheirRests) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(Note(0, 480, "a"), nullptr);
    score.noteTrack.Add(Note(1920, 480, "b"), nullptr);
    // The key change falls in the gap between the notes, 480 to 1920, so the gap is sent as two
    // rests, 480 before the mark and 960 after it.
    score.keyTrack->Add(KeyTrack::MakeEvent(960, 1, -3), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840, 3, 4), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(3840, 8), nullptr);
    // The end is the last mark at 3840, a bar line: one empty 3/4 measure follows.
    EXPECT_EQ(Write(score),
              Join({kDefaultMarks,
                    {"note 480 a 60 tie0 slur0 syl3 lang1", "rest 480", "key 1 -3", "rest 960",
                     "note 480 b 60 tie0 slur0 syl3 lang1", "rest 1440", "beat 3/4", "dynamics 8", "rest 2880"}}));
}

// A 3/4 measure is 2880 clocks. The note ends at 3000, inside the second measure, so 2760 fills up
// to 5760 and one more measure of 2880 follows.
TEST(ScoreEngineWriter, ClosingRestsReachTheNextBarLineThenOneMeasure) {
    Score score(nullptr, nullptr, nullptr);
    score.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr);
    score.noteTrack.Add(Note(0, 3000, "a"), nullptr);
    EXPECT_EQ(Write(score), (Texts{"tempo 120", "beat 3/4", "key 0 0", "dynamics 5",
                                   "note 3000 a 60 tie0 slur0 syl3 lang1", "rest 2760", "rest 2880"}));
}

// The code depends on the hyphen of a lyric and on that of the next note. "ka" has none but is
// followed by one, giving 1; "-ra" has both, giving 0; "-te" ends the word, giving 2; "a" stands
// alone, giving 3. The hyphen itself is not sent.
TEST(ScoreEngineWriter, HyphenLyricsGiveSyllabicCodes) {
    Score score(nullptr, nullptr, nullptr);
    int clock = 0;
    for (const char* lyric : {"ka", "-ra", "-te", "a"}) {
        score.noteTrack.Add(NoteTrack::MakeEvent(clock, 480, lyric, 60, 0, 3, false, false, false, 1, false), nullptr);
        clock += 480;
    }
    EXPECT_EQ(NotesOf(Write(score)),
              (Texts{"note 480 ka 60 tie0 slur0 syl1 lang1", "note 480 ra 60 tie0 slur0 syl0 lang1",
                     "note 480 te 60 tie0 slur0 syl2 lang1", "note 480 a 60 tie0 slur0 syl3 lang1"}));
}

// A note that both ends one slur and starts another gets 0, the same code as a note with no slur
// flag.
TEST(ScoreEngineWriter, SlurFlagsGiveTheirCodes) {
    const struct {
        bool start;
        bool stop;
        int code;
    } cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        auto note = Note(0, 480, "a");
        if (c.start) note.setProperty(ScoreIds::SlurStart, true, nullptr);
        if (c.stop) note.setProperty(ScoreIds::SlurStop, true, nullptr);
        score.noteTrack.Add(note, nullptr);
        EXPECT_EQ(NotesOf(Write(score)), Texts{"note 480 a 60 tie0 slur" + std::to_string(c.code) + " syl3 lang1"});
    }
}

// Covers which phonemes go in brackets after the lyric, and the change of full-width marks to
// half-width.
TEST(ScoreEngineWriter, LyricTextFollowsTheOptions) {
    const juce::String fullWidthAt = juce::String::charToString(0xFF20);
    const struct {
        const char* what;
        juce::String lyric;
        juce::String past;
        bool halfWidth;
        bool lyricOnly;
        std::string sent;
    } cases[] = {
        {"lyric only drops the bracketed part", "ka[k,a]", "", false, true, "ka"},
        {"otherwise the bracketed part goes along", "ka[k,a]", "", false, false, "ka[k,a]"},
        {"a past analysis is sung when the lyric has no phonemes", "ka", "k,a", false, false, "ka[k,a]"},
        {"the lyric's own phonemes win over the past analysis", "ka[g,a]", "k,a", false, false, "ka[g,a]"},
        {"lyric only ignores the past analysis", "ka", "k,a", false, true, "ka"},
        {"half-width marks", "a" + fullWidthAt, "", true, false, "a@"},
        {"full-width marks stay without the option", "a" + fullWidthAt, "", false, false,
         ("a" + fullWidthAt).toStdString()},
    };
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        auto note = Note(0, 480, "");
        note.setProperty(ScoreIds::Lyric, c.lyric, nullptr);
        // Set only when there is text, so the other cases run with the property absent rather than
        // empty.
        if (c.past.isNotEmpty()) note.setProperty(ScoreIds::PastAnalyzedPhoneme, c.past, nullptr);
        score.noteTrack.Add(note, nullptr);
        EXPECT_EQ(NotesOf(Write(score, c.halfWidth, c.lyricOnly)),
                  Texts{"note 480 " + c.sent + " 60 tie0 slur0 syl3 lang1"})
            << c.what;
    }
}

// A note names a symbol by a property set to true, and the symbols tree holds a list under the
// same name. The first entry is the text, put after the lyric and before any bracket: "ka[k,a]"
// with "_b" becomes "ka_b[k,a]". An empty list adds nothing.
TEST(ScoreEngineWriter, SpecialSymbolsAppendTheVoicesTextBeforeThePhonemes) {
    juce::ValueTree symbols("SpecialSymbol");
    symbols.setProperty("SpecialSymbolBreathy", juce::Array<juce::var>{"_b", "ignored"}, nullptr);
    symbols.setProperty("SpecialSymbolWhisper", "_w", nullptr);  // not an array: ignored
    symbols.setProperty("SpecialSymbolSoft", juce::Array<juce::var>{}, nullptr);
    const struct {
        const char* lyric;
        std::vector<const char*> flags;
        std::string sent;
    } cases[] = {
        {"ka", {"SpecialSymbolBreathy"}, "ka_b"},
        {"ka[k,a]", {"SpecialSymbolBreathy"}, "ka_b[k,a]"},
        {"ka", {"SpecialSymbolWhisper"}, "ka"},
        {"ka", {"SpecialSymbolSoft"}, "ka"},
        {"ka", {}, "ka"},
    };
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        auto note = Note(0, 480, c.lyric);
        for (const char* flag : c.flags) note.setProperty(flag, true, nullptr);
        score.noteTrack.Add(note, nullptr);
        EXPECT_EQ(NotesOf(Write(score, false, false, symbols)),
                  Texts{"note 480 " + c.sent + " 60 tie0 slur0 syl3 lang1"})
            << c.lyric;
    }
}

// The answer is false when cutting out the brackets would not give back the bare lyric: text or a
// second group after the first, a stray closing bracket before it, or a symbol text that brings
// its own. "ka[]" passes alone but fails once a past analysis is present.
TEST(ScoreEngineWriter, NotePhonemesEndTheirLyricsOnlyWhenLeavingTheBracketsOutLeavesTheLyricAlone) {
    juce::ValueTree symbols("SpecialSymbol");
    symbols.setProperty("SpecialSymbolBreathy", juce::Array<juce::var>{"_b"}, nullptr);
    // Copied before the bracketed symbol is added. A ValueTree is a shared handle, so plain
    // assignment would pick up the later property too.
    const juce::ValueTree plainSymbols = symbols.createCopy();
    symbols.setProperty("SpecialSymbolOdd", juce::Array<juce::var>{"[x]"}, nullptr);
    const struct {
        const char* lyric;
        const char* past;
        const char* flag;
        bool ends;
    } cases[] = {
        {"ka", "", "", true},
        {"ka[k,a]", "", "", true},
        {"[k,a]", "", "", true},
        {"ka[]", "", "", true},
        {"ka[k,[a]", "", "", true},
        {"ka", "k,a", "", true},
        {"ka[k,a]", "", "SpecialSymbolBreathy", true},
        {"ka[k,a]ku", "", "", false},
        {"ka[k,a][t,e]", "", "", false},
        {"a]b[c]", "", "", false},
        {"ka[]", "k,a", "", false},
        {"ka", "", "SpecialSymbolOdd", false},
    };
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        // This first note passes by itself, so the second one decides the result, and one failing
        // note is enough to make it false for the score.
        score.noteTrack.Add(Note(0, 480, "sa"), nullptr);
        auto note = Note(480, 480, c.lyric);
        if (*c.past != 0) note.setProperty(ScoreIds::PastAnalyzedPhoneme, c.past, nullptr);
        if (*c.flag != 0) note.setProperty(c.flag, true, nullptr);
        score.noteTrack.Add(note, nullptr);
        EXPECT_EQ(score.NotePhonemesEndTheirLyrics(symbols, true), c.ends) << c.lyric << " " << c.past << " " << c.flag;
        if (std::string(c.flag) != "SpecialSymbolOdd")  // no symbol text with a bracket
            EXPECT_EQ(score.NotePhonemesEndTheirLyrics(plainSymbols, true), c.ends) << c.lyric << " " << c.past;
    }
}

// Calls are numbered from 0. Refusing number 5, the note, leaves 6 recorded texts, since the
// refused call is recorded too and nothing follows it. Refusing 4 has no effect because that
// result isn't checked, and 8 lies past the last call.
TEST(ScoreEngineWriter, StopsAtTheFirstRefusedCall) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(Note(960, 960, "a"), nullptr);
    // Calls: 4 marks, rest 960 (unchecked), note, rest 1920, rest 3840.
    const struct {
        int refused;
        bool result;
    } cases[] = {{0, false}, {3, false}, {4, true}, {5, false}, {6, false}, {7, false}, {8, true}};
    for (const auto& c : cases) {
        RecordingEngineScore target;
        target.refuseCallNumber = c.refused;
        EXPECT_EQ(score.WriteToEngineScore(target, {}, false, false), c.result) << c.refused;
        EXPECT_EQ(static_cast<int>(target.texts.size()), c.result ? 8 : c.refused + 1) << c.refused;
    }
}

// Clocks are appended in track order after what the vector already holds, here 5, without sorting.
// The 0 comes from the track's default key.
TEST(ScoreEngineWriter, MarkClocksAreCollectedFromIntegerClocksOnly) {
    KeyTrack track;
    track.Add(KeyTrack::MakeEvent(960, 0, 1), nullptr);
    juce::ValueTree odd(ScoreIds::Key);
    // A clock stored as text is skipped rather than converted. The event is put into the tree
    // directly, without going through Add.
    odd.setProperty(ScoreIds::Clock, "1920", nullptr);
    track.tree.appendChild(odd, nullptr);
    std::vector<int> clocks{5};
    Score::CollectMarkClocks(track, clocks);
    EXPECT_EQ(clocks, (std::vector<int>{5, 0, 960}));
}

TEST(ScoreEngineWriter, WriteMarksAtStepsToTheNextMarkClock) {
    Score score(nullptr, nullptr, nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(960, 0, 2), nullptr);
    // The clocks must be in descending order, because the next one due is taken from the back.
    std::vector<int> clocks{960, 0};
    int clock = 0;
    // The cursors are kept between the two calls, so the second sends just the key at 960 and
    // doesn't repeat the marks at 0.
    Score::MarkCursors cursors;
    RecordingEngineScore target;
    ASSERT_TRUE(score.WriteMarksAt(target, clock, clocks, cursors));
    EXPECT_EQ(clock, 960);
    EXPECT_EQ(clocks, std::vector<int>{960});
    ASSERT_TRUE(score.WriteMarksAt(target, clock, clocks, cursors));
    EXPECT_TRUE(clocks.empty());
    EXPECT_EQ(target.texts, Join({kDefaultMarks, {"key 0 2"}}));
}

}  // namespace cantelo
