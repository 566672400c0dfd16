/*
 * Checks the tables that tie voice language ids, note language codes, locales and display names
 * together, and the solfege syllables built on the same ids. The language tests go from an id to
 * its code and back, then try values just outside the table to pin down the fallbacks. The solfege
 * tests take degrees as semitones above the tonic, first the seven scale notes and then the ones
 * between them.
 */
#include <gtest/gtest.h>

#include "app/common/LanguageConstants.h"
#include "app/common/SolfegeSyllables.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

using namespace SingerConstants;

TEST(LanguageConstants, EveryVoiceLanguageHasItsCodeLocaleAndNames) {
    const struct {
        VoiceLanguageID id;
        const char* locale;
        const char* name;
        const char* writingSystems;
    } rows[] = {
        {ja_JP, "ja_JP", "Japanese", "Hiragana, Katakana"},
        {en_US, "en_US", "English", "Alphabet"},
        {zh_CN, "zh_CN", "Mandarin", "Simplified, Traditional, Pinyin, Bopomofo"},
        {zh_TW, "zh_TW", "Mandarin (Taiwan)", "Simplified, Traditional, Pinyin, Bopomofo"},
        {ko_KR, "ko_KR", "Korean", "Hangul"},
        {fr_FR, "fr_FR", "French", "Latin alphabet"},
        {en_AU, "en_AU", "English (Australia)", "Alphabet"},
    };
    for (const auto& row : rows) {
        // Codes are ids plus one because code 0 means the default language: ja_JP is id 0 and code
        // 1. The fallbacks 0 here and -1 below match no row, so a failed lookup cannot pass by
        // chance.
        const int code = NoteLanguageFromLanguageID(row.id, 0);
        EXPECT_EQ(code, row.id + 1) << row.locale;
        EXPECT_EQ(LanguageIDFromNoteLanguage(code, -1), row.id) << row.locale;
        EXPECT_EQ(LanguageIDFromLocale(row.locale), row.id) << row.locale;
        EXPECT_EQ(GetLanguageName(code), row.name) << row.locale;
        EXPECT_EQ(GetWritingSystemName(code), row.writingSystems) << row.locale;
    }
}

TEST(LanguageConstants, CodesAndIdsOutsideTheTableFallBack) {
    // Ids run from 0 to 6, so 7 and -1 are the nearest ones outside. The expected results differ
    // between calls to show that the caller's own fallback comes back.
    EXPECT_EQ(NoteLanguageFromLanguageID(static_cast<VoiceLanguageID>(7), 2), 2);
    EXPECT_EQ(NoteLanguageFromLanguageID(static_cast<VoiceLanguageID>(-1), 0), 0);
    EXPECT_EQ(LanguageIDFromNoteLanguage(0, 4), 4);
    EXPECT_EQ(LanguageIDFromNoteLanguage(8, 1), 1);
    EXPECT_EQ(LanguageIDFromNoteLanguage(-3, 0), 0);
    // A locale has no fallback argument; whatever is unknown becomes en_US.
    EXPECT_EQ(LanguageIDFromLocale("de_DE"), en_US);
    EXPECT_EQ(LanguageIDFromLocale("ja_jp"), en_US);  // exact match only
    EXPECT_EQ(LanguageIDFromLocale(""), en_US);
    // Codes run from 1 to 7. Outside them the name is "Default" but the writing system is empty.
    for (const int code : {0, 8, 9, -1}) {
        EXPECT_EQ(GetLanguageName(code), "Default") << code;
        EXPECT_TRUE(GetWritingSystemName(code).isEmpty()) << code;
    }
}

TEST(LanguageConstants, SyllableSeparationUsesTheLocaleOfFrenchAndAustralianNotes) {
    EXPECT_EQ(SyllableLocaleFromNoteLanguage(6), "fr_FR");
    EXPECT_EQ(SyllableLocaleFromNoteLanguage(7), "en_AU");
    // Japanese, Mandarin and Korean notes get en_US as well, not a locale of their own.
    for (const int code : {0, 1, 2, 3, 5, 8}) EXPECT_EQ(SyllableLocaleFromNoteLanguage(code), "en_US") << code;
}

TEST(SolfegeSyllables, ScaleDegreesNameTheirSyllablesInEveryLanguage) {
    const struct {
        VoiceLanguageID language;
        std::vector<const char*> syllables;  // degrees 0, 2, 4, 5, 7, 9, 11
    } rows[] = {
        {ja_JP, {"ド", "レ", "ミ", "ファ", "ソ", "ラ", "シ"}},
        {en_US, {"Do", "Re", "Mi", "Fa", "So", "La", "Ti"}},
        {zh_CN, {"duo1", "lai2", "mi1", "fa1", "suo1", "la1", "xi1"}},
        {zh_TW, {"duo1", "lai2", "mi1", "fa1", "suo1", "la1", "xi1"}},
        {ko_KR, {"도", "레", "미", "파", "솔", "라", "시"}},
        {fr_FR, {"Do", "Re", "Mi", "Fa", "Sol", "La", "Si"}},
        {en_AU, {"Do", "Re", "Mi", "Fa", "So", "La", "Ti"}},
    };
    const unsigned degrees[] = {0, 2, 4, 5, 7, 9, 11};
    // On the seven scale notes the mode makes no difference, so major and minor are held to the
    // same row. This includes degrees such as 4 and 9, which natural minor does not contain.
    for (const auto& row : rows) {
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(GetDoReMiSyllable(degrees[i], true, row.language), Utf8(row.syllables[i])) << row.language;
            EXPECT_EQ(GetDoReMiSyllable(degrees[i], false, row.language), Utf8(row.syllables[i])) << row.language;
        }
    }
}

TEST(SolfegeSyllables, ChromaticDegreesBorrowByMode) {
    // Between scale notes, major takes the name of the note below: 3 reads Re like 2, and 8 reads
    // So like 7. Minor takes the one above for 3, 8 and 10, giving Mi, La and Ti. Degrees 1 and 6
    // take the lower name in both modes.
    const struct {
        unsigned degree;
        const char* major;
        const char* minor;
    } cases[] = {
        {1, "Do", "Do"},  {3, "Re", "Mi"},  {6, "Fa", "Fa"},
        {8, "So", "La"},  {10, "La", "Ti"}, {15, "Re", "Mi"},  // taken modulo 12
        {12, "Do", "Do"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDoReMiSyllable(c.degree, true, en_US), c.major) << c.degree;
        EXPECT_EQ(GetDoReMiSyllable(c.degree, false, en_US), c.minor) << c.degree;
    }
    // Borrowing works on the degree and not on the English names: 15 is 3 modulo 12, so Japanese
    // gives its own Re in major and Mi in minor.
    EXPECT_EQ(GetDoReMiSyllable(15, true, ja_JP), Utf8("レ"));
    EXPECT_EQ(GetDoReMiSyllable(15, false, ja_JP), Utf8("ミ"));
    EXPECT_EQ(GetDoReMiSyllable(6, false, ja_JP), Utf8("ファ"));
    // A language outside the table gives an empty syllable, with no fallback to English.
    EXPECT_TRUE(GetDoReMiSyllable(0, true, static_cast<VoiceLanguageID>(7)).isEmpty());
    EXPECT_TRUE(GetDoReMiSyllable(0, true, static_cast<VoiceLanguageID>(-1)).isEmpty());
}

}  // namespace cantelo
