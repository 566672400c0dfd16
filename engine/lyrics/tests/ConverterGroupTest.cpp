/*
 * Checks how a converter group shares notes among its members and how the fallback converter fills
 * what is left. The group cuts the notes into runs by language, skipping converted ones, and
 * offers the runs to its members in the order they were added. RecordingConverter logs each range
 * it is handed and signs its notes with its own name, so a test sees both who was asked and who
 * did the work. A note counts as converted once it has a syllable, which is what keeps a later
 * member from taking it again.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Languages.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/lyrics/LyricConverterGroup.h"
#include "engine/lyrics/UnknownLyricConverter.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::LabelNotes;

namespace {

// Remembers the runs it is handed and converts the notes it is told to,
// giving each one syllable named after the converter.
class RecordingConverter : public ILyricConverter {
public:
    // With converts set to false the object still logs its calls but adds no syllables and reports
    // failure.
    RecordingConverter(std::string name, std::set<int32_t> languages, bool converts = true)
        : name_(std::move(name)), languages_(std::move(languages)), converts_(converts) {}

    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override {
        // Logged before the early return, so a run that is refused still shows up in calls.
        calls.emplace_back(first, last);
        encodings.push_back(encoding);
        if (!converts_) return false;
        // The added syllable marks the note as converted, and its phoneme is the converter's name,
        // so PhonemeText shows which member took which note.
        for (ConvertableIterator it = first; it != last; ++it) {
            (*it)->AddSyllable({ScorePhonemeInfo("v", name_, 0)}, kLanguageNone, "");
        }
        return true;
    }
    void GetSilencePhoneme(std::string& out) const override { out = "sil-" + name_; }
    bool IsSupportedLanguage(int32_t language) const override { return languages_.count(language) != 0; }
    // A refusal leaves out untouched. Otherwise the name and the bits are joined, so "ja" asked
    // with 3 answers "ja3".
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override {
        if (!IsSupportedLanguage(language)) return false;
        out = name_ + std::to_string(markBits);
        return true;
    }

    // Ranges in the order of the calls. They point into the notes of the test and have meaning
    // only together with that same LabelNotes.
    std::vector<std::pair<ConvertableIterator, ConvertableIterator>> calls;
    std::vector<std::string> encodings;

private:
    std::string name_;
    std::set<int32_t> languages_;
    bool converts_;
};

// Which notes each call covered, as index ranges "[0,1)".
std::string Runs(const RecordingConverter& converter, const LabelNotes& notes) {
    std::string text;
    // Subtracting begin() turns iterators into indexes, so the notes must be those that were
    // converted. Two calls give "[0,1)[2,3)" and no call gives an empty string.
    for (const auto& [first, last] : converter.calls) {
        text += "[" + std::to_string(first - notes.begin()) + "," + std::to_string(last - notes.begin()) + ")";
    }
    return text;
}

}  // namespace

TEST(LyricConverterGroup, EmptyGroupDoesNothing) {
    LyricConverterGroup group;
    LabelNotes notes;
    notes.Add("a", kLanguageJapanese);
    // True here means that nothing failed, not that anything was converted. The state of each note
    // has to be asked for separately.
    EXPECT_TRUE(notes.ConvertWith(group));
    EXPECT_FALSE(notes[0].IsConverted());
    std::string silence;
    group.GetSilencePhoneme(silence);
    // With no member to ask, the group falls back to its own "sil".
    EXPECT_EQ(silence, "sil");
    EXPECT_FALSE(group.IsSupportedLanguage(kLanguageJapanese));
    EXPECT_FALSE(group.IsConvertible(0, kLanguageJapanese, silence));
}

TEST(LyricConverterGroup, EachMemberTakesTheRunsOfItsLanguages) {
    // Neighbours of one language form one run, so two Japanese notes around an English one are two
    // calls. A note with kLanguageNone goes to the first member, even behind an English note, and
    // does not take over its neighbour's language. Korean has no member here and stays empty. No
    // notes means no calls.
    const struct {
        std::vector<int32_t> languages;
        const char* japaneseRuns;
        const char* englishRuns;
        const char* result;
    } cases[] = {
        {{kLanguageJapanese, kLanguageUsEnglish, kLanguageJapanese}, "[0,1)[2,3)", "[1,2)", "ja / en / ja"},
        {{kLanguageNone, kLanguageNone, kLanguageUsEnglish}, "[0,2)", "[2,3)", "ja / ja / en"},
        {{kLanguageUsEnglish, kLanguageNone}, "[1,2)", "[0,1)", "en / ja"},
        {{kLanguageKorean, kLanguageJapanese}, "[1,2)", "", " / ja"},
        {{}, "", "", ""},
    };
    for (const auto& c : cases) {
        // Built anew for each case because calls and encodings only grow.
        RecordingConverter japanese("ja", {kLanguageJapanese});
        RecordingConverter english("en", {kLanguageUsEnglish});
        LyricConverterGroup group;
        group.AddConf(&japanese);
        group.AddConf(&english);
        LabelNotes notes;
        for (int32_t language : c.languages) notes.Add("la", language);
        EXPECT_TRUE(notes.ConvertWith(group, "utf-8"));
        EXPECT_EQ(Runs(japanese, notes), c.japaneseRuns) << c.result;
        EXPECT_EQ(Runs(english, notes), c.englishRuns) << c.result;
        EXPECT_EQ(notes.PhonemeText(), c.result);
        // The group passes the encoding on as given. The loop has nothing to check when the member
        // was not called.
        for (const std::string& encoding : japanese.encodings) EXPECT_EQ(encoding, "utf-8");
    }
}

TEST(LyricConverterGroup, ConvertedNotesSplitRunsAndStayAsTheyAre) {
    RecordingConverter first("one", {kLanguageJapanese});
    LyricConverterGroup group;
    group.AddConf(&first);
    LabelNotes notes;
    notes.Add("a", kLanguageJapanese);
    // The syllable is added before conversion, so the note is already taken when the group looks
    // for runs.
    notes.Add("b", kLanguageJapanese).AddSyllable({ScorePhonemeInfo("v", "kept", 0)}, 0, "");
    notes.Add("c", kLanguageJapanese);
    notes.ConvertWith(group);
    // All three notes are Japanese, but the converted one in the middle cuts the run in two and
    // keeps its "kept".
    EXPECT_EQ(Runs(first, notes), "[0,1)[2,3)");
    EXPECT_EQ(notes.PhonemeText(), "one / kept / one");
}

TEST(LyricConverterGroup, NotesAMemberLeavesGoToTheNextMember) {
    // This member supports the language and is asked first, but leaves its notes unconverted.
    RecordingConverter failing("no", {kLanguageJapanese}, false);
    RecordingConverter second("yes", {kLanguageJapanese});
    LyricConverterGroup group;
    group.AddConf(&failing);
    group.AddConf(&second);
    LabelNotes notes;
    notes.Add("a", kLanguageJapanese);
    notes.Add("b", kLanguageJapanese);
    // The refusal of one member does not make the group fail; the same run goes on to the next
    // member.
    EXPECT_TRUE(notes.ConvertWith(group));
    EXPECT_EQ(Runs(failing, notes), "[0,2)");
    EXPECT_EQ(Runs(second, notes), "[0,2)");
    EXPECT_EQ(notes.PhonemeText(), "yes / yes");
}

TEST(LyricConverterGroup, QuestionsGoToTheMembersInOrder) {
    RecordingConverter japanese("ja", {kLanguageJapanese});
    RecordingConverter both("both", {kLanguageJapanese, kLanguageKorean});
    LyricConverterGroup group;
    group.AddConf(&japanese);
    group.AddConf(&both);
    std::string out;
    group.GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil-ja");
    EXPECT_TRUE(group.IsSupportedLanguage(kLanguageKorean));
    EXPECT_FALSE(group.IsSupportedLanguage(kLanguageFrench));
    EXPECT_TRUE(group.IsConvertible(3, kLanguageJapanese, out));
    // Both members know Japanese. The answer is "ja3" and not "both3" because the first one that
    // accepts ends the search.
    EXPECT_EQ(out, "ja3");
    EXPECT_TRUE(group.IsConvertible(4, kLanguageKorean, out));
    // The first member refuses Korean, so the question reaches the second.
    EXPECT_EQ(out, "both4");
    EXPECT_FALSE(group.IsConvertible(4, kLanguageFrench, out));
    // The members are local variables of the test, so the group must only forget them and not
    // delete them.
    group.Clear();
    EXPECT_FALSE(group.IsSupportedLanguage(kLanguageJapanese));
}

TEST(LyricConverterGroup, NullMemberIsRefused) {
    LyricConverterGroup group;
    // The text is part of the check, and the group is still empty after the throw.
    ExpectThrowWithText<std::invalid_argument>([&] { group.AddConf(nullptr); },
                                               "LyricConverterGroup::AddConf() NULL pointer");
    EXPECT_FALSE(group.IsSupportedLanguage(kLanguageNone));
}

TEST(UnknownLyricConverter, GivesThePlaceholderWithTheLyricsFlags) {
    UnknownLyricConverter fallback;
    LabelNotes notes;
    // The marks in a lyric are read even though the word itself cannot be, and they end up as
    // flags on the placeholder.
    notes.Add("la(A)", kLanguageKorean);
    notes.Add("li#", kLanguageNone);
    EXPECT_TRUE(notes.ConvertWith(fallback));
    for (size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i].Syllables().size(), 1u);
        const auto& syllable = notes[i].Syllables()[0];
        ASSERT_EQ(syllable.phonemes.size(), 1u);
        EXPECT_EQ(syllable.phonemes[0].phoneme, "xx");
        EXPECT_EQ(syllable.phonemes[0].kind, "");
        // The first note was Korean, but the placeholder belongs to no language.
        EXPECT_EQ(syllable.language, kLanguageNone);
        EXPECT_EQ(syllable.text, "");
    }
    // "(A)" sets bit 23, which is 0x800000, and "#" sets bit 28.
    EXPECT_EQ(notes[0].Syllables()[0].phonemes[0].flags, 0x800000u);
    EXPECT_EQ(notes[1].Syllables()[0].phonemes[0].flags, 1u << 28);
}

TEST(UnknownLyricConverter, UsesBracketedPronunciationsAndSkipsConvertedNotes) {
    UnknownLyricConverter fallback;
    LabelNotes notes;
    // In the brackets "|" parts syllables and "," parts phonemes, so this is "a" followed by "i
    // u". The pronunciation has to be applied before the conversion that uses it.
    auto& bracketed = notes.Add("la[a|i,u]#");
    ASSERT_TRUE(bracketed.ApplyPronunciation(nullptr));
    notes.Add("done").AddSyllable({ScorePhonemeInfo("v", "o", 0)}, kLanguageJapanese, "0");
    notes.ConvertWith(fallback);
    EXPECT_EQ(notes.PhonemeText(), "a|i u / o");
    // The fallback knows no phoneme kinds, so KindText shows one dash per phoneme.
    EXPECT_EQ(bracketed.KindText(), "-|--");
    // The "#" after the brackets reaches the last phoneme of the second syllable too.
    EXPECT_EQ(bracketed.Syllables()[1].phonemes[1].flags, 1u << 28);
}

TEST(UnknownLyricConverter, AnswersForEveryLanguage) {
    UnknownLyricConverter fallback;
    std::string out = "old";
    // Language 99 is accepted like a named one, and the old text in out is replaced by an empty
    // string.
    EXPECT_TRUE(fallback.IsConvertible(3, 99, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(fallback.IsSupportedLanguage(kLanguageNone));
    EXPECT_TRUE(fallback.IsSupportedLanguage(-4));
    fallback.GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil");
}
