/*
 * Turns a block of lyric text into one string per note. ParseLyricsToNotes either cuts at blanks
 * or picks a splitter by note language, then shortens the finished list to the caller's limit. The
 * Japanese path scans UTF-8 bytes against a kana table loaded for that call, the Mandarin path
 * scans code points with the shared syllable matchers, and English and French words go through a
 * syllable splitter built for that call. Both scans consume at least one byte or character per
 * round, which is what makes them end on any input.
 */
#include "app/lyrics/LyricSplitting.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/common/TextFromBytes.h"
#include "app/common/LanguageConstants.h"
#include "app/lyrics/MandarinSyllables.h"
#include "app/lyrics/PhonemeTable.h"
#include "app/lyrics/SyllableSplitter.h"

namespace cantelo {

namespace {

using namespace SingerConstants;

// The same blank in two forms: a code point for JUCE strings and its UTF-8 bytes for the byte scan
// in SplitJapanese. Change both together.
constexpr juce::juce_wchar kIdeographicSpace = 0x3000;
constexpr const char* kIdeographicSpaceUtf8 = "\xe3\x80\x80";
constexpr const char* kLongVowelMarkUtf8 = "\xe3\x83\xbc";  // ー
constexpr juce::juce_wchar kBopomofoToneMarks[] = {0x02ca, 0x02c7, 0x02cb, 0x02d9};
constexpr juce::juce_wchar kFirstNonAscii = 0x80;

bool IsBopomofoToneMark(juce::juce_wchar c) {
    for (const juce::juce_wchar mark : kBopomofoToneMarks) {
        if (c == mark) return true;
    }
    return false;
}

// Digits from 5 up do not end a syllable: "ma5" counts as text without a tone digit and is cut by
// syllable matching into "ma" and "5".
bool IsToneDigit(juce::juce_wchar c) {
    return c >= '0' && c <= '4';
}

bool IsAsciiLetterOrDigit(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// Indexing a juce::String walks its encoded characters, so the Mandarin scan works on a vector,
// where any position is reached at once.
std::vector<juce::juce_wchar> CodePointsOf(const juce::String& text) {
    std::vector<juce::juce_wchar> codePoints;
    for (auto p = text.getCharPointer(); !p.isEmpty();) codePoints.push_back(p.getAndAdvance());
    return codePoints;
}

juce::String TextOf(const std::vector<juce::juce_wchar>& codePoints, size_t begin, size_t end) {
    juce::String text;
    for (size_t i = begin; i < end; ++i) text += juce::String::charToString(codePoints[i]);
    return text;
}

// The number of bytes of the UTF-8 sequence that begins at position at, bounded by what
// is there; 1 for a byte that starts no well-formed sequence.
size_t Utf8SequenceLength(const std::string& bytes, size_t at) {
    // Needs at < bytes.size(); the subtraction in the length check below relies on it too.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    size_t length = 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    // A sequence cut off by the end of the text counts as one byte, so the continuation test below
    // never reads past the end.
    if (length > bytes.size() - at) return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xc0) != 0x80) return 1;
    }
    return length;
}

// The longest syllable at position from of the text, at least one character.
size_t SyllableLength(const SyllableMatcher& syllables, const std::vector<juce::juce_wchar>& text, size_t from) {
    // Must be no less than the longest listed syllable, or matches would be cut short. Pinyin
    // needs 6 ("zhuang"), bopomofo 3. The caller must pass a position inside the text, because the
    // matcher answers 1 even for an empty string.
    constexpr size_t kMostSyllableCharacters = 8;
    const size_t end = std::min(text.size(), from + kMostSyllableCharacters);
    return static_cast<size_t>(syllables.LongestPrefix(TextOf(text, from, end)));
}

// A tone mark joins the lyric before it unless that one already ends in a mark;
// otherwise it opens the next lyric.
void AddBopomofoToneMark(const std::vector<juce::juce_wchar>& text, size_t& at, juce::StringArray& lyrics) {
    // With "ㄇㄚ˙˙ㄇㄚ" the first mark completes "ㄇㄚ˙"; the second finds a lyric that already ends in
    // a mark and so starts "˙ㄇㄚ". The position is advanced here past everything consumed,
    // including that following syllable.
    const juce::juce_wchar mark = text[at++];
    if (!lyrics.isEmpty()) {
        juce::String& last = lyrics.getReference(lyrics.size() - 1);
        if (!IsBopomofoToneMark(last.getLastCharacter())) {
            last += juce::String::charToString(mark);
            return;
        }
    }
    size_t length = 0;
    // A mark at the very end of the text has no syllable to take and becomes a lyric by itself.
    if (at < text.size()) length = SyllableLength(BopomofoMatcher(), text, at);
    lyrics.add(juce::String::charToString(mark) + TextOf(text, at, at + length));
    at += length;
}

juce::StringArray SplitEnglishOrFrench(const juce::String& text, int noteLanguage, const juce::File& folder) {
    SyllableSplitter splitter(SyllableLocaleFromNoteLanguage(noteLanguage), folder);
    if (!splitter.IsReady()) return {};
    // The callback may hold the splitter by reference because it is used only while this call
    // runs.
    return LyricSplitting::SplitWordsIntoSyllables(text,
                                                   [&splitter](const juce::String& word, juce::StringArray& syllables) {
                                                       return splitter.Separate(word, syllables);
                                                   });
}

bool LoadKanaTable(const juce::File& languageDataFolder, PhonemeTable& table) {
    juce::MemoryBlock data;
    const juce::File file = languageDataFolder.getChildFile(LyricSplitting::kJapaneseTableFileName);
    // Load also refuses a table with a repeated key or a line of one field, so a malformed table
    // ends in the same empty result as an absent one.
    if (!file.existsAsFile() || !file.loadFileAsData(data) || data.isEmpty()) return false;
    return table.Load(data.getData(), data.getSize());
}

void KeepFirst(juce::StringArray& lyrics, int maxCount) {
    // A negative limit empties the list. The second argument of removeRange is a count, which JUCE
    // clips to the strings that remain.
    if (lyrics.size() > maxCount) lyrics.removeRange(std::max(maxCount, 0), lyrics.size());
}

}  // namespace

namespace LyricSplitting {

juce::StringArray SplitAtSpaces(const juce::String& text) {
    const juce::String blanks = " " + juce::String::charToString(kIdeographicSpace);
    juce::StringArray lyrics =
        juce::StringArray::fromTokens(text.replace("\r\n", " ").replaceCharacter('\n', ' '), blanks, "");
    // With false, only strings of no length are dropped, such as those between two blanks; a token
    // made of a tab alone stays a lyric.
    lyrics.removeEmptyStrings(false);
    return lyrics;
}

juce::StringArray SplitJapanese(const std::string& utf8, const PhonemeTable& kanaTable) {
    // Building the view from c_str() is what ends the text at its first zero byte.
    const std::string_view input(utf8.c_str());
    std::string text;
    text.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        // Line ends are dropped rather than turned into blanks, so a kana key can match across a
        // line break. A carriage return without a line feed after it is kept.
        if (input[i] == '\n' || (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n')) continue;
        text += input[i];
    }
    const std::string longVowelMark = kLongVowelMarkUtf8;
    juce::StringArray lyrics;
    size_t at = 0;
    while (at < text.size()) {
        const auto first = static_cast<unsigned char>(text[at]);
        size_t length = 0;
        bool isLyric = true;
        // The order of these tests decides the cut. The long vowel mark and ASCII letters and
        // digits are tested before the table, so a key that begins with one of them is never
        // matched from that position; a key that has the mark further in still can be.
        if (text.compare(at, longVowelMark.size(), longVowelMark) == 0) {
            length = longVowelMark.size();
        } else if (IsAsciiLetterOrDigit(first)) {
            length = 1;
        } else if (first == ' ') {
            length = 1;
            isLyric = false;
        } else if (const auto match = kanaTable.FindLongestPrefix(text.substr(at, PhonemeTable::kMostKeyBytes));
                   match.key != nullptr) {
            // Takes the longest key: with both き and きゃ in the table, "きゃ" is one lyric of 6
            // bytes. The search tries no empty prefix, so this length is at least 1.
            length = match.key->size();
        } else {
            length = Utf8SequenceLength(text, at);
            isLyric = text.compare(at, length, kIdeographicSpaceUtf8) != 0;
        }
        if (isLyric) lyrics.add(TextFromBytes(text.data() + at, length));
        at += length;
    }
    return lyrics;
}

juce::StringArray SplitMandarin(const juce::String& text) {
    const std::vector<juce::juce_wchar> characters = CodePointsOf(text.replace("\r\n", "").removeCharacters("\n "));
    juce::StringArray lyrics;
    // Where the next tone digit at or after the current position lies (size: none).
    size_t nextDigit = 0;
    size_t at = 0;
    while (at < characters.size()) {
        const juce::juce_wchar first = characters[at];
        if (first < kFirstNonAscii) {
            // The digit position only moves forward and is reused until the scan passes it.
            // Searching afresh for every syllable would rescan the rest of a long text without
            // digits each time.
            if (nextDigit < at) nextDigit = at;
            while (nextDigit < characters.size() && !IsToneDigit(characters[nextDigit])) ++nextDigit;
            // A tone digit ahead closes the lyric: "ni3hao3" gives "ni3" and "hao3", and
            // everything up to the digit stays together, so "nihao3" is one lyric. With no digit
            // ahead, "nihao" is matched into "ni" and "hao". A digit at the current position has
            // nothing before it and becomes a lyric of its own.
            const size_t end = nextDigit < characters.size() && nextDigit != at
                                   ? nextDigit + 1
                                   : at + SyllableLength(PinyinMatcher(), characters, at);
            lyrics.add(TextOf(characters, at, end));
            at = end;
        } else if (IsBopomofoToneMark(first)) {
            AddBopomofoToneMark(characters, at, lyrics);
        } else {
            // Also takes characters that are not bopomofo, such as Chinese characters: nothing
            // matches, the length is 1, and each becomes its own lyric.
            const size_t length = SyllableLength(BopomofoMatcher(), characters, at);
            lyrics.add(TextOf(characters, at, at + length));
            at += length;
        }
    }
    return lyrics;
}

juce::StringArray SplitWordsIntoSyllables(const juce::String& text, const SyllableSeparation& separate) {
    juce::StringArray lyrics;
    const juce::String blanks = text.replace("\r\n", " ").replaceCharacter('\n', ' ');
    for (const auto& word : juce::StringArray::fromTokens(blanks, " ", "")) {
        if (word.isEmpty()) continue;
        juce::StringArray syllables;
        // Whatever a failed separation left in the array is ignored, because the array is new for
        // each word.
        if (!separate(word, syllables) || syllables.isEmpty()) {
            lyrics.add(word);
            continue;
        }
        lyrics.add(syllables[0]);
        // A word cut into "hel" and "lo" yields "hel" and "-lo".
        for (int i = 1; i < syllables.size(); ++i) lyrics.add("-" + syllables[i]);
    }
    return lyrics;
}

juce::StringArray SplitKorean(const juce::String& text) {
    juce::StringArray lyrics;
    // One lyric per code point: a precomposed hangul syllable stays whole, while separate jamo and
    // punctuation each take a note.
    for (const juce::juce_wchar c : CodePointsOf(text.replace("\r\n", "").removeCharacters("\n ")))
        lyrics.add(juce::String::charToString(c));
    return lyrics;
}

}  // namespace LyricSplitting

juce::StringArray ParseLyricsToNotes(const juce::String& text, bool splitAtSpaces, int noteLanguage, int maxCount,
                                     const juce::File& languageDataFolder) {
    juce::StringArray lyrics;
    if (splitAtSpaces) {
        lyrics = LyricSplitting::SplitAtSpaces(text);
    } else {
        switch (LanguageIDFromNoteLanguage(noteLanguage, -1)) {
            case ja_JP: {
                PhonemeTable kanaTable;
                // The table is read from disk on every call and lives only for this case;
                // SplitJapanese returns copied text, so nothing points into it afterwards.
                if (!LoadKanaTable(languageDataFolder, kanaTable)) return {};
                lyrics = LyricSplitting::SplitJapanese(text.toStdString(), kanaTable);
                break;
            }
            case zh_CN:
            case zh_TW: lyrics = LyricSplitting::SplitMandarin(text); break;
            case ko_KR: lyrics = LyricSplitting::SplitKorean(text); break;
            case en_US:
            case fr_FR:
            case en_AU: lyrics = SplitEnglishOrFrench(text, noteLanguage, languageDataFolder); break;
            default: return {};
        }
    }
    // The limit is applied after the whole text has been split, so it shortens the result but not
    // the work.
    KeepFirst(lyrics, maxCount);
    return lyrics;
}

}  // namespace cantelo
