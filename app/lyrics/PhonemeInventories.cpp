/*
 * Supplies the phoneme lists of each language and checks phoneme strings against them. Japanese
 * and Mandarin lists are written out here, while the Korean and French ones and the English check
 * list are read from the built-in rule texts. Each list built here is made once, on first use, and
 * shared afterwards. A check picks the list for the language, cuts the string into pieces, strips
 * the marks that language allows and looks each piece up.
 */
#include "app/lyrics/PhonemeInventories.h"

#include "app/common/LanguageTables.h"
#include "app/lyrics/PhonemeRuleTexts.h"
#include "app/lyrics/RuleTextReader.h"

namespace cantelo {

namespace {

using namespace SingerConstants;

constexpr const char* kVowelsKey = "VOWELS";

// Separate the names by single blanks: two in a row would add an empty name, and a check against
// that list would then accept an empty piece such as the one in "k,,a".
juce::StringArray Names(const char* blankSeparated) {
    return juce::StringArray::fromTokens(blankSeparated, " ", "");
}

// Every phoneme of the kana table, in the order the table first names it.
const juce::StringArray& JapanesePhonemes() {
    static const juce::StringArray phonemes =
        Names("k w a i u e o g by v N r ry y m my p b h hy f py n ny d t dy ty z ts cl j ch s sh gy ky");
    return phonemes;
}

const juce::StringArray& JapanesePhonemesWithDevoicedVowels() {
    static const juce::StringArray phonemes = [] {
        // Kept apart from the plain list, which GetPhonemeTable returns, so the devoiced vowels
        // are accepted on request but not offered. Lookup is case-sensitive, which is what tells
        // "A" from "a".
        juce::StringArray list = Names("A I U E O");
        list.addArray(JapanesePhonemes());
        return list;
    }();
    return phonemes;
}

// Every phoneme of the pinyin table followed by the Mandarin vowels it lacks.
const juce::StringArray& MandarinPhonemes() {
    // The two literals are joined into one string; the blank at the end of the first keeps "iou"
    // and "ian" apart.
    static const juce::StringArray phonemes = Names(
        "a b p m f d t n l g k h j q sx zh ch sh r z c s o e ai ei ao ou an en ang eng ong ii iii i ia ie iao io iou "
        "ian in iang ing iong u v ua uo uai uei uan van uen vn uang ueng ve er eh ue nn ll");
    return phonemes;
}

// Every English phoneme the rules can sing, which is more than the panel offers.
const juce::StringArray& EnglishCheckPhonemes() {
    // The names come from the keys of the conversion rules, so an entry added there also widens
    // what IsValidEnglishPhonemes accepts.
    static const juce::StringArray phonemes =
        RuleTextReader::ReadEntryKeys(GetPhonemeRuleText(en_US), "PHONEME_CONVERSION_RULES_TO_JAPANESE");
    return phonemes;
}

const juce::StringArray& KoreanPhonemes() {
    static const juce::StringArray phonemes = [] {
        const juce::String rules = GetPhonemeRuleText(ko_KR);
        juce::StringArray list = RuleTextReader::ReadList(rules, kVowelsKey);
        // The vowels come first and the phonemes of the three jamo tables are appended after them;
        // this is also the order GetPhonemeTable returns. The key names must match those in the
        // Korean rule text.
        RuleTextReader::AppendTablePhonemes(rules, {"INITIAL_PHONEMES", "MEDIAL_PHONEMES", "FINAL_PHONEMES"}, list);
        return list;
    }();
    return phonemes;
}

const juce::StringArray& FrenchPhonemes() {
    static const juce::StringArray phonemes = [] {
        const juce::String rules = GetPhonemeRuleText(fr_FR);
        juce::StringArray list = RuleTextReader::ReadList(rules, kVowelsKey);
        // The SEMIVOWELS entry is not read. Its "j" and "w" are in the list because CONSONANTS
        // names them too.
        list.addArray(RuleTextReader::ReadList(rules, "CONSONANTS"));
        return list;
    }();
    return phonemes;
}

bool AllPiecesAreIn(const juce::String& phonemes, const juce::StringArray& inventory, juce::StringRef marks) {
    // An empty string has no pieces and passes. A doubled or trailing separator leaves an empty
    // piece, which is in none of the lists, so "k," fails.
    for (const auto& piece : juce::StringArray::fromTokens(phonemes, ",|", "")) {
        // Marks are removed wherever they stand, not just at the end: in Mandarin both "ao3" and
        // "3ao" are looked up as "ao". A piece made of marks alone becomes empty and fails.
        if (!inventory.contains(piece.removeCharacters(marks))) return false;
    }
    return true;
}

// allowDevoiced matters for Japanese alone; the other languages get the same check either way.
bool IsValidForLanguage(const juce::String& phonemes, VoiceLanguageID language, bool allowDevoiced) {
    switch (language) {
        case ja_JP:
            return allowDevoiced ? IsValidJapanesePhonemesAllowingDevoiced(phonemes)
                                 : IsValidJapanesePhonemes(phonemes);
        case en_US:
        case en_AU: return IsValidEnglishPhonemes(phonemes);
        case zh_CN:
        case zh_TW: return IsValidMandarinPhonemes(phonemes);
        case ko_KR: return IsValidKoreanPhonemes(phonemes);
        case fr_FR: return IsValidFrenchPhonemes(phonemes);
    }
    // Reached for a value that none of the cases names, so an unknown language accepts nothing,
    // not even the empty string.
    return false;
}

}  // namespace

namespace SingerConstants {

juce::StringArray GetPhonemeSuffixes(VoiceLanguageID language) {
    switch (language) {
        case en_US:
        case en_AU: return {"*", "~"};
        case zh_CN:
        case zh_TW: return Names("0 1 2 3 4");
        default: return {};
    }
}

juce::StringArray GetPhonemeTable(VoiceLanguageID language) {
    switch (language) {
        case ja_JP: return JapanesePhonemes();
        case en_US:
        case en_AU: return EnglishPhonemes;
        case zh_CN:
        case zh_TW: return MandarinPhonemes();
        case ko_KR: return KoreanPhonemes();
        case fr_FR: return FrenchPhonemes();
    }
    return {};
}

juce::StringArray GetVowels(VoiceLanguageID language) {
    // Returns what the rule text puts under VOWELS, which is wider than the vowel letters: "N" for
    // Japanese, "ll" and "mm" for English.
    return RuleTextReader::ReadList(GetPhonemeRuleText(language), kVowelsKey);
}

bool IsValidPhonemes(const juce::String& phonemes, VoiceLanguageID language) {
    return IsValidForLanguage(phonemes, language, false);
}

bool IsValidPhonemesAllowingDevoiced(const juce::String& phonemes, VoiceLanguageID language) {
    return IsValidForLanguage(phonemes, language, true);
}

bool IsValidJapanesePhonemes(const juce::String& phonemes) {
    return AllPiecesAreIn(phonemes, JapanesePhonemes(), "");
}

bool IsValidJapanesePhonemesAllowingDevoiced(const juce::String& phonemes) {
    return AllPiecesAreIn(phonemes, JapanesePhonemesWithDevoicedVowels(), "");
}

bool IsValidEnglishPhonemes(const juce::String& phonemes) {
    // The marks must stay in step with GetPhonemeSuffixes, or a suffix it offers would make a
    // string invalid. The same holds for the digits in the Mandarin check.
    return AllPiecesAreIn(phonemes, EnglishCheckPhonemes(), "*~");
}

bool IsValidMandarinPhonemes(const juce::String& phonemes) {
    // Stripping digits cannot damage a name, because no Mandarin phoneme in the list contains one.
    return AllPiecesAreIn(phonemes, MandarinPhonemes(), "01234");
}

bool IsValidKoreanPhonemes(const juce::String& phonemes) {
    return AllPiecesAreIn(phonemes, KoreanPhonemes(), "");
}

bool IsValidFrenchPhonemes(const juce::String& phonemes) {
    return AllPiecesAreIn(phonemes, FrenchPhonemes(), "");
}

}  // namespace SingerConstants

}  // namespace cantelo
