/*
 * Converts a whole song verse with the Japanese analyzer, backed by a fallback converter in a
 * group, and compares the phonemes, syllable kinds and syllable texts with fixed strings. The
 * lyrics become notes, the notes are cut into phrases at the rests, and each phrase goes to the
 * group on its own. The results are then read back from the notes, so conversion has to come
 * before every check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Languages.h"
#include "engine/lyrics/JapaneseLyricAnalyzer.h"
#include "engine/lyrics/LyricConverterGroup.h"
#include "engine/lyrics/UnknownLyricConverter.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::LabelNotes;

namespace {

// Compared as a pointer, so a rest stays distinct from the empty lyric "", which is a sung note
// that holds the vowel before it.
constexpr const char* kRest = nullptr;

// Hands the converter each run of notes between rests, as the score does.
void ConvertPhrases(ILyricConverter& converter, const LabelNotes& notes) {
    ConvertableIterator start = notes.begin();
    for (ConvertableIterator it = notes.begin(); it != notes.end(); ++it) {
        if (!(*it)->IsRest()) continue;
        // A rest at the start or right after another rest leaves an empty run, which is not handed
        // over.
        if (start != it) converter.Convert("UTF-8", start, it);
        start = it + 1;
    }
    if (start != notes.end()) converter.Convert("UTF-8", start, notes.end());
}

}  // namespace

// The first verse of a well-known school song of 1914, one or more morae
// per note, with held notes and rests between the lines.
TEST(JapaneseSong, VerseBecomesTheExpectedSyllables) {
    JapanesePackage package;
    JapaneseLyricAnalyzer japanese("utf_8, utf8, utf-8", 0);
    ASSERT_TRUE(japanese.Load(package.Dictionary()));
    UnknownLyricConverter fallback;
    LyricConverterGroup group;
    group.AddConf(&japanese);
    group.AddConf(&fallback);

    const std::vector<const char*> lyrics = {
        "う", "さ", "ぎ", "お",  "い", "し", "か", "の", "や",  "ま",   "",     kRest,   "こ",  "ぶ",
        "な", "つ", "り", "し",  "か", "の", "か", "わ", kRest, "ゆめ", "は",   "いま",  "も",  "めぐ",
        "り", "て", "ー", kRest, "わ", "す", "れ", "が", "た",  "き",   "ふる", "さと#", kRest,
    };
    LabelNotes notes;
    for (const char* lyric : lyrics) {
        if (lyric == kRest) {
            notes.AddRest();
        } else {
            notes.Add(lyric, kLanguageJapanese);
        }
    }
    ConvertPhrases(group, notes);

    // A slash parts notes and a bar parts syllables within a note. A rest adds nothing between its
    // slashes, hence the doubled ones.
    EXPECT_EQ(notes.PhonemeText(),
              "u / s a / g i / o / i / sh i / k a / n o / y a / m a / a /  / "
              "k o / b u / n a / ts u / r i / sh i / k a / n o / k a / w a /  / "
              "y u|m e / h a / i|m a / m o / m e|g u / r i / t e / e /  / "
              "w a / s u / r e / g a / t a / k i / f u|r u / s a|t o / ");

    std::string kinds;
    std::string texts;
    for (size_t i = 0; i < notes.size(); ++i) {
        kinds += notes[i].KindText() + " ";
        for (const auto& syllable : notes[i].Syllables()) {
            EXPECT_EQ(syllable.language, kLanguageJapanese);
            texts += syllable.text;
        }
    }
    EXPECT_EQ(kinds,
              "v cv cv v v cv cv cv cv cv v  "
              "cv cv cv cv cv cv cv cv cv cv  "
              "cv|cv cv v|cv cv cv|cv cv cv v  "
              "cv cv cv cv cv cv cv|cv cv|cv  ");
    // One character per syllable, 42 in all. The lone "1" is the 32nd, from the note "ー"; the
    // empty note after "ま" also holds a vowel but gives "0".
    EXPECT_EQ(texts, std::string(31, '0') + "1" + std::string(10, '0'));
    // The last note is a rest, so the one before it is "さと#", whose mark flags the phonemes of
    // both its syllables.
    for (const auto& syllable : notes[notes.size() - 2].Syllables()) {
        for (const ScorePhonemeInfo& phoneme : syllable.phonemes) EXPECT_EQ(phoneme.flags, 1u << 28);
    }
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i].IsConverted(), !notes[i].IsRest()) << i;
}
