/*
 * Drives the score writer with small sequences of events and checks the XML it produces. Most
 * tests pass a lambda of events to a fresh writer and compare a short text description of each
 * measure; exact text, such as escaping or the empty skeleton, is checked on the raw document
 * instead. Lengths are ticks, 960 to a quarter note, so a 4/4 measure, which applies until a beat
 * mark is added, holds 3840. The writer carries state from one event to the next (position in the
 * measure, key, open word), so the order of the calls in each lambda is part of what is tested.
 */
#include "engine/score/MusicXmlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/tests/MusicXmlDescription.h"

using namespace nwsinger2;
using nwsinger2::testing::DescribeMeasures;
using Measures = std::vector<std::string>;

namespace {

// Each call builds its own writer, so no position, key or word carries over from one case to the
// next. The check is an EXPECT because the fatal ASSERT macros can't be used in a function that
// returns a value.
std::string WriteScore(const std::function<void(MusicXmlWriter&)>& events) {
    MusicXmlWriter writer;
    events(writer);
    std::ostringstream document;
    EXPECT_TRUE(writer.WriteDocument(document));
    return document.str();
}

Measures MeasuresOf(const std::function<void(MusicXmlWriter&)>& events) {
    return DescribeMeasures(WriteScore(events));
}

// The step counts semitones up from C, so 0 is C, 2 is D and 6 is the black key between F and G.
// The rest flag has to be cleared, because a ScoreNote starts out as a rest.
ScoreNote Note(int32_t step, int32_t octave, uint64_t duration, const char* lyric = "",
               const ScoreSyllabic& syllabic = ScoreSyllabic::kSingle) {
    ScoreNote note;
    note.rest = false;
    note.pitch = ScorePitch(step, octave);
    note.duration = duration;
    note.lyric = lyric;
    note.syllabic = syllabic;
    return note;
}

// Leaves the rest flag alone and so relies on a new ScoreNote being a rest.
ScoreNote Rest(uint64_t duration, const char* lyric = "") {
    ScoreNote rest;
    rest.duration = duration;
    rest.lyric = lyric;
    return rest;
}

// Binary mode keeps line endings as they are on disk, so the comparison with the golden file is
// byte for byte. A file that can't be opened fails the test with its path and reads as empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A short song with every kind of event.
void WriteShortSong(IScoreWritable& score) {
    score.SetEncoding("utf-8");
    score.AddTempoMark(120);
    score.AddKeyMark(ScoreKey(ScoreMode::kMinor, -3));
    score.AddBeatMark(ScoreBeat(3, 4));
    score.AddDynamicsMark(ScoreDynamics::kMf);
    // This rest and the two notes after it are 960 ticks each and fill the first 3/4 measure of
    // 2880 exactly.
    score.AddNote(Rest(960));
    ScoreNote first = Note(0, 5, 960, "Sun", ScoreSyllabic::kBegin);
    first.slurStart = true;
    first.accent = true;
    score.AddNote(first);
    ScoreNote second = Note(3, 5, 960, "light", ScoreSyllabic::kEnd);
    second.slurStop = true;
    second.staccato = true;
    score.AddNote(second);
    score.StartCrescendo();
    // At 3840 ticks this note is longer than a whole 3/4 measure, so the golden file also covers a
    // cut at a bar line: 2880 ticks in the second measure and 960 in the third.
    ScoreNote held = Note(7, 5, 3840, "glows");
    held.breath = true;
    score.AddNote(held);
    score.StopCrescendo();
    score.AddTempoMark(99.5);
    score.StartDiminuendo();
    score.AddNote(Note(8, 4, 1200, "on"));
    // The ampersand and angle brackets make the song cover the escaping of lyric text as well.
    score.AddNote(Note(7, 4, 1680, "& <on>"));
    score.StopDiminuendo();
    ScoreNote sung = Rest(2880, " br ");
    sung.language = 2;
    score.AddNote(sung);
}

}  // namespace

TEST(MusicXmlWriter, ShortSongMatchesItsGoldenFile) {
    const std::string written = WriteScore([](MusicXmlWriter& writer) { WriteShortSong(writer); });
    const std::string golden = ReadFile(std::string(CANTELO_TEST_DATA_DIR) + "/golden/short-song.musicxml");
    EXPECT_EQ(written, golden);
    // On a mismatch the written document is left in the working directory, so it can be compared
    // with the golden file or, after a wanted change of format, take its place.
    if (written != golden) std::ofstream("short-song.written.musicxml", std::ios::binary) << written;
}

// With no events no measure is opened, so the part element closes itself. The text is compared
// whole, which also pins the line breaks and the order of the header elements.
TEST(MusicXmlWriter, EmptyScoreIsTheSkeletonWithoutMeasures) {
    const std::string document = WriteScore([](MusicXmlWriter&) {});
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\"\n"
              "                                \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
              "<score-partwise version=\"3.1\">\n"
              "<identification>\n<encoding>\n<software>Cantelo</software>\n</encoding>\n</identification>\n"
              "<part-list>\n<score-part id=\"P1\">\n<part-name>MusicXML Part</part-name>\n</score-part>\n"
              "</part-list>\n"
              "<part id=\"P1\" />\n"
              "</score-partwise>\n");
}

// A raw quote in the name would end the encoding attribute early and let the rest of the name
// become markup ahead of the document type. The quote and both angle brackets must come out as
// entities.
TEST(MusicXmlWriter, EncodingIsWrittenEscaped) {
    const std::string document = WriteScore([](MusicXmlWriter& writer) { writer.SetEncoding("x\"?><evil/>"); });
    // Cuts the document at its first line break, which leaves the XML declaration alone.
    EXPECT_EQ(document.substr(0, document.find('\n')),
              "<?xml version=\"1.0\" encoding=\"x&quot;?&gt;&lt;evil/&gt;\"?>");
}

// A note that crosses a bar line becomes one piece per measure. The pieces are joined by ties, the
// lyric text stays on the first piece, and the syllabic runs begin, middle, end, so that the cut
// note still reads as one word.
TEST(MusicXmlWriter, NotesAreCutAtBarLinesIntoTiedPieces) {
    struct Case {
        const char* what;
        std::function<void(MusicXmlWriter&)> events;
        Measures expected;
    };
    const Case cases[] = {
        {"5760 ticks from the third beat",
         [](MusicXmlWriter& w) {
             // Fills half of the 3840 ticks, so the 5760 that follow split into 1920 here and 3840
             // in the next measure.
             w.AddNote(Note(0, 4, 1920, "a"));
             w.AddNote(Note(2, 5, 5760, "long"));
         },
         {"divisions=960 [C4 1920 half lyric=single/a] [D5 1920 tie:start half tied:start lyric=begin/long]",
          "[D5 3840 tie:stop whole tied:stop lyric=end/]"}},
        {"a single note in three pieces, then a single after begin",
         [](MusicXmlWriter& w) {
             // Leaves 1920 ticks, so the note of 7680 is cut into 1920, 3840 and 1920. The middle
             // piece both stops and starts a tie. The last piece ends the word, which is why "lu"
             // after it is still written as a single.
             w.AddNote(Note(0, 4, 1920));
             w.AddNote(Note(0, 4, 7680, "la"));
             w.AddNote(Note(0, 4, 1920, "lu"));
         },
         {"divisions=960 [C4 1920 half lyric=single/] [C4 1920 tie:start half tied:start lyric=begin/la]",
          "[C4 3840 tie:stop tie:start whole tied:stop tied:start lyric=middle/]",
          "[C4 1920 tie:stop half tied:stop lyric=end/] [C4 1920 half lyric=single/lu]"}},
        {"a begun word carries on through a single note",
         [](MusicXmlWriter& w) {
             // The second note comes in as a single, the default, but is written as a middle
             // because the word begun here is still open. After the end on "day" the next single
             // stays a single.
             w.AddNote(Note(0, 4, 960, "sun", ScoreSyllabic::kBegin));
             w.AddNote(Note(0, 4, 960, "ny"));
             w.AddNote(Note(0, 4, 960, "day", ScoreSyllabic::kEnd));
             w.AddNote(Note(0, 4, 960, "yes"));
         },
         {"divisions=960 [C4 960 quarter lyric=begin/sun] [C4 960 quarter lyric=middle/ny] "
          "[C4 960 quarter lyric=end/day] [C4 960 quarter lyric=single/yes]"}},
        {"a tie into the note and one out of it survive the cut",
         [](MusicXmlWriter& w) {
             // Leaves 960 ticks, so the tied note is cut in two halves of 960. The first takes its
             // stop from the note and its start from the cut, the second takes its stop from the
             // cut and its start from the note.
             w.AddNote(Note(0, 4, 2880));
             ScoreNote tied = Note(0, 4, 1920);
             tied.tieStop = true;
             tied.tieStart = true;
             w.AddNote(tied);
         },
         {"divisions=960 [C4 2880 half dot lyric=single/] [C4 960 tie:stop tie:start quarter tied:stop tied:start "
          "lyric=begin/]",
          "[C4 960 tie:stop tie:start quarter tied:stop tied:start lyric=end/]"}},
        {"a slur stays on its first and last pieces",
         [](MusicXmlWriter& w) {
             // Pushes the slurred note across the bar line. Its slur start must appear on the
             // first piece alone, since repeating it on the second would open another slur.
             w.AddNote(Note(0, 4, 1920));
             ScoreNote started = Note(0, 4, 3840);
             started.slurStart = true;
             w.AddNote(started);
         },
         {"divisions=960 [C4 1920 half lyric=single/] [C4 1920 tie:start half tied:start slur:start lyric=begin/]",
          "[C4 1920 tie:stop half tied:stop lyric=end/]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(MeasuresOf(c.events), c.expected) << c.what;
}

// The duration keeps the exact ticks while the written type is the closest fit. A length of 1200
// has no type of its own: a triplet half is 1920 * 2 / 3 = 1280, only 80 away, while a quarter and
// a dotted quarter are each 240 away. A length of 3600 lies 240 from both the double dotted half
// (3360) and the whole (3840), and the shorter is expected. Lengths below a 256th, which is 15
// ticks, still get that type.
TEST(MusicXmlWriter, NoteTypesFitTheLength) {
    struct Case {
        uint64_t ticks;
        const char* expected;
    };
    const Case cases[] = {
        {960, "[C4 960 quarter lyric=single/]"},
        {1200, "[C4 1200 half 3:2 lyric=single/]"},
        {1440, "[C4 1440 quarter dot lyric=single/]"},
        {1680, "[C4 1680 quarter dot dot lyric=single/]"},
        {320, "[C4 320 eighth 3:2 lyric=single/]"},
        {240, "[C4 240 16th lyric=single/]"},
        {15, "[C4 15 256th lyric=single/]"},
        {1, "[C4 1 256th lyric=single/]"},
        {3840, "[C4 3840 whole lyric=single/]"},
        {3600, "[C4 3600 half dot dot lyric=single/]"},
        {7680, "[C4 7680 whole dot dot lyric=single/]"},
    };
    for (const Case& c : cases) {
        const Measures measures = MeasuresOf([&c](MusicXmlWriter& w) {
            // A measure of 8/4 holds 7680 ticks, enough for the longest case, so no note is cut
            // and the type shown is that of the full length.
            w.AddBeatMark(ScoreBeat(8, 4));
            w.AddNote(Note(0, 4, c.ticks));
        });
        ASSERT_EQ(measures.size(), 1u) << c.ticks;
        EXPECT_EQ(measures[0], std::string("divisions=960 time=8/4 ") + c.expected) << c.ticks;
    }
}

// The number in brackets is the alteration in semitones. Step 6 is G flat with two flats in the
// key but F sharp with none, so a key without flats or sharps spells with sharps. White keys keep
// their plain names: step 0 stays C even with five sharps.
TEST(MusicXmlWriter, FlatStepsAreSpeltByTheKey) {
    struct Case {
        int32_t fifths;
        int32_t step;
        const char* expected;
    };
    const Case cases[] = {
        {-2, 6, "G(-1)3"}, {0, 6, "F(1)3"}, {3, 1, "C(1)3"}, {-1, 1, "D(-1)3"}, {-1, 11, "B3"}, {5, 0, "C3"},
    };
    for (const Case& c : cases) {
        const Measures measures = MeasuresOf([&c](MusicXmlWriter& w) {
            w.AddKeyMark(ScoreKey(ScoreMode::kMajor, c.fifths));
            w.AddNote(Note(c.step, 3, 3840));
        });
        const std::string key = "key=" + std::to_string(c.fifths) + "/major";
        EXPECT_EQ(measures.at(0), "divisions=960 " + key + " [" + c.expected + " 3840 whole lyric=single/]")
            << c.fifths << " " << c.step;
    }
}

// Half of the 4/4 measure is used when the signature changes, so half of the new 2880 ticks counts
// as used. The 1440 that follow then end the measure exactly and the last note opens a new one.
// Had the 1920 ticks been carried over as they were, only 960 would remain and the second note
// would be cut.
TEST(MusicXmlWriter, TimeSignatureChangeKeepsTheFractionOfTheMeasure) {
    const Measures measures = MeasuresOf([](MusicXmlWriter& w) {
        w.AddNote(Note(0, 4, 1920));
        w.AddBeatMark(ScoreBeat(3, 4));
        w.AddNote(Note(0, 4, 1440));
        w.AddNote(Note(2, 4, 2880));
    });
    EXPECT_EQ(measures, (Measures{"divisions=960 [C4 1920 half lyric=single/] time=3/4 [C4 1440 quarter dot "
                                  "lyric=single/]",
                                  "[D4 2880 half dot lyric=single/]"}));
}

// A rest that fills the measure is written without a type unless it names one itself, while
// shorter rests get a type from their length. A lyric of nothing but white space is dropped, and
// spaces around other text are trimmed.
TEST(MusicXmlWriter, RestsAndTheirLyrics) {
    const Measures measures = MeasuresOf([](MusicXmlWriter& w) {
        w.AddNote(Rest(3840));
        ScoreNote typed = Rest(3840);
        typed.noteType = "whole";
        w.AddNote(typed);
        w.AddNote(Rest(960, " \t\r\n"));
        ScoreNote spoken = Rest(960, " ah ");
        spoken.language = 1;
        w.AddNote(spoken);
        ScoreNote australian = Rest(960, "g'day");
        // A code with no language tag of its own. The description shows it no differently from a
        // rest without a language, so the raw document is searched below for the empty attribute.
        australian.language = 7;
        w.AddNote(australian);
        w.AddNote(Rest(960, "hm"));
    });
    EXPECT_EQ(measures,
              (Measures{"divisions=960 [rest 3840]", "[rest 3840 whole]",
                        "[rest 960 quarter] [rest 960 quarter lyric=/ah@ja-JP] [rest 960 quarter lyric=/g'day] "
                        "[rest 960 quarter lyric=/hm]"}));
    const std::string document = WriteScore([](MusicXmlWriter& w) {
        ScoreNote australian = Rest(960, "g'day");
        australian.language = 7;
        w.AddNote(australian);
    });
    EXPECT_NE(document.find("<text xml:lang=\"\">g'day</text>"), std::string::npos);
}

// Each tempo is written twice, as a sound alone and as a metronome with a sound. A whole number
// stays bare while 99.5 is padded with zeros. A dynamics mark without an element of its own falls
// back to other-dynamics.
TEST(MusicXmlWriter, MarksAndArticulations) {
    const Measures measures = MeasuresOf([](MusicXmlWriter& w) {
        w.AddTempoMark(120);
        w.AddTempoMark(99.5);
        w.AddDynamicsMark(ScoreDynamics::kP4);
        w.AddDynamicsMark(ScoreDynamics::kN);
        w.StartCrescendo();
        w.StopCrescendo();
        w.StartDiminuendo();
        w.StopDiminuendo();
        ScoreNote marked = Note(0, 4, 3840);
        marked.breath = true;
        marked.accent = true;
        marked.staccato = true;
        w.AddNote(marked);
        // A breath on a note tied onward is left out, as the sound doesn't end there; the note
        // before, which has no tie, keeps its breath mark.
        ScoreNote tiedBreath = Note(0, 4, 1920);
        tiedBreath.breath = true;
        tiedBreath.tieStart = true;
        w.AddNote(tiedBreath);
    });
    EXPECT_EQ(measures, (Measures{"divisions=960 sound=120 metronome=quarter/120+sound=120 sound=99.5000000000000 "
                                  "metronome=quarter/99.5000000000000+sound=99.5000000000000 dynamics=pppp "
                                  "dynamics=other-dynamics wedge=crescendo wedge=stop wedge=diminuendo wedge=stop "
                                  "[C4 3840 whole breath-mark:upbow accent staccato lyric=single/]",
                                  "[C4 1920 tie:start half tied:start lyric=single/]"}));
}

// Not even an empty measure may be opened for such a note.
TEST(MusicXmlWriter, ZeroLengthNotesWriteNothing) {
    EXPECT_EQ(MeasuresOf([](MusicXmlWriter& w) { w.AddNote(Note(0, 4, 0)); }), Measures{});
}

// A 1/8192 measure would be 3840 / 8192 ticks, less than one, so no piece of a note could fit and
// cutting would never get through it. The notes are written whole, both in the same measure.
TEST(MusicXmlWriter, MeasureThatCannotHoldANoteTakesItWhole) {
    const Measures measures = MeasuresOf([](MusicXmlWriter& w) {
        w.AddBeatMark(ScoreBeat(1, 8192));
        w.AddNote(Note(0, 4, 960));
        w.AddNote(Note(0, 4, 960));
    });
    EXPECT_EQ(measures, (Measures{"divisions=960 time=1/8192 [C4 960 quarter lyric=single/] "
                                  "[C4 960 quarter lyric=single/]"}));
}

// Asking for the current measure opens one when there is none and returns the same one until it is
// full. The note of 3840 ticks fills measure 1, so the next request opens measure 2.
TEST(MusicXmlWriter, CurrentMeasureOpensNumberedMeasures) {
    MusicXmlWriter writer;
    XmlData& first = writer.CurrentMeasure();
    EXPECT_EQ(&writer.CurrentMeasure(), &first);
    EXPECT_EQ(first.GetAttribute("number"), "1");
    writer.AddNote(Note(0, 4, 3840));
    EXPECT_EQ(writer.CurrentMeasure().GetAttribute("number"), "2");
}

// A measure of 1/64 is 60 ticks: a long note in such measures once became one
// note element per measure.
TEST(MusicXmlWriter, AScoreOfMoreThanAHundredThousandMeasuresIsRefused) {
    constexpr uint64_t kMeasure = 60;
    constexpr uint64_t kMostMeasures = 100000;
    MusicXmlWriter filled;
    filled.AddBeatMark(ScoreBeat(1, 64));
    // Exactly 100000 measures, or 6000000 ticks, are still accepted. The single tick of the rest
    // below would need one more.
    EXPECT_NO_THROW(filled.AddNote(Note(0, 4, kMeasure * kMostMeasures)));
    EXPECT_THROW(filled.AddNote(Rest(1)), std::length_error);

    MusicXmlWriter stretched;
    stretched.AddBeatMark(ScoreBeat(1, 64));
    // A single note can pass the limit by itself: 2^40 ticks would need about 18 billion measures
    // of 60. The constant is 64 bits wide because shifting a plain int by 40 is undefined.
    EXPECT_THROW(stretched.AddNote(Note(0, 4, uint64_t{1} << 40)), std::length_error);
}
