/*
 * Checks the reader with small MusicXML documents put together from string helpers: notes and
 * attributes go into Measure, measures into Document, and the result through Read and Write into a
 * RecordingSink, whose text events are compared. Malformed XML or divisions make Read return
 * false, while a wrong root passes Read and raises an error in Write. Without a time signature a
 * measure is 3840 ticks long, and without divisions a duration of 1 is a quarter of 960 ticks. The
 * last test goes the other way round, from notes through MusicXmlWriter and back.
 */
#include "engine/score/MusicXmlReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/InputFile.h"
#include "engine/score/MusicXmlWriter.h"
#include "engine/score/tests/RecordingSink.h"

using namespace nwsinger2;
using nwsinger2::testing::Events;
using nwsinger2::testing::RecordingSink;

namespace {

// A partwise document of one part with the given measures.
std::string Document(const std::string& measures, const std::string& declaration = "") {
    // The declaration goes in front of the root because XML allows it nowhere else; left empty,
    // the document has none.
    return declaration + "<score-partwise version=\"3.1\"><part id=\"P1\">" + measures + "</part></score-partwise>";
}

std::string Measure(const std::string& content) {
    return "<measure>" + content + "</measure>";
}

// The extra elements go after the duration, whatever they are, so a chord or cue mark passed in
// more stands later than the format puts it. The duration is in divisions, not in ticks.
std::string PitchNote(const char* step, int octave, int duration, const std::string& more = "") {
    return "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + more + "</note>";
}

std::string RestNote(int duration) {
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration></note>";
}

// Divisions are the units per quarter note in which the durations after it are counted.
std::string Divisions(int divisions) {
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions></attributes>";
}

std::string Time(int beats, int beatType) {
    return "<attributes><time><beats>" + std::to_string(beats) + "</beats><beat-type>" + std::to_string(beatType) +
           "</beat-type></time></attributes>";
}

// The number is a string so that tests can pass values that are not valid numbers; an empty one
// leaves the attribute out.
std::string Wedge(const std::string& type, const std::string& number) {
    const std::string attribute = number.empty() ? "" : " number=\"" + number + "\"";
    return "<direction><direction-type><wedge type=\"" + type + "\"" + attribute + "/></direction-type></direction>";
}

// Works after a refused Read as well, where the list then holds just the encoding event.
Events EventsOf(MusicXmlReader& reader) {
    RecordingSink sink;
    reader.Write(sink);
    return sink.events;
}

// For documents that must parse. A refusal is recorded as a failure, but the events are still
// returned, so callers that index the list must allow for a short one.
Events ReadEvents(const std::string& document) {
    MusicXmlReader reader;
    ConverterFromStringToInputStream stream(document);
    EXPECT_TRUE(reader.Read(stream)) << document;
    return EventsOf(reader);
}

// The events without the leading encoding.
Events ReadMeasureEvents(const std::string& measures) {
    Events events = ReadEvents(Document(measures));
    // ASSERT macros return without a value and cannot be used in a function that returns one, so
    // the check for an empty list is repeated before the erase.
    EXPECT_FALSE(events.empty());
    if (!events.empty()) events.erase(events.begin());
    return events;
}

}  // namespace

// The length of a measure comes from the time signature, and the notes are made to fill it. In 3/4
// that is 2880 ticks: 960 + 1440 leaves 480 free, which the last note takes up to become 1920. In
// 4/4, 1920 + 2880 is 960 too long, so the last note is cut to 1920.
TEST(MusicXmlReader, MeasuresAreFittedToTheirLength) {
    struct Case {
        const char* what;
        std::string measures;
        Events expected;
    };
    // With 960 divisions to the quarter, the durations in the cases equal their lengths in ticks.
    const std::string d960 = Divisions(960);
    const Case cases[] = {
        {"an empty measure is a whole rest", Measure(""), {"rest 3840"}},
        {"a full 3/4 measure is unchanged",
         Measure(d960 + Time(3, 4) + PitchNote("C", 4, 960) + PitchNote("D", 4, 1920)),
         {"beat 3/4", "note C4 960 ", "note D4 1920 "}},
        {"a short 3/4 measure lengthens its last note",
         Measure(d960 + Time(3, 4) + PitchNote("C", 4, 960) + PitchNote("D", 4, 1440)),
         {"beat 3/4", "note C4 960 ", "note D4 1920 "}},
        {"a note past the bar line is dropped",
         Measure(d960 + PitchNote("C", 4, 1920) + PitchNote("D", 4, 1920) + PitchNote("E", 4, 960)),
         {"note C4 1920 ", "note D4 1920 "}},
        {"a note over the bar line is cut",
         Measure(d960 + PitchNote("C", 4, 1920) + PitchNote("D", 4, 2880)),
         {"note C4 1920 ", "note D4 1920 "}},
        {"a grace note alone takes no time: the measure is a rest",
         Measure(d960 + "<note><grace/><pitch><step>C</step><octave>5</octave></pitch></note>"),
         {"rest 3840"}},
        {"a grace note before a note is dropped",
         Measure(d960 + "<note><grace/><pitch><step>C</step><octave>5</octave></pitch></note>" +
                 PitchNote("D", 5, 3840)),
         {"note D5 3840 "}},
        {"a multiple rest covers the following empty measures",
         Measure(d960 + "<attributes><measure-style><multiple-rest>3</multiple-rest></measure-style></attributes>" +
                 RestNote(3840)) +
             Measure("") + Measure("") + Measure(""),
         {"rest 3840", "rest 3840", "rest 3840", "rest 3840"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadMeasureEvents(c.measures), c.expected) << c.what;
}

// Ticks are duration * 960 / divisions: 240 of 480 gives 480, 1 of 3 gives 320, and 7 of 10080 is
// less than one tick.
TEST(MusicXmlReader, DurationsAreConvertedFromDivisions) {
    struct Case {
        int divisions;
        int duration;
        const char* expected;
    };
    const Case cases[] = {
        {480, 240, "note C4 480 "}, {3, 1, "note C4 320 "},   {960, 960, "note C4 960 "},
        {1, 3, "note C4 2880 "},    {10080, 7, "note C4 0 "},
    };
    for (const Case& c : cases) {
        // The rest of length 0 ends the measure, so the filling up does not stretch the note under
        // test. The second measure makes sure that a second event follows.
        const Events events =
            ReadMeasureEvents(Measure(Divisions(c.divisions) + PitchNote("C", 4, c.duration) + RestNote(0)) +
                              Measure(Divisions(960) + PitchNote("C", 4, 3840)));
        ASSERT_GE(events.size(), 2u);
        // This expected text is a marker for the dropped note, not an event that is sent: the
        // measure is left without a note and becomes a whole rest.
        if (std::string(c.expected) == "note C4 0 ") {
            EXPECT_EQ(events[0], "rest 3840") << "a note shorter than a tick is dropped";
        } else {
            EXPECT_EQ(events[0], c.expected) << c.divisions << " " << c.duration;
        }
    }
}

// Zero, negative, empty and non-numeric divisions are refused by Read itself, before anything can
// be written.
TEST(MusicXmlReader, DivisionsOfZeroOrLessAreMalformed) {
    for (const char* divisions : {"0", "-480", "", "many"}) {
        MusicXmlReader reader;
        ConverterFromStringToInputStream stream(Document(Measure("<attributes><divisions>" + std::string(divisions) +
                                                                 "</divisions></attributes>" + PitchNote("C", 4, 1)),
                                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_FALSE(reader.Read(stream)) << divisions;
        // The document declares UTF-8, yet the encoding comes out empty: a refused Read leaves
        // nothing of the document behind.
        EXPECT_EQ(EventsOf(reader), Events{"encoding "}) << "nothing reaches the score";
    }
}

// Metronome rates are converted to quarters per minute: 60 halves and 240 eighths are both 120, so
// neither sends an event. A rate of 0 or an empty one is ignored, and an unknown unit counts as a
// quarter, which gives the 45. A sound element is found directly in the measure, in a direction
// and in attributes.
TEST(MusicXmlReader, TempoMarksAreSentOnlyWhenTheTempoChanges) {
    auto Metronome = [](const char* unit, const char* rate) {
        return std::string("<direction><direction-type><metronome><beat-unit>") + unit + "</beat-unit><per-minute>" +
               rate + "</per-minute></metronome></direction-type></direction>";
    };
    const Events events = ReadMeasureEvents(
        Measure("<sound tempo=\"120\"/>" + Metronome("quarter", "120") + Metronome("half", "60") +
                Metronome("Eighth", "240") + RestNote(1)) +
        Measure("<direction><sound tempo=\"90.5\"/></direction>" + Metronome("whole", "0") + Metronome("16th", "") +
                "<attributes><sound tempo=\"90.5\"/></attributes>" + Metronome("unknown", "45") + RestNote(1)));
    EXPECT_EQ(events, (Events{"tempo 120", "rest 3840", "tempo 90.5", "tempo 45", "rest 3840"}));
}

// The score has one wedge at a time, so a new one suspends the one that is running. Diminuendo 2
// first ends crescendo 1; when 2 stops, crescendo 1 starts again, and its own stop then ends it
// for good.
TEST(MusicXmlReader, OverlappingWedgesShareTheScoresOneWedge) {
    const Events events = ReadMeasureEvents(Measure(Wedge("crescendo", "1") + Wedge("diminuendo", "2") +
                                                    Wedge("stop", "2") + Wedge("stop", "1") + RestNote(1)));
    EXPECT_EQ(events, (Events{"crescendo start", "crescendo stop", "diminuendo start", "diminuendo stop",
                              "crescendo start", "crescendo stop", "rest 3840"}));
}

// With three wedges, 1 and 2 are both suspended when 3 stops. Diminuendo 2 starts again before
// crescendo 1, and both have started before the stop of either is sent.
TEST(MusicXmlReader, SuspendedWedgesResumeLastNumberFirst) {
    const Events events =
        ReadMeasureEvents(Measure(Wedge("crescendo", "1") + Wedge("diminuendo", "2") + Wedge("crescendo", "3") +
                                  Wedge("stop", "3") + Wedge("stop", "2") + Wedge("stop", "1") + RestNote(1)));
    EXPECT_EQ(events, (Events{"crescendo start", "crescendo stop", "diminuendo start", "diminuendo stop",
                              "crescendo start", "crescendo stop", "diminuendo start", "crescendo start",
                              "diminuendo stop", "crescendo stop", "rest 3840"}));
}

// Just the wedge with number 16 gets through, its type and its stop being read in any case. The
// long number is the largest unsigned 64-bit value, which -1 also becomes when converted to
// unsigned. An empty type and "continue" start nothing, and the stop without a number does not end
// wedge 16.
TEST(MusicXmlReader, WedgesOutsideOneToSixteenAreIgnored) {
    const Events events = ReadMeasureEvents(
        Measure(Wedge("crescendo", "0") + Wedge("crescendo", "17") + Wedge("crescendo", "18446744073709551615") +
                Wedge("crescendo", "-1") + Wedge("crescendo", "x") + Wedge("DIMINUENDO", "16") + Wedge("", "1") +
                Wedge("continue", "2") + Wedge("stop", "") + Wedge("Stop", "16") + RestNote(1)));
    EXPECT_EQ(events, (Events{"diminuendo start", "diminuendo stop", "rest 3840"}));
}

// The texts of both lyric lines are joined to "lalu", and the second line, having no syllabic,
// does not close the word. While the word is open, a note without lyric, a rest and a note with an
// unknown syllabic are all marked middle. In the last note the syllabic after the elision counts,
// so "single" followed by "end" closes the word. The unknown language xx sets no lang mark.
TEST(MusicXmlReader, LyricLinesAreJoinedAndWordsCarryOn) {
    const std::string lyrics =
        "<lyric number=\"1\"><syllabic>begin</syllabic><text>la</text></lyric>"
        "<lyric number=\"2\"><text>lu</text><extend/></lyric>";
    const std::string elision =
        "<lyric><syllabic>single</syllabic><text>o</text><elision/>"
        "<syllabic>end</syllabic><text xml:lang=\"ko-KR\">er</text></lyric>";
    const Events events = ReadMeasureEvents(
        Measure(PitchNote("C", 4, 1, lyrics) + PitchNote("D", 4, 1) + RestNote(1) +
                PitchNote("E", 4, 1, "<lyric><syllabic>odd</syllabic><text xml:lang=\"xx\">x</text></lyric>")) +
        Measure(PitchNote("F", 4, 4, elision)));
    EXPECT_EQ(events, (Events{"note C4 960 lalu | begin", "note D4 960  | middle", "rest 960 | middle",
                              "note E4 960 x | middle", "note F4 3840 oer | end lang=5"}));
}

// H is no step name, so that note becomes a rest of its length. An alteration may leave the
// octave: B3 raised by 2 is Db4. The second pitched note has no breath-mark; its breath comes with
// the up-bow. A slur directly in the note counts like one in notations, and a tied element of type
// continue starts no tie. A pitch without usable step, alter and octave is C4.
TEST(MusicXmlReader, PitchesTiesSlursAndArticulations) {
    const Events events = ReadMeasureEvents(
        Measure(PitchNote("H", 4, 1) +
                "<note><pitch><step>b</step><alter>-1</alter><octave>3</octave></pitch><duration>1</duration>"
                "<tie type=\"start\"/><notations><tied type=\"start\"/><slur type=\"start\" number=\"2\"/>"
                "<articulations><accent/><staccato/><breath-mark/></articulations></notations></note>" +
                "<note><pitch><step>B</step><alter>2</alter><octave>3</octave></pitch><duration>1</duration>"
                "<tie type=\"stop\"/><slur type=\"STOP\"/><notations><technical><up-bow/></technical>"
                "<tied type=\"continue\"/></notations></note>" +
                "<note><pitch><alter></alter><octave></octave></pitch><duration>1</duration></note>"));
    EXPECT_EQ(events, (Events{"rest 960", "note Bb3 960  | tie-start slur-start breath accent staccato",
                              "note Db4 960  | tie-stop slur-stop breath", "note C4 960 "}));
}

// A key element changes what it names and keeps the rest: the second one has no fifths, so -2
// stays and the mode becomes minor. The unknown mode and the cancel element change nothing and
// send no event.
TEST(MusicXmlReader, KeysKeepWhatAKeyElementLeavesOut) {
    const Events events =
        ReadMeasureEvents(Measure("<attributes><key><fifths>-2</fifths></key><key><mode>minor</mode></key>"
                                  "<key><mode>weird</mode></key><key><cancel>1</cancel></key></attributes>" +
                                  RestNote(1)));
    EXPECT_EQ(events, (Events{"key major -2", "key minor -2", "rest 3840"}));
}

// The children of a dynamics element are read one after the other, not just the first, and the
// mark comes from the element's name: ppp gives p3. The four elements here end in three events.
TEST(MusicXmlReader, DynamicsByElementName) {
    const Events events = ReadMeasureEvents(
        Measure("<direction><direction-type><dynamics><ppp/><sfz/><FF/><other-dynamics>sfp</other-dynamics></dynamics>"
                "</direction-type></direction>" +
                RestNote(1)));
    EXPECT_EQ(events, (Events{"dynamics p3", "dynamics f2", "dynamics n", "rest 3840"}));
}

// Covers the root, the part, the measure and the parts of a note, since a name compared with its
// case at one level would lose everything below it.
TEST(MusicXmlReader, ElementNamesAreReadInAnyCase) {
    const Events events = ReadEvents(
        "<Score-Partwise><PART><Measure><NOTE><Pitch><STEP>e</STEP><Octave>4</Octave></Pitch>"
        "<Duration>4</Duration></NOTE></Measure></PART></Score-Partwise>");
    EXPECT_EQ(events, (Events{"encoding utf-8", "note E4 3840 "}));
}

// The 3/4 signature of the second part must not reach the first, whose measure stays at 3840
// ticks.
TEST(MusicXmlReader, OnlyTheFirstPartIsRead) {
    const std::string document = "<score-partwise><part-list/><part id=\"P1\">" + Measure(PitchNote("C", 4, 1)) +
                                 "</part><part id=\"P2\">" + Measure(Time(3, 4) + PitchNote("G", 2, 1)) +
                                 "</part></score-partwise>";
    EXPECT_EQ(ReadEvents(document), (Events{"encoding utf-8", "note C4 3840 "}));
}

// Positions in these measures count eighths (divisions 2): a quarter is 2.
TEST(MusicXmlReader, OnlyTheFirstVoiceIsReadWhereItIsWritten) {
    struct Case {
        const char* what;
        std::string measure;
        Events expected;
    };
    const std::string d2 = Divisions(2);
    // Builds a note in octave 4 that names its voice; marks such as chord or cue go behind the
    // voice.
    const auto voiced = [](const char* step, int duration, const char* voice, const std::string& more = "") {
        return PitchNote(step, 4, duration, "<voice>" + std::string(voice) + "</voice>" + more);
    };
    // Builds a backup or forward element, the kind serving as both start and end tag. A null voice
    // leaves the voice element out.
    const auto move = [](const char* kind, int duration, const char* voice) {
        const std::string voiceElement = voice == nullptr ? "" : "<voice>" + std::string(voice) + "</voice>";
        return "<" + std::string(kind) + "><duration>" + std::to_string(duration) + "</duration>" + voiceElement +
               "</" + kind + ">";
    };
    // One eighth is 480 ticks. In the third case C covers 0 to 2, the first backup returns to 0
    // for the other voice, which runs to 4, and the second returns to 2, where D fills 2 to 8: 6 *
    // 480 = 2880. Where D starts at 2 inside a C that lasts until 4, it keeps 4 to 8, which is
    // 1920. A backup of 100 stops at the start of the measure, so the positions after it are as in
    // the third case.
    const Case cases[] = {
        {"a chord gives its first note",
         Measure(d2 + voiced("C", 4, "1") + voiced("E", 4, "1", "<chord/>") + voiced("G", 4, "1", "<chord/>") +
                 voiced("D", 4, "1")),
         {"note C4 1920 ", "note D4 1920 "}},
        {"a second voice after a backup is left out",
         Measure(d2 + voiced("C", 4, "1") + voiced("D", 4, "1") + move("backup", 8, nullptr) + voiced("E", 8, "2")),
         {"note C4 1920 ", "note D4 1920 "}},
        {"the first voice goes on where a backup left it",
         Measure(d2 + voiced("C", 2, "1") + move("backup", 2, nullptr) + voiced("E", 4, "2") +
                 move("backup", 2, nullptr) + voiced("D", 6, "1")),
         {"note C4 960 ", "note D4 2880 "}},
        {"a forward in the first voice is a rest",
         Measure(d2 + move("forward", 2, "1") + voiced("C", 2, "1") + move("forward", 4, nullptr)),
         {"rest 960", "note C4 960 ", "rest 1920"}},
        {"a forward in another voice leaves a gap, filled with a rest",
         Measure(d2 + voiced("C", 2, "1") + move("forward", 2, "2") + voiced("D", 4, "1")),
         {"note C4 960 ", "rest 960", "note D4 1920 "}},
        {"notes without a voice are one voice",
         Measure(d2 + PitchNote("C", 4, 4) + PitchNote("D", 4, 4)),
         {"note C4 1920 ", "note D4 1920 "}},
        {"the part's first note chooses the voice",
         Measure(d2 + voiced("C", 8, "2") + move("backup", 8, nullptr) + voiced("D", 8, "1")),
         {"note C4 3840 "}},
        {"a first-voice note that starts inside the one before keeps only its end",
         Measure(d2 + voiced("C", 4, "1") + move("backup", 2, nullptr) + voiced("D", 6, "1")),
         {"note C4 1920 ", "note D4 1920 "}},
        {"a cue note is not sung",
         Measure(d2 + voiced("C", 4, "1", "<cue/>") + voiced("D", 4, "1")),
         {"rest 1920", "note D4 1920 "}},
        {"a grace note takes no time",
         Measure(d2 + voiced("C", 4, "1") +
                 "<note><grace/><pitch><step>E</step><octave>4</octave></pitch><voice>1</voice></note>" +
                 voiced("D", 4, "1")),
         {"note C4 1920 ", "note D4 1920 "}},
        {"a backup past the bar line stops there",
         Measure(d2 + voiced("C", 2, "1") + move("backup", 100, nullptr) + voiced("E", 8, "2") +
                 move("backup", 6, nullptr) + voiced("D", 6, "1")),
         {"note C4 960 ", "note D4 2880 "}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadMeasureEvents(c.measure), c.expected) << c.what;
}

// The second voice opens a word with "begin" between the two notes of the first. If it counted, D4
// would be marked middle, as notes inside an open word are.
TEST(MusicXmlReader, OtherVoicesDoNotCarryTheirWordsOrSlursIntoTheLine) {
    const Events events = ReadMeasureEvents(
        Measure(Divisions(1) +
                PitchNote("C", 4, 2, "<voice>1</voice><lyric><syllabic>single</syllabic><text>la</text></lyric>") +
                "<backup><duration>2</duration></backup>" +
                PitchNote("E", 4, 2, "<voice>2</voice><lyric><syllabic>begin</syllabic><text>ah</text></lyric>") +
                PitchNote("D", 4, 2, "<voice>1</voice><lyric><text>lu</text></lyric>")));
    EXPECT_EQ(events, (Events{"note C4 1920 la", "note D4 1920 lu"}));
}

// The declared name is passed on in lower case, and a missing encoding or declaration means utf-8.
// The part has no measures, so the encoding is the first event.
TEST(MusicXmlReader, EncodingOfTheLyricTexts) {
    struct Case {
        std::string declaration;
        const char* expected;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "encoding utf-8"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "encoding shift_jis"},
        {"<?xml version=\"1.0\"?>", "encoding utf-8"},
        {"", "encoding utf-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadEvents(Document("", c.declaration)).at(0), c.expected) << c.declaration;
    }
}

// The utf-8 default is set by reading; a reader that has read nothing has an empty encoding.
TEST(MusicXmlReader, WriteBeforeReadSendsOnlyTheEncoding) {
    MusicXmlReader reader;
    EXPECT_EQ(EventsOf(reader), Events{"encoding "});
}

// Covers an unclosed element, an end tag that does not match, an empty input, a long run of
// opening brackets and a long text cut off by the end of the input.
TEST(MusicXmlReader, MalformedXmlIsRefusedAndLeavesNothing) {
    for (const std::string& document :
         {std::string("<score-partwise><part>"), std::string("<a></b>"), std::string(""),
          std::string(2000, '<').append("x>"), std::string("<x>").append(std::string(5000, 'a'))}) {
        MusicXmlReader reader;
        ConverterFromStringToInputStream good(Document(Measure(PitchNote("C", 4, 1))));
        // A good document is read first, so that the check below also shows that a failed Read
        // throws away the notes of the one before.
        ASSERT_TRUE(reader.Read(good));
        ConverterFromStringToInputStream bad(document);
        EXPECT_FALSE(reader.Read(bad));
        EXPECT_EQ(EventsOf(reader), Events{"encoding "});
    }
}

// Read has to return false for 5000 open levels, not run out of stack on them.
TEST(MusicXmlReader, DeepNestingIsMalformed) {
    std::string document;
    for (int i = 0; i < 5000; ++i) document += "<measure>";
    MusicXmlReader reader;
    ConverterFromStringToInputStream stream(document);
    EXPECT_FALSE(reader.Read(stream));
}

// A document with another root is well-formed XML, so Read accepts it; the root's name is checked
// when the score is written, and the error arrives as a std::runtime_error.
TEST(MusicXmlReader, ScoreErrorsComeFromWrite) {
    {
        MusicXmlReader reader;
        ConverterFromStringToInputStream stream("<score-timewise><part/></score-timewise>");
        ASSERT_TRUE(reader.Read(stream));
        RecordingSink sink;
        try {
            reader.Write(sink);
            // Reached when Write does not throw; without it the test would pass in that case.
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "First tag of XML file is not equal to <score_partwise>");
        }
    }
}

// A measure lasts beats * 3840 / beat type: 5/8 gives 2400 and 99/64 gives 5940. Two signatures
// are added over a common beat type: 5/8 and 3/4, which is 6/8, make 11/8 or 5280 ticks. A
// signature outside the limits, up to 99 beats and a beat type up to 64, or with a term that is no
// number is skipped as a whole: no beat event is sent and the measure keeps its 3840 ticks.
TEST(MusicXmlReader, TimeSignaturesAreReadAsWrittenOrSkipped) {
    struct Case {
        const char* what;
        std::string time;
        Events expected;
    };
    const auto time = [](const std::string& content) {
        return "<attributes><time>" + content + "</time></attributes>";
    };
    const Case cases[] = {
        {"beats written as a sum", time("<beats>3+2</beats><beat-type>8</beat-type>"), {"beat 5/8", "rest 2400"}},
        {"a sum of three", time("<beats>2+2+3</beats><beat-type>8</beat-type>"), {"beat 7/8", "rest 3360"}},
        {"two signatures in one measure add up",
         time("<beats>3+2</beats><beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type>"),
         {"beat 11/8", "rest 5280"}},
        {"the largest signature", time("<beats>99</beats><beat-type>64</beat-type>"), {"beat 99/64", "rest 5940"}},
        {"the longest measure", time("<beats>99</beats><beat-type>1</beat-type>"), {"beat 99/1", "rest 380160"}},
        {"beats alone keep the beat type", time("<beats>2</beats>"), {"beat 2/4", "rest 1920"}},
        {"no beats", time("<beats>0</beats><beat-type>4</beat-type>"), {"rest 3840"}},
        {"a beat type of 0", time("<beats>4</beats><beat-type>0</beat-type>"), {"rest 3840"}},
        {"100 beats", time("<beats>100</beats><beat-type>4</beat-type>"), {"rest 3840"}},
        {"a sum above 99", time("<beats>50+50</beats><beat-type>4</beat-type>"), {"rest 3840"}},
        {"a beat type of 3", time("<beats>4</beats><beat-type>3</beat-type>"), {"rest 3840"}},
        {"a beat type of 128", time("<beats>4</beats><beat-type>128</beat-type>"), {"rest 3840"}},
        {"a term that is not a number", time("<beats>3+x</beats><beat-type>8</beat-type>"), {"rest 3840"}},
        {"an empty term", time("<beats>3+</beats><beat-type>8</beat-type>"), {"rest 3840"}},
        {"a beat type without its beats",
         time("<beats>3</beats><beat-type>8</beat-type><beat-type>4</beat-type>"),
         {"rest 3840"}},
        {"no measure", time("<senza-misura/>"), {"rest 3840"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadMeasureEvents(Measure(c.time)), c.expected) << c.what;

    // The 3/3 in the second measure is skipped, so that measure lasts 2880 ticks like the first
    // and no second beat event is sent; 7/4 then gives 7 * 960 = 6720.
    const Events kept = ReadMeasureEvents(Measure(Time(3, 4)) + Measure(Time(3, 3)) + Measure(Time(7, 4)));
    EXPECT_EQ(kept, (Events{"beat 3/4", "rest 2880", "rest 2880", "beat 7/4", "rest 6720"}))
        << "a skipped signature keeps the one before";
}

// Writes notes of uneven lengths with MusicXmlWriter, reads the document back and compares the
// lengths. The pieces add up to 26880 ticks, exactly seven measures of 3840, so the reader has no
// short last measure to fill, which would change the last length.
TEST(MusicXmlReader, WrittenScoresComeBackWithTheirTickLengths) {
    // One note or rest to write: the step within octave 4, the length in ticks, and whether it is
    // silent.
    struct Piece {
        int32_t step;
        uint64_t ticks;
        bool rest;
    };
    // Notes cross bar lines; rests stay inside their measures.
    const Piece pieces[] = {
        {0, 960, false},  {2, 1200, false},  {4, 1440, false}, {5, 5760, false}, {7, 15, false},
        {9, 345, true},   {11, 1680, false}, {1, 3600, false}, {3, 7000, false}, {6, 1, false},
        {8, 3839, false}, {10, 960, true},   {0, 80, true},
    };
    MusicXmlWriter writer;
    std::vector<uint64_t> written;
    for (const Piece& piece : pieces) {
        ScoreNote note;
        note.rest = piece.rest;
        note.pitch = ScorePitch(piece.step, 4);
        note.duration = piece.ticks;
        note.lyric = "la";
        writer.AddNote(note);
        written.push_back(piece.ticks);
    }
    std::ostringstream document;
    ASSERT_TRUE(writer.WriteDocument(document));

    MusicXmlReader reader;
    ConverterFromStringToInputStream stream(document.str());
    ASSERT_TRUE(reader.Read(stream));
    RecordingSink sink;
    reader.Write(sink);

    // Pieces cut at bar lines come back as tied notes; joined, they give the
    // lengths that were written.
    std::vector<uint64_t> read;
    // Tells whether the note before started a tie, so that the next one belongs to the same piece.
    // It starts out false, so the first note opens an entry before anything is added to one.
    bool continues = false;
    for (const ScoreNote& note : sink.notes) {
        if (continues) {
            // The piece of 5760 ticks starts at 3600, 240 before a bar line, and comes back as
            // 240, 3840 and 1680, which are added up again here.
            read.back() += note.duration;
        } else {
            read.push_back(note.duration);
        }
        // A rest starts no tie, so one cut at a bar line would count as two entries; this is why
        // the rests above stay inside their measures.
        continues = note.tieStart;
    }
    // Compares the number of pieces and their lengths; pitches and lyrics are not looked at here.
    EXPECT_EQ(read, written);
}
