/*
 * Builds the lists of pinyin and bopomofo syllables from initials and finals, and finds the
 * longest listed syllable at the start of a text. The lists and the two matchers over them are
 * built on first use and then shared for the life of the program. Before comparing, the text is
 * folded: tone-marked vowels become plain letters one for one, so a length found in the folded
 * text is also valid in the original. FirstColumnOfLines stands apart and only reads table text.
 */
#include "app/lyrics/MandarinSyllables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cantelo {

namespace {

// Initialized at program start, whereas PinyinSyllables reads it on its first call. That call must
// therefore not come from the static initializer of another source file, which might run before
// this one.
const juce::StringArray kPinyinInitials{"b", "p", "m", "f",  "d",  "t",  "n", "l", "g", "k", "h",
                                        "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s"};

bool IsPalatal(const juce::String& initial) {
    return initial == "j" || initial == "q" || initial == "x";
}

bool IsRetroflex(const juce::String& initial) {
    return initial == "zh" || initial == "ch" || initial == "sh" || initial == "r";
}

bool IsDentalSibilant(const juce::String& initial) {
    return initial == "z" || initial == "c" || initial == "s";
}

// The spelling after an initial by the final's own row of the pinyin chart.
juce::String SpellAfterInitial(const juce::String& initial, const juce::String& final) {
    // An empty result means the pair is left out of the list. Several finals share a written form,
    // and the rules here let only one of them produce it: "zhi" comes from "iii" and "zi" from
    // "ii", so plain "i" gives nothing after those initials. Finals not named below are appended
    // unchanged to any initial.
    const bool palatal = IsPalatal(initial);
    if (final == "ii") return IsDentalSibilant(initial) ? "i" : "";
    if (final == "iii") return IsRetroflex(initial) ? "i" : "";
    if (final == "i") return IsRetroflex(initial) || IsDentalSibilant(initial) ? "" : "i";
    if (final == "io" || final == "ueng") return "";
    if (final == "iou") return "iu";
    if (final == "u" || final == "uan" || final == "uen") {
        // After j, q and x a written "u" stands for the "v" finals, so "juan" is produced by "van"
        // below and not by "uan".
        if (palatal) return "";
        return final == "uen" ? "un" : final;
    }
    // Replaces the leading v by u after a palatal: j with "van" gives "juan", while l with "ve"
    // keeps "lve".
    if (final == "v" || final == "van" || final == "vn" || final == "ve")
        return palatal ? juce::String("u") + final.substring(1) : final;
    if (final == "uei") return "ui";
    if (final == "er") return "r";
    return final;
}

juce::StringArray BuildPinyinSyllables() {
    // Each final and its spelling without an initial (empty: never alone).
    const std::array<std::pair<const char*, const char*>, 39> finals{{
        {"a", "a"},       {"o", "o"},     {"e", "e"},       {"ai", "ai"},    {"ei", "ei"},     {"ao", "ao"},
        {"ou", "ou"},     {"an", "an"},   {"en", "en"},     {"ang", "ang"},  {"eng", "eng"},   {"ong", ""},
        {"ii", ""},       {"iii", ""},    {"i", "yi"},      {"ia", "ya"},    {"ie", "ye"},     {"iao", "yao"},
        {"ian", "yan"},   {"in", "yin"},  {"iang", "yang"}, {"ing", "ying"}, {"iong", "yong"}, {"io", "yo"},
        {"iou", "you"},   {"u", "wu"},    {"v", "yu"},      {"ua", "wa"},    {"uo", "wo"},     {"uai", "wai"},
        {"uei", "wei"},   {"uan", "wan"}, {"van", "yuan"},  {"uen", "wen"},  {"vn", "yun"},    {"uang", "wang"},
        {"ueng", "weng"}, {"ve", "yue"},  {"er", "er"},
    }};
    juce::StringArray syllables;
    for (const auto& [final, alone] : finals) {
        // "ong", "ii" and "iii" have no spelling of their own and appear only behind an initial.
        if (*alone != '\0') syllables.addIfNotAlreadyThere(alone);
        for (const auto& initial : kPinyinInitials) {
            const juce::String spelling = SpellAfterInitial(initial, final);
            if (spelling.isNotEmpty()) syllables.addIfNotAlreadyThere(initial + spelling);
        }
    }
    return syllables;
}

juce::StringArray BuildBopomofoSyllables() {
    const juce::StringArray initials = juce::StringArray::fromTokens(
        juce::String::fromUTF8("ㄅ ㄆ ㄇ ㄈ ㄉ ㄊ ㄋ ㄌ ㄍ ㄎ ㄏ ㄐ ㄑ ㄒ ㄓ ㄔ ㄕ ㄖ ㄗ ㄘ ㄙ"), " ", "");
    const juce::StringArray finals = juce::StringArray::fromTokens(
        juce::String::fromUTF8("ㄧ ㄨ ㄩ ㄦ ㄧㄚ ㄧㄝ ㄧㄠ ㄧㄡ ㄧㄢ ㄧㄣ ㄧㄤ ㄧㄥ ㄨㄚ ㄨㄛ ㄨㄞ ㄨㄟ ㄨㄢ ㄨㄣ "
                               "ㄨㄤ ㄨㄥ ㄩㄝ ㄩㄢ ㄩㄣ ㄩㄥ ㄚ ㄛ ㄜ ㄝ ㄞ ㄟ ㄠ ㄡ ㄢ ㄣ ㄤ ㄥ"),
        " ", "");
    // The retroflex and dental sibilants stand alone for zhi, chi, shi, ri, zi, ci and si.
    const juce::StringArray syllabicInitials =
        juce::StringArray::fromTokens(juce::String::fromUTF8("ㄓ ㄔ ㄕ ㄖ ㄗ ㄘ ㄙ"), " ", "");
    juce::StringArray syllables;
    for (const auto& initial : initials) {
        // Every initial is paired with every final, whether or not Mandarin uses the pair: 21
        // times 36 entries, before the 36 finals and 7 lone initials that follow. An initial such
        // as ㄅ is not listed alone, but the matchers still return 1 for it.
        for (const auto& final : finals) syllables.add(initial + final);
    }
    syllables.addArray(finals);
    syllables.addArray(syllabicInitials);
    return syllables;
}

// Each tone-marked vowel and the letter it folds to.
const std::vector<std::pair<juce::juce_wchar, juce::juce_wchar>>& ToneMarkFolds() {
    static const std::vector<std::pair<juce::juce_wchar, juce::juce_wchar>> folds = [] {
        // Plain "ü" folds to u but "ü" with a tone mark to v, so "lü" is looked up as "lu" and
        // "lǘ" as "lv". Case is kept here; the matching functions ignore it themselves. Only
        // precomposed letters are listed, so a vowel followed by a combining accent is not folded.
        const std::pair<const char*, char> groups[] = {
            {"āáǎà", 'a'}, {"ĀÁǍÀ", 'A'}, {"ēéěè", 'e'}, {"ĒÉĚÈ", 'E'}, {"īíǐì", 'i'}, {"ĪÍǏÌ", 'I'}, {"ōóǒò", 'o'},
            {"ŌÓǑÒ", 'O'}, {"ūúǔù", 'u'}, {"ŪÚǓÙ", 'U'}, {"ǖǘǚǜ", 'v'}, {"ǕǗǙǛ", 'V'}, {"ü", 'u'},    {"Ü", 'U'},
        };
        std::vector<std::pair<juce::juce_wchar, juce::juce_wchar>> list;
        for (const auto& [marked, plain] : groups) {
            for (auto p = juce::CharPointer_UTF8(marked); !p.isEmpty();)
                list.emplace_back(p.getAndAdvance(), static_cast<juce::juce_wchar>(plain));
        }
        return list;
    }();
    return folds;
}

juce::juce_wchar FoldToneMark(juce::juce_wchar c) {
    for (const auto& [marked, plain] : ToneMarkFolds()) {
        if (c == marked) return plain;
    }
    return c;
}

}  // namespace

namespace SingerConstants {

const juce::StringArray& PinyinSyllables() {
    static const juce::StringArray syllables = BuildPinyinSyllables();
    return syllables;
}

const juce::StringArray& BopomofoSyllables() {
    static const juce::StringArray syllables = BuildBopomofoSyllables();
    return syllables;
}

juce::String FoldPinyinToneMarks(const juce::String& text) {
    juce::String folded;
    // Folding never makes the text longer in bytes, since a marked letter becomes one ASCII byte,
    // so this one allocation is enough.
    folded.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        folded += juce::String::charToString(FoldToneMark(p.getAndAdvance()));
    return folded;
}

int LongestListPrefix(const juce::StringArray& syllables, const juce::String& text) {
    int longestSyllable = 0;
    for (const auto& syllable : syllables) longestSyllable = std::max(longestSyllable, syllable.length());
    // Cutting to the longest syllable first keeps the folding cost independent of the length of
    // the text.
    const juce::String head = FoldPinyinToneMarks(text.substring(0, longestSyllable));
    int best = 0;
    for (const auto& syllable : syllables) {
        const int length = syllable.length();
        // Skips syllables that cannot beat the best so far, so the order of the list does not
        // matter.
        if (length <= best || length > head.length()) continue;
        if (head.substring(0, length).equalsIgnoreCase(syllable)) best = length;
    }
    return std::max(best, 1);
}

// Copies the syllables, so the list passed in need not outlive the matcher. An empty list leaves
// the longest length at 0, and LongestPrefix then answers 1.
SyllableMatcher::SyllableMatcher(const juce::StringArray& syllables) {
    for (const auto& syllable : syllables) {
        lowerCaseSyllables_.insert(syllable.toLowerCase());
        longestSyllable_ = std::max(longestSyllable_, syllable.length());
    }
}

int SyllableMatcher::LongestPrefix(const juce::String& text) const {
    const juce::String head = FoldPinyinToneMarks(text.substring(0, longestSyllable_)).toLowerCase();
    // Goes from long to short, so the first hit is the longest: "xiang" is found before "xian" and
    // "xi". The choice is greedy: "xian" is always one syllable, while "xi'an" yields "xi". Pinyin
    // needs at most 6 lookups.
    for (int length = head.length(); length > 0; --length) {
        if (lowerCaseSyllables_.count(head.substring(0, length)) > 0) return length;
    }
    return 1;
}

const SyllableMatcher& PinyinMatcher() {
    static const SyllableMatcher matcher(PinyinSyllables());
    return matcher;
}

const SyllableMatcher& BopomofoMatcher() {
    static const SyllableMatcher matcher(BopomofoSyllables());
    return matcher;
}

juce::StringArray FirstColumnOfLines(const juce::String& tableText) {
    // Either character ends a line, so a "\r\n" pair leaves an empty entry between two lines;
    // result positions are therefore not line numbers in such a text.
    juce::StringArray lines = juce::StringArray::fromTokens(tableText, "\r\n", "");
    for (auto& line : lines) {
        const juce::StringArray fields = juce::StringArray::fromTokens(line, " ", "");
        for (const auto& field : fields) {
            // Leading blanks produce empty fields, which are passed over: "  ba b a" becomes "ba".
            if (field.isNotEmpty()) {
                line = field;
                break;
            }
        }
    }
    return lines;
}

}  // namespace SingerConstants

}  // namespace cantelo
