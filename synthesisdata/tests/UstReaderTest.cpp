/*
 * Checks how UST text is read into tempo, note and rest calls, first through ReadUst with a
 * RecordingScore and then through NWSynthesisDataManager. Each table entry holds a small UST text
 * and the call strings or code expected from it. Lengths are doubled on the way to the score, so
 * 480 becomes 960, and note numbers drop by 12. Values the score refuses are recorded with a
 * leading "!" and reading goes on, while values the reader refuses end it with code 5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/NWScore.h"

#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/UstReader.h"
#include "synthesisdata/tests/RecordingScore.h"

using namespace nwsynthesisdata;

namespace {

std::string NoteSection(const std::string& number, const std::string& body) {
    // The length comes first, so a body can still override it with a later Length line.
    return "[#" + number + "]\nLength=480\n" + body;
}

}  // namespace

TEST(UstReader, SectionsBecomeTemposNotesAndRests) {
    const std::string setting = "[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=120.00\n";
    // Only a capital "R" is a rest, and a rest needs no note number. With repeated keys the last
    // one counts: lengths 240 and then 120 give 240 ticks, and notes 61 and then 62 give 50.
    // "90.5x" is read as far as it is a number, and an empty tempo or length becomes 0, which the
    // score then refuses. Every header other than the special ones opens a note, and the last note
    // is written even if the text just stops.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> calls;
        std::string name = "";
    } cases[] = {
        {"a quarter note at C4",
         setting + NoteSection("0000", "Lyric=a\nNoteNum=60\n") + "[#TRACKEND]\n",
         {"tempo 120", "note 960 'a' 48 tie 0 slur 0 syl 3 lang 0"}},
        {"a rest of a half note",
         setting + "[#0000]\nLength=960\nLyric=R\nNoteNum=60\n[#TRACKEND]\n",
         {"tempo 120", "rest 1920"}},
        {"a lower-case r sings",
         setting + NoteSection("0000", "Lyric=r\nNoteNum=72\n") + "[#TRACKEND]\n",
         {"tempo 120", "note 960 'r' 60 tie 0 slur 0 syl 3 lang 0"}},
        {"later keys win and other lines are ignored",
         setting + "[#0001]\nLength=240\nLyric=a\nLength=120\nNoteNum=61\nVelocity=100\nNoteNum=62\n[#TRACKEND]\n",
         {"tempo 120", "note 240 'a' 50 tie 0 slur 0 syl 3 lang 0"}},
        {"two tempos, an empty one refused by the score, and a project name",
         "[#SETTING]\nTempo=100\nProjectName=Song one\nTempo=\nTempo=90.5x\n",
         {"tempo 100", "!tempo 0", "tempo 90.5"},
         "Song one"},
        {"carriage returns",
         "[#SETTING]\r\nTempo=120\r\nProjectName=crlf\r\n[#0000]\r\nLength=480\r\nLyric=a\r\nNoteNum=60\r\n",
         {"tempo 120", "note 960 'a' 48 tie 0 slur 0 syl 3 lang 0"},
         "crlf"},
        {"any other header starts a note section; nothing after the end",
         "[#SETTING]\n[#PREV]\nLength=480\nLyric=x\nNoteNum=60\n[#INSERT]\nLength=240\nLyric=R\n[#TRACKEND]\n"
         "[#0005]\nLength=480\nLyric=y\nNoteNum=60\n",
         {"note 960 'x' 48 tie 0 slur 0 syl 3 lang 0", "rest 480"}},
        {"a file without an end marker keeps its last note",
         "[#0000]\nLength=480\nLyric=a\nNoteNum=60",
         {"note 960 'a' 48 tie 0 slur 0 syl 3 lang 0"}},
        {"a note of length 0 is refused by the score",
         "[#0000]\nLength=\nLyric=a\nNoteNum=60\n[#0001]\nLength=480\nLyric=R\n",
         {"!note 0 'a' 48 tie 0 slur 0 syl 3 lang 0", "rest 960"}},
        {"the highest note", "[#0000]\nLength=1\nLyric=a\nNoteNum=139\n", {"note 2 'a' 127 tie 0 slur 0 syl 3 lang 0"}},
        {"nothing at all", "", {}},
    };
    for (const auto& c : cases) {
        RecordingScore score;
        std::string name;
        // The result is 0 even where the score refused a call; a refusal by the score isn't an
        // error of the file.
        EXPECT_EQ(ReadUst(c.text, score, name), 0u) << c.what;
        EXPECT_EQ(score.calls, c.calls) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }
}

TEST(UstReader, BadNumbersAndNoteNumbersOutOfRangeAreRefused) {
    // 18446744073709551615 is the largest unsigned 64-bit value: it parses, but doubling it would
    // wrap around. Note numbers 12 to 139 map to 0 to 127, so 11 and 140 are the first ones
    // outside. Unlike an empty length, an empty or absent note number isn't passed on to the
    // score.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a tempo that is no number", "[#SETTING]\nTempo=fast\n"},
        {"a tempo that is no finite number", "[#SETTING]\nTempo=inf\n"},
        {"a length that is no number", "[#0000]\nLength=long\nLyric=a\nNoteNum=60\n"},
        {"a negative length", "[#0000]\nLength=-480\nLyric=a\nNoteNum=60\n"},
        {"a length that overflows when doubled", "[#0000]\nLength=18446744073709551615\nLyric=a\nNoteNum=60\n"},
        {"a note number below 12", "[#0000]\nLength=480\nLyric=a\nNoteNum=11\n"},
        {"a note number above 139", "[#0000]\nLength=480\nLyric=a\nNoteNum=140\n"},
        {"an empty note number", "[#0000]\nLength=480\nLyric=a\nNoteNum=\n"},
        {"a note without a note number", "[#0000]\nLength=480\nLyric=a\n"},
        {"a negative note number", "[#0000]\nLength=480\nLyric=a\nNoteNum=-1\n"},
    };
    for (const auto& c : cases) {
        RecordingScore score;
        std::string name;
        EXPECT_EQ(ReadUst(c.text, score, name), 5u) << c.what;
    }
}

TEST(UstReader, TextIsConvertedFromTheCodePageUnlessTheVersionSaysUtf8) {
    // "a" in hiragana, as the Windows Japanese code page and as UTF-8.
    const std::string ansi = "\x82\xa0";
    const std::string utf8 = "\xe3\x81\x82";
    // Only a UTF-8 charset, in upper, lower or mixed case, switches the conversion off, and it has
    // to stand in the version section or before the first header. In all other cases the bytes are
    // taken as the Japanese code page. Both ways must end in the same UTF-8 lyric.
    const struct {
        const char* what;
        std::string text;
        std::string lyric;
    } cases[] = {
        {"no charset", "[#SETTING]\nProjectName=" + ansi + "\n[#0000]\nLength=480\nLyric=" + ansi + "\nNoteNum=60\n",
         utf8},
        {"charset in the version section",
         "[#VERSION]\nCharset=UTF-8\n[#SETTING]\nProjectName=" + utf8 + "\n[#0000]\nLength=480\nLyric=" + utf8 +
             "\nNoteNum=60\n",
         utf8},
        {"charset before the first header",
         "Charset=UTF-8\n[#SETTING]\nProjectName=" + utf8 + "\n[#0000]\nLength=480\nLyric=" + utf8 + "\nNoteNum=60\n",
         utf8},
        {"charset in lower case",
         "[#VERSION]\nCharset=utf-8\n[#SETTING]\nProjectName=" + utf8 + "\n[#0000]\nLength=480\nLyric=" + utf8 +
             "\nNoteNum=60\n",
         utf8},
        {"charset in mixed case",
         "[#VERSION]\nCharset=Utf-8\n[#SETTING]\nProjectName=" + utf8 + "\n[#0000]\nLength=480\nLyric=" + utf8 +
             "\nNoteNum=60\n",
         utf8},
        {"another charset",
         "[#VERSION]\nCharset=shift_jis\n[#SETTING]\nProjectName=" + ansi + "\n[#0000]\nLength=480\nLyric=" + ansi +
             "\nNoteNum=60\n",
         utf8},
        {"charset in the setting section does not count",
         "[#SETTING]\nCharset=UTF-8\nProjectName=" + ansi + "\n[#0000]\nLength=480\nLyric=" + ansi + "\nNoteNum=60\n",
         utf8},
    };
    for (const auto& c : cases) {
        RecordingScore score;
        std::string name;
        ASSERT_EQ(ReadUst(c.text, score, name), 0u) << c.what;
        EXPECT_EQ(name, c.lyric) << c.what;
        // These texts set no tempo, so the note is the only call.
        ASSERT_EQ(score.calls.size(), 1u) << c.what;
        EXPECT_EQ(score.calls[0], "note 960 '" + c.lyric + "' 48 tie 0 slur 0 syl 3 lang 0") << c.what;
    }
}

TEST(UstReader, TheManagerHoldsOneSingerTrackNamedAfterTheProjectWithItsNotes) {
    NWSynthesisDataManager manager;
    // The three sections give a note of 960 ticks, a rest of 480 and a note of 1920 whose number
    // 67 becomes 55.
    const std::string project =
        "[#SETTING]\nTempo=90\nProjectName=My song\n[#0000]\nLength=480\nLyric=a\nNoteNum=60\n"
        "[#0001]\nLength=240\nLyric=R\n[#0002]\nLength=960\nLyric=ka\nNoteNum=67\n";
    ASSERT_EQ(manager.LoadUst(project.data(), project.size()), 0u);
    ASSERT_EQ(manager.GetSize(), 1u);
    EXPECT_EQ(manager.GetType(0), 1u);
    NWTrackInfo info;
    ASSERT_EQ(manager.GetTrackInfo(0, info), 0u);
    EXPECT_EQ(info.name, "My song");
    NWSingerData data;
    EXPECT_EQ(manager.GetSingerData(0, data), 0u);
    RecordingScore score;
    // The score is read back from the singer data, which shows that the manager kept the calls
    // ReadUst made.
    ASSERT_EQ(data.GetScore().CopyTo(score), 0);
    const std::vector<std::string> calls = {"tempo 90", "note 960 'a' 48 tie 0 slur 0 syl 3 lang 0", "rest 480",
                                            "note 1920 'ka' 55 tie 0 slur 0 syl 3 lang 0"};
    EXPECT_EQ(score.calls, calls);

    // A file that fails while being read also removes the track loaded before it, so nothing is
    // left over from the earlier project.
    const std::string bad = "[#0000]\nLength=x\n";
    EXPECT_EQ(manager.LoadUst(bad.data(), bad.size()), 5u);
    EXPECT_EQ(manager.GetSize(), 0u);

    // A null pointer is handled differently: it gives the same code 5, but the loaded track stays.
    // The project is loaded again first, because the failure above emptied the manager.
    ASSERT_EQ(manager.LoadUst(project.data(), project.size()), 0u);
    EXPECT_EQ(manager.LoadUst(nullptr, 3), 5u);
    EXPECT_EQ(manager.GetSize(), 1u);
}
