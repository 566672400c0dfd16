/*
 * Checks the public score class by its return codes and by what it hands on when copied out. Most
 * tests fill a score through the public calls or from MusicXML, replay it into a recording score
 * and compare the recorded lines, one for each call. Some go through the inner score instead, to
 * store or read what the public calls can't express. The last part covers replacing a span of
 * events, which must give the same score as building the edited list from the start.
 */
#include "engine/api/NWScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/tests/RecordingNWScore.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreMode.h"
#include "engine/score/SingerScore.h"
#include "engine/score/TemporalScore.h"

using namespace nwsinger2;
using nwsinger2::testing::RecordingNWScore;
using nwsinger2::testing::ScratchFolder;

namespace {

using Calls = std::vector<std::string>;

// Reading a score this way leaves it as it was, so tests may call it before and after a step and
// compare. The recorded lines hold the arguments in call order; for a note these are duration,
// lyric, note number, accent, staccato, tie, slur, syllabic, breath and language.
Calls CopyOut(NWScore& score) {
    RecordingNWScore target;
    EXPECT_EQ(score.CopyTo(target), 0);
    return target.calls;
}

// With divisions of 1, a duration counts quarter notes, and a quarter is 960 in the score: a
// duration of 4 comes out as 3840 and fills the 4/4 measure.
std::string Xml(const std::string& notes) {
    return "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"><measure number=\"1\">"
           "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
           notes + "</measure></part></score-partwise>";
}

// The lyric goes into the markup as it stands, so the caller must escape it. Octave 4 here gives
// note number 48 for a C, not 60.
std::string XmlNote(const char* step, int duration, const char* lyric) {
    return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>" +
           std::to_string(duration) + "</duration><lyric><text>" + lyric + "</text></lyric></note>";
}

const char* const kZeroDivisions =
    "<score-partwise><part id=\"P1\"><measure><attributes><divisions>0</divisions></attributes></measure></part>"
    "</score-partwise>";

// The first measure is sound and holds a note, so the zero comes up only after part of the
// document has been read.
const char* const kZeroBeatTypeInMeasureTwo =
    "<score-partwise><part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes>"
    "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note></measure>"
    "<measure><attributes><time><beats>4</beats><beat-type>0</beat-type></time></attributes></measure>"
    "</part></score-partwise>";

int Load(NWScore& score, const std::string& text) {
    return score.LoadMusicXml(text.data(), text.size());
}

}  // namespace

// Each row gets a score of its own, so a refused call must leave it empty. The rows sit on both
// sides of the limits: 99 beats pass and 100 do not, beat types 1 and 64 pass while 0, 3 and 128
// do not, and dynamics end at 10. An unknown language is no refusal, though: 9 is stored as 0.
TEST(NWScore, EachCallReturnsItsCodeAndARefusedCallAddsNothing) {
    const struct {
        const char* what;
        std::function<int(NWScore&)> call;
        int expected;
        const char* stored;  // the call as it copies out; null when refused
    } cases[] = {
        {"major key", [](NWScore& s) { return s.AddKeyMark(0, 2); }, 0, "key 0 2"},
        {"minor key", [](NWScore& s) { return s.AddKeyMark(1, -3); }, 0, "key 1 -3"},
        {"mode 2", [](NWScore& s) { return s.AddKeyMark(2, 0); }, 5, nullptr},
        {"beat 3/4", [](NWScore& s) { return s.AddBeatMark(3, 4); }, 0, "beat 3 4"},
        {"no beats", [](NWScore& s) { return s.AddBeatMark(0, 4); }, 5, nullptr},
        {"beat type 0", [](NWScore& s) { return s.AddBeatMark(4, 0); }, 5, nullptr},
        {"beat 99/64", [](NWScore& s) { return s.AddBeatMark(99, 64); }, 0, "beat 99 64"},
        {"beat 1/1", [](NWScore& s) { return s.AddBeatMark(1, 1); }, 0, "beat 1 1"},
        {"100 beats", [](NWScore& s) { return s.AddBeatMark(100, 4); }, 5, nullptr},
        {"beat type 3", [](NWScore& s) { return s.AddBeatMark(4, 3); }, 5, nullptr},
        {"beat type 128", [](NWScore& s) { return s.AddBeatMark(4, 128); }, 5, nullptr},
        {"tempo 120", [](NWScore& s) { return s.AddTempoMark(120.0); }, 0, "tempo 120"},
        {"tempo 0", [](NWScore& s) { return s.AddTempoMark(0.0); }, 5, nullptr},
        {"negative tempo", [](NWScore& s) { return s.AddTempoMark(-60.0); }, 5, nullptr},
        {"tempo NaN", [](NWScore& s) { return s.AddTempoMark(std::nan("")); }, 5, nullptr},
        {"dynamics ffff", [](NWScore& s) { return s.AddDynamicsMark(10); }, 0, "dynamics 10"},
        {"dynamics 11", [](NWScore& s) { return s.AddDynamicsMark(11); }, 5, nullptr},
        {"diminuendo stop", [](NWScore& s) { return s.AddWedgeMark(3); }, 0, "wedge 3"},
        {"wedge 4", [](NWScore& s) { return s.AddWedgeMark(4); }, 5, nullptr},
        {"note", [](NWScore& s) { return s.AddNote(960, "la", 60, false, false, 0, 0, 3, false, 1); }, 0,
         "note 960 la 60 0 0 0 0 3 0 1"},
        {"note 61 is Db in octave 5", [](NWScore& s) { return s.AddNote(480, "a", 61, true, true, 1, 1, 1, true, 5); },
         0, "note 480 a 61 1 1 1 1 1 1 5"},
        {"language 9 is kept as none", [](NWScore& s) { return s.AddNote(1, "a", 60, 0, 0, 2, 2, 0, 0, 9); }, 0,
         "note 1 a 60 0 0 2 2 0 0 0"},
        {"zero duration", [](NWScore& s) { return s.AddNote(0, "a", 60, 0, 0, 0, 0, 3, 0, 1); }, 5, nullptr},
        {"tie 3", [](NWScore& s) { return s.AddNote(960, "a", 60, 0, 0, 3, 0, 3, 0, 1); }, 5, nullptr},
        {"slur 3", [](NWScore& s) { return s.AddNote(960, "a", 60, 0, 0, 0, 3, 3, 0, 1); }, 5, nullptr},
        {"syllabic 4", [](NWScore& s) { return s.AddNote(960, "a", 60, 0, 0, 0, 0, 4, 0, 1); }, 5, nullptr},
        {"note number past any octave", [](NWScore& s) { return s.AddNote(9, "a", UINT64_MAX, 0, 0, 0, 0, 3, 0, 1); },
         5, nullptr},
        {"rest", [](NWScore& s) { return s.AddRest(3840); }, 0, "rest 3840"},
        {"zero rest", [](NWScore& s) { return s.AddRest(0); }, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NWScore score;
        EXPECT_EQ(c.call(score), c.expected);
        // A null stored text stands for no recorded calls at all, which is different from a call
        // recorded as an empty line.
        const Calls expected = c.stored ? Calls{c.stored} : Calls{};
        EXPECT_EQ(CopyOut(score), expected);
    }
}

TEST(NWScore, NoteNumberSplitsIntoStepAndOctave) {
    NWScore score;
    ASSERT_EQ(score.AddNote(960, "a", 61, false, false, 0, 0, 3, false, 1), 0);
    // Catches the note on its way out of the inner score, because the public copy gives only the
    // number and not the step and octave.
    struct PitchSink : TemporalScore {
        void AddNote(const ScoreNote& note) override { pitch = note.pitch; }
        ScorePitch pitch;
    } sink;
    score.GetSingerScore().Write(sink);
    // 61 is 5 times 12 plus 1, so it lies one semitone above the C of octave 5, and the step is
    // spelled as a flat.
    EXPECT_EQ(sink.pitch.ToString(), "Db5");
}

TEST(NWScore, CopyToReplaysEveryEventInOrderAndFlattensWhatThePublicFormCannotHold) {
    NWScore score;
    // The inner score takes values that the public calls have no form for, such as a mode other
    // than major and minor, or a note that both starts and stops a slur.
    SingerScore& inner = score.GetSingerScore();
    inner.SetEncoding("shift_jis");
    inner.AddKeyMark(ScoreKey(ScoreMode::kDorian, 2));
    ASSERT_EQ(score.AddTempoMark(90.5), 0);
    ASSERT_EQ(score.AddWedgeMark(0), 0);
    ASSERT_EQ(score.AddWedgeMark(1), 0);
    ASSERT_EQ(score.AddWedgeMark(2), 0);
    ScoreNote bothTies;
    bothTies.rest = false;
    bothTies.duration = 480;
    bothTies.lyric = "ka";
    bothTies.tieStart = bothTies.tieStop = true;
    bothTies.slurStart = bothTies.slurStop = true;
    bothTies.syllabic = ScoreSyllabic::kEnd;
    bothTies.language = 12;
    ASSERT_EQ(score.AddRest(240), 0);
    // Last, so that no later note breaks its tie.
    inner.AddNote(bothTies);

    // The encoding set above leaves no line. Of the note's flags, the tie comes out as 0 and the
    // slur, which both starts and stops, as 1; the end syllable is 2 and language 12 falls to 0.
    // The pitch was never set, and its default reads as 48.
    EXPECT_EQ(CopyOut(score), (Calls{
                                  "key 0 2",  // dorian is not minor
                                  "tempo 90.5",
                                  "wedge 0",
                                  "wedge 1",
                                  "wedge 2",
                                  "rest 240",
                                  "note 480 ka 48 0 0 0 1 2 0 0",
                              }));
}

// The target records a call before it refuses it, so the refused call is the last line of each
// expected list. With "note" refused, tempo and note are there, while the rest and the beat never
// arrive.
TEST(NWScore, CopyToStopsAtTheFirstRefusalWithWhatCameBeforeDelivered) {
    NWScore score;
    ASSERT_EQ(score.AddTempoMark(100.0), 0);
    ASSERT_EQ(score.AddNote(960, "a", 60, false, false, 0, 0, 3, false, 1), 0);
    ASSERT_EQ(score.AddRest(960), 0);
    ASSERT_EQ(score.AddBeatMark(3, 4), 0);
    const struct {
        const char* refused;
        Calls delivered;
    } cases[] = {
        {"tempo", {"tempo 100"}},
        {"note", {"tempo 100", "note 960 a 60 0 0 0 0 3 0 1"}},
        {"rest", {"tempo 100", "note 960 a 60 0 0 0 0 3 0 1", "rest 960"}},
        {"beat", {"tempo 100", "note 960 a 60 0 0 0 0 3 0 1", "rest 960", "beat 3 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        RecordingNWScore target;
        target.refuse = {c.refused};
        EXPECT_EQ(score.CopyTo(target), 5);
        EXPECT_EQ(target.calls, c.delivered);
    }
}

TEST(NWScore, ClearDropsEverything) {
    NWScore score;
    ASSERT_EQ(score.AddTempoMark(100.0), 0);
    // Tie 1 leaves the note waiting for a partner, so Clear has an open tie to drop as well as the
    // events.
    ASSERT_EQ(score.AddNote(960, "a", 60, false, false, 1, 0, 3, false, 1), 0);
    score.Clear();
    EXPECT_TRUE(CopyOut(score).empty());
    // The tie of the cleared note is gone too.
    ASSERT_EQ(score.AddNote(960, "b", 62, false, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(CopyOut(score), (Calls{"note 960 b 62 0 0 0 0 3 0 1"}));
}

// Only the first and last lines are checked, as the document's time signature may add calls
// between them. The entity in the lyric must come back as a plain apostrophe.
TEST(NWScore, MusicXmlAppendsToWhatTheScoreHolds) {
    NWScore score;
    ASSERT_EQ(score.AddRest(960), 0);
    ASSERT_EQ(Load(score, Xml(XmlNote("C", 4, "it&apos;s"))), 0);
    const Calls calls = CopyOut(score);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "rest 960");
    EXPECT_EQ(calls.back(), "note 3840 it's 48 0 0 0 0 3 0 0");
}

TEST(NWScore, MusicXmlTemposThatThePublicCallsRefuseAreLeftOut) {
    for (const char* tempo : {"0", "-90", "nan"}) {
        SCOPED_TRACE(tempo);
        NWScore score;
        const std::string sound = std::string("<direction><sound tempo=\"") + tempo + "\"/></direction>";
        ASSERT_EQ(Load(score, Xml(sound + XmlNote("C", 4, "a"))), 0);
        RecordingNWScore target;
        // A tempo left in the score would be offered to this target, be refused and turn the
        // copy's 0 into 5.
        target.refuse = {"tempo"};
        EXPECT_EQ(score.CopyTo(target), 0);
    }
}

// Broken content gives 2, while well-formed XML with a root of another kind gives 5. The note
// already in the score has an open tie, so a load that gave up halfway and touched the last note
// would show in the comparison.
TEST(NWScore, UnreadableMusicXmlLeavesTheScoreUntouched) {
    const struct {
        const char* what;
        std::string document;
        int expected;
    } cases[] = {
        {"empty", "", 2},
        {"not XML", "this is no score", 2},
        {"unclosed element", "<score-partwise><part>", 2},
        {"zero divisions", kZeroDivisions, 2},
        {"another root", "<score-timewise><part/></score-timewise>", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NWScore score;
        ASSERT_EQ(score.AddNote(960, "a", 60, false, false, 1, 0, 3, false, 1), 0);
        const Calls before = CopyOut(score);
        EXPECT_EQ(Load(score, c.document), c.expected);
        EXPECT_EQ(CopyOut(score), before);
    }
}

// Unlike zero divisions, which refuse the whole document, a zero beat type costs only the mark: no
// beat line comes out. The note of the first measure has an empty lyric, hence the two spaces in
// its line, and the rest of 3840 is as long as a measure of four quarters.
TEST(NWScore, AZeroBeatTypePartWayThroughIsSkipped) {
    NWScore score;
    ASSERT_EQ(score.AddNote(960, "a", 60, false, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(Load(score, kZeroBeatTypeInMeasureTwo), 0);
    EXPECT_EQ(CopyOut(score), (Calls{"note 960 a 60 0 0 0 0 3 0 1", "note 3840  48 0 0 0 0 3 0 0", "rest 3840"}));
}

// Null with a length of 0 counts as an empty document and gives 2, like the empty text above; null
// with a length is a bad argument and gives 5.
TEST(NWScore, NullDataWithALengthIsRefused) {
    NWScore score;
    EXPECT_EQ(score.LoadMusicXml(nullptr, 10), 5);
    EXPECT_EQ(score.LoadMusicXml(nullptr, 0), 2);
}

// In 3/4 a measure is 2880 long. The two notes fill the first one, 960 + 1920, and the rest fills
// the second, so no event crosses a barline. The language is 0 in both notes, which is also what a
// loaded note without a language reads as.
TEST(NWScore, SavedMusicXmlLoadsBackAsTheSameScore) {
    ScratchFolder folder;
    NWScore score;
    ASSERT_EQ(score.AddBeatMark(3, 4), 0);
    ASSERT_EQ(score.AddTempoMark(96.0), 0);
    ASSERT_EQ(score.AddKeyMark(1, -3), 0);
    ASSERT_EQ(score.AddNote(960, "sa", 67, false, true, 0, 1, 1, false, 0), 0);
    ASSERT_EQ(score.AddNote(1920, "ku", 65, true, false, 0, 2, 2, true, 0), 0);
    ASSERT_EQ(score.AddRest(2880), 0);
    const std::string path = folder.File("song.musicxml");
    ASSERT_EQ(score.SaveMusicXml(path), 0);

    const std::vector<uint8_t> bytes = nwsinger2::testing::ReadWholeFile(path);
    NWScore loaded;
    ASSERT_EQ(loaded.LoadMusicXml(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(CopyOut(loaded), (Calls{
                                   "beat 3 4",
                                   "tempo 96",
                                   "key 1 -3",
                                   "note 960 sa 67 0 1 0 1 1 0 0",
                                   "note 1920 ku 65 1 0 0 2 2 1 0",
                                   "rest 2880",
                               }));
}

// The scratch folder exists but its subfolder does not, and saving doesn't create it.
TEST(NWScore, SavingIntoAMissingFolderGivesTwo) {
    ScratchFolder folder;
    NWScore score;
    ASSERT_EQ(score.AddNote(960, "a", 60, false, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(score.SaveMusicXml(folder.File("missing/song.musicxml")), 2);
}

TEST(NWScore, ReplacedEventsLeaveTheScoreACallByCallBuildGives) {
    // Each score is built from a list of calls; the edited list has the span's calls replaced.
    using Build = std::vector<std::function<int(NWScore&)>>;
    // The inner lambdas capture by value because they are kept in lists and run long after this
    // call's arguments are gone.
    auto note = [](uint64_t duration, const char* lyric, uint64_t tie) {
        return [=](NWScore& s) { return s.AddNote(duration, lyric, 60, false, false, tie, 0, 3, false, 1); };
    };
    auto rest = [](uint64_t duration) { return [=](NWScore& s) { return s.AddRest(duration); }; };
    // The rows below refer to these by index: tempo 0, beat 1, "a" 2, rest 3, the tied pair 4 and
    // 5, "c" 6 and the last rest 7.
    const Build old{[](NWScore& s) { return s.AddTempoMark(120.0); },
                    [](NWScore& s) { return s.AddBeatMark(4, 4); },
                    note(960, "a", kNWTieNone),
                    rest(480),
                    note(480, "b", kNWTieStart),
                    note(480, "", kNWTieStop),
                    note(960, "c", kNWTieNone),
                    rest(3840)};
    auto make = [](const Build& calls, NWScore& s) {
        for (const auto& call : calls) ASSERT_EQ(call(s), 0);
    };
    // The replacement need not be as long as the span: at the end, a rest of 3840 gives way to two
    // of 960. Refused are a span that starts at 5, between the two halves of the tie, a
    // replacement whose last note opens a tie into the rest after it, and a span of 7 + 2 events
    // in a score of 8.
    const struct {
        const char* what;
        size_t first;
        size_t count;
        Build replacement;
        int result;
    } cases[] = {
        {"a note's lyric", 2, 1, {note(960, "x", kNWTieNone)}, 0},
        {"a note split in two", 6, 1, {note(480, "c", kNWTieNone), note(480, "d", kNWTieNone)}, 0},
        {"notes taken out", 2, 2, {}, 0},
        {"a tied note as one", 4, 2, {note(960, "b", kNWTieNone)}, 0},
        {"a mark in front", 0, 0, {[](NWScore& s) { return s.AddKeyMark(1, 3); }}, 0},
        {"the end", 7, 1, {rest(960), rest(960)}, 0},
        {"inside a tie", 5, 1, {note(480, "", kNWTieStop)}, 5},
        {"a tie left open", 6, 1, {note(480, "c", kNWTieStart)}, 5},
        {"past the end", 7, 2, {rest(960)}, 5},
    };
    for (const auto& c : cases) {
        NWScore score;
        make(old, score);
        NWScore replacement;
        // Even the replacements that will be refused must build without error here. A lone tie
        // stop is accepted as a call; it is the place it would go that makes ReplaceEvents give 5.
        make(c.replacement, replacement);
        const Calls before = CopyOut(score);
        EXPECT_EQ(score.ReplaceEvents(c.first, c.count, replacement), c.result) << c.what;
        // A refusal must leave both sides whole, the score and the replacement, so that the caller
        // can use them again.
        if (c.result != 0) {
            EXPECT_EQ(CopyOut(score), before) << c.what;
            EXPECT_EQ(replacement.GetEventCount(), c.replacement.size()) << c.what;
            continue;
        }
        // Builds the expected list as what lies before the span, the replacement and what lies
        // after it. For the tied note as one, indices 0 to 3, the new note and indices 6 and 7
        // make 7 events.
        Build edited(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(c.first));
        edited.insert(edited.end(), c.replacement.begin(), c.replacement.end());
        edited.insert(edited.end(), old.begin() + static_cast<std::ptrdiff_t>(c.first + c.count), old.end());
        NWScore whole;
        make(edited, whole);
        EXPECT_EQ(CopyOut(score), CopyOut(whole)) << c.what;
        EXPECT_EQ(score.GetEventCount(), edited.size()) << c.what;
        // On success the replacement's events have been moved out and it is left empty; a caller
        // who needs them again has to keep a copy.
        EXPECT_EQ(replacement.GetEventCount(), 0u) << c.what;
    }
    NWScore score;
    make(old, score);
    // A score can't be its own replacement, as it would have to be emptied and filled at once; it
    // is refused and keeps its 8 events.
    EXPECT_EQ(score.ReplaceEvents(0, 1, score), 5);
    EXPECT_EQ(score.GetEventCount(), old.size());
}
