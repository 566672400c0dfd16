/*
 * Checks how notes are gathered into groups for pronunciation and then passed on. The tests feed
 * tempo marks and notes in score order and ask the resulting groups for their lyric, times,
 * language and syllabic type. A group is one note or a run of tied ones, and its times follow from
 * the tempo given before its notes. One test converts and then writes the score into LyricSink, to
 * see what the next stage receives.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/ScorePronunciationEditor.h"
#include "engine/core/Configuration.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/lyrics/ScoreConverter.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::JapanesePackage;

namespace {

ScoreNote Sung(const std::string& lyric, int32_t step = 0, bool tieStart = false, bool tieStop = false) {
    ScoreNote note;
    note.rest = false;
    note.duration = 960;
    note.lyric = lyric;
    note.pitch = ScorePitch(step, 4);
    note.tieStart = tieStart;
    note.tieStop = tieStop;
    return note;
}

// A default ScoreNote is already a rest, so only the length is set here, while Sung() has to clear
// the flag.
ScoreNote Rest() {
    ScoreNote note;
    note.duration = 960;
    return note;
}

// The lyrics of the notes that reach the next sink.
class LyricSink : public TemporalScore {
public:
    void AddNote(const ScoreNote& note) override { lyrics.push_back(note.rest ? "_" : note.lyric); }
    std::vector<std::string> lyrics;
};

}  // namespace

TEST(ScorePronunciationEditor, GroupsTiedNotesAndStartsAGroupAtEachRest) {
    ScorePronunciationEditor editor;
    editor.AddTempoMark(120.0);
    editor.AddNote(Sung("ka", 0, true));
    editor.AddNote(Sung("-", 4, false, true));  // tied, of another pitch
    editor.AddNote(Sung("ta", 0, true));
    editor.AddNote(Rest());  // closes the tie
    editor.AddNote(Sung("na"));
    ASSERT_EQ(editor.GetGroupCount(), 4u);
    EXPECT_EQ(editor.GetGroup(0).GetNoteCount(), 2u);
    EXPECT_EQ(editor.GetGroup(0).GetLyric(), "ka-");
    EXPECT_TRUE(editor.GetGroup(2).IsRest());
    // At 120 quarter notes a minute 960 ticks last 0.5 s: the tied pair ends at 1.0, "ta" at 1.5
    // and the rest at 2.0, where "na" starts.
    EXPECT_DOUBLE_EQ(editor.GetGroup(0).GetEndTime(), 1.0);
    EXPECT_DOUBLE_EQ(editor.GetGroup(3).GetStartTime(), 2.0);
    EXPECT_DOUBLE_EQ(editor.GetGroup(3).GetEndTime(), 2.5);
}

TEST(ScorePronunciationEditor, GroupTakesSyllabicBreathAndTheOneLanguageGiven) {
    ScorePronunciationEditor editor;
    ScoreNote begin = Sung("to", 0, true);
    begin.syllabic = ScoreSyllabic::kBegin;
    begin.language = 2;
    ScoreNote end = Sung("day", 0, false, true);
    end.syllabic = ScoreSyllabic::kEnd;
    end.breath = true;
    editor.AddNote(begin);
    editor.AddNote(end);
    ScoreNote second = Sung("a", 0, true);
    second.language = 1;
    ScoreNote third = Sung("b", 0, false, true);
    third.language = 5;
    editor.AddNote(second);
    editor.AddNote(third);
    ScorePronunciationEditor::NotePronConv& word = editor.GetGroup(0);
    // A beginning and an end within one group make a whole word, hence single. A breath on the
    // last tied note is enough to mark the group.
    EXPECT_EQ(word.GetSyllabic(), ScoreSyllabic::kSingle);
    EXPECT_TRUE(word.HasBreath());
    EXPECT_EQ(word.GetLanguage(), 2);
    // The notes of this group disagree, 1 against 5, so neither wins and the language is 0.
    EXPECT_EQ(editor.GetGroup(1).GetLanguage(), 0);
    EXPECT_FALSE(word.IsConverted());
    word.AddSyllable({ScorePhonemeInfo("v", "o", 0)}, 2, "");
    EXPECT_TRUE(word.IsConverted());
}

TEST(ScorePronunciationEditor, ResetConversionsStripsBracketsBeforeTheNextSink) {
    JapanesePackage package;
    Configuration configuration;
    ScoreConverter converter;
    ASSERT_TRUE(converter.Initialize("ja_JPr", package.Dictionary(), configuration));

    ScorePronunciationEditor editor;
    editor.SetEncoding("UTF-8");
    editor.AddNote(Sung("か[k,a]", 0, true));
    editor.AddNote(Sung("-[a]", 0, false, true));
    editor.AddNote(Rest());
    editor.AddNote(Sung("ta[t,a"));  // never closed: left as it was
    editor.AddNote(Sung("na"));
    editor.ResetConversions(converter);

    LyricSink sink;
    editor.Write(sink);
    // Notes go out one by one, not as groups, so the tied "-" is still an entry of its own.
    EXPECT_EQ(sink.lyrics, (std::vector<std::string>{"か", "-", "_", "ta[t,a", "na"}));
    EXPECT_TRUE(editor.GetGroup(0).GetPronunciations().empty());
    EXPECT_EQ(editor.GetGroup(0).GetLyric(), "か-");
}

TEST(ScorePronunciationEditor, ClearDataForgetsGroupsButKeepsTheTempo) {
    ScorePronunciationEditor editor;
    editor.AddTempoMark(60.0);
    editor.AddNote(Sung("a"));
    editor.ClearData();
    EXPECT_EQ(editor.GetGroupCount(), 0u);
    EXPECT_EQ(editor.GetRecordCount(), 0u);
    editor.AddNote(Sung("b"));
    // At 60 quarter notes a minute 960 ticks last 1.0 s. The end shows that the tempo survived and
    // that time restarted at zero, as otherwise it would be 2.0.
    EXPECT_DOUBLE_EQ(editor.GetGroup(0).GetEndTime(), 1.0);
}

TEST(ScorePronunciationEditor, EmptyGroupReportsItself) {
    ScorePronunciationEditor::NotePronConv group(0.0);
    ExpectThrowWithText<std::runtime_error>([&] { group.IsRest(); }, "NotePronConv::IsRest() note is empty");
}
