/*
 * Splits one fuzzer input into a flag, a note count, a kana table and a text, then runs the lyric
 * code on them and checks properties that must hold for whatever bytes arrive. The table and the
 * raw bytes go to the lookup and the Japanese splitting, the decoded text to the other splitters
 * and the notation functions. A broken property traps, which the fuzzer reports together with the
 * input. The two engine splitters are the state that lives on from one input to the next.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/LyricNotation.h"
#include "app/common/TextFromBytes.h"
#include "app/common/LanguageConstants.h"
#include "app/lyrics/LyricSplitting.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/lyrics/PhonemeTable.h"
#include "app/lyrics/ShiftJisText.h"
#include "app/lyrics/SyllableSplitter.h"
#include "engine/api/testdata/LanguageTestData.h"

// Any kana table and any lyric text, well-formed or not (as typed, pasted, or read
// from a MIDI file in Shift_JIS): loading and looking up the table, splitting the
// text into lyrics in every language (English and French words by the engine's
// separator with the tests' dictionaries), and the lyric notation and phoneme checks
// stay within their buffers, and the lyrics cover the text.

namespace cantelo {

namespace {

constexpr size_t kMostTableBytes = 4096;
constexpr int kMostNotes = 64;

// A trap, unlike assert, still works in builds that define NDEBUG.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckNoneEmpty(const juce::StringArray& lyrics) {
    for (const auto& lyric : lyrics) Check(lyric.isNotEmpty());
}

// A "\r" without a "\n" after it stays in the text, as do ideographic spaces; the Mandarin and
// Korean checks count on exactly this.
juce::String WithoutBlanksAndLineEnds(const juce::String& text) {
    return text.replace("\r\n", "").removeCharacters("\n ");
}

void FuzzTable(const PhonemeTable& table, const std::string& bytes) {
    const PhonemeTable::Result found = table.FindLongestPrefix(bytes);
    Check((found.key == nullptr) == (found.phonemes == nullptr));
    if (found.key == nullptr) return;
    Check(!found.key->empty() && found.key->size() <= PhonemeTable::kMostKeyBytes);
    // If the text is shorter than the key, compare is not zero, so this also catches a match that
    // runs past the end of the text.
    Check(bytes.compare(0, found.key->size(), *found.key) == 0);
}

// The engine's separator for English or French, started once with the tests'
// dictionaries, which are written to a scratch folder for the start only.
std::unique_ptr<SyllableSplitter> StartSplitter(const char* locale,
                                                const std::vector<nwsinger2::testing::LanguageTestFile>& files) {
    const juce::File folder = juce::File::createTempFile("cantelo_lyric_fuzz");
    for (const auto& file : files) {
        const juce::File target = folder.getChildFile(file.name);
        // File names may hold a subfolder, which has to exist before the file can be written.
        target.getParentDirectory().createDirectory();
        target.replaceWithData(file.bytes.data(), file.bytes.size());
    }
    auto started = std::make_unique<SyllableSplitter>(locale, folder);
    // IsReady reads the folder on its first call and afterwards returns the stored result, so this
    // call must come before the folder is deleted.
    Check(started->IsReady());
    folder.deleteRecursively();
    return started;
}

// Splitting marks later syllables with a hyphen that the text never had, so hyphens are taken out
// on both sides of the comparison: "ab" cut into "a" and "-b" still matches "ab".
void FuzzSyllables(const juce::String& text, SyllableSplitter& splitter) {
    const juce::StringArray lyrics = LyricSplitting::SplitWordsIntoSyllables(
        text, [&splitter](const juce::String& word, juce::StringArray& syllables) {
            return splitter.Separate(word, syllables);
        });
    // Syllables may be empty ("-" alone), but no letter of the text is lost.
    Check(lyrics.joinIntoString("").removeCharacters("-") == text.replace("\r\n", "").removeCharacters("\n -"));
}

void FuzzEnglishAndFrenchSyllables(const juce::String& text) {
    // Static, so the dictionaries are loaded for the first input and not again for each later one.
    static const auto english = StartSplitter("en_US", nwsinger2::testing::EnglishTestLanguageData("en_US"));
    static const auto french = StartSplitter("fr_FR", nwsinger2::testing::FrenchTestLanguageData());
    FuzzSyllables(text, *english);
    FuzzSyllables(text, *french);
}

void FuzzSplitting(const juce::String& text, int maxCount) {
    const juce::String unbroken = WithoutBlanksAndLineEnds(text);
    const juce::StringArray mandarin = LyricSplitting::SplitMandarin(text);
    CheckNoneEmpty(mandarin);
    // Joined together, the lyrics must give back the text without its blanks and line ends, so
    // nothing is lost, doubled or moved.
    Check(mandarin.joinIntoString("") == unbroken);
    const juce::StringArray korean = LyricSplitting::SplitKorean(text);
    // Korean gives one lyric per remaining character, whether it is Hangul or not.
    Check(korean.size() == unbroken.length());
    const juce::StringArray words = LyricSplitting::SplitAtSpaces(text);
    CheckNoneEmpty(words);
    for (const auto& word : words) Check(!word.containsAnyOf(" \n"));

    const LyricSplitting::SyllableSeparation cutAtDots = [](const juce::String& word, juce::StringArray& syllables) {
        syllables = juce::StringArray::fromTokens(word, ".", "");
        syllables.removeEmptyStrings();
        // The syllables are already filled in when this reports failure: "a!.b" leaves "a!" and
        // "b" but returns false. The splitting therefore also meets a separator that fails with
        // output.
        return !word.containsChar('!');
    };
    CheckNoneEmpty(LyricSplitting::SplitWordsIntoSyllables(text, cutAtDots));
    FuzzEnglishAndFrenchSyllables(text);

    const juce::File noLanguageData;
    // Code 1, Japanese, is not in this list; its splitting needs a table and is run directly in
    // LLVMFuzzerTestOneInput.
    for (const int noteLanguage : {0, 2, 3, 4, 5, 6, 7}) {
        for (const bool splitAtSpaces : {false, true}) {
            const juce::StringArray lyrics =
                ParseLyricsToNotes(text, splitAtSpaces, noteLanguage, maxCount, noLanguageData);
            // The count can be -1, which must give no lyrics, just as 0 does.
            Check(lyrics.size() <= juce::jmax(maxCount, 0));
        }
    }
}

void FuzzNotation(const juce::String& lyric) {
    const juce::String lyricPart = SingerConstants::GetLyricPart(lyric);
    const juce::String phonemes = SingerConstants::GetPhonemePart(lyric);
    Check(lyric.startsWith(lyricPart));
    Check(lyric.contains(phonemes));
    const juce::String replaced = SingerConstants::ReplaceLyricPart(lyric, "x");
    // The comparison is waived for a lyric without phonemes; otherwise a new lyric part must leave
    // the phonemes as they were.
    Check(SingerConstants::GetPhonemePart(replaced) == phonemes || phonemes.isEmpty());
    // One hyphen at most may go: "--a" has to keep at least two characters.
    Check(SingerConstants::StripLeadingHyphen(lyric).length() >= lyric.length() - 1);
    // Starts at -1, an id that belongs to no language, to try the checks outside their table too.
    for (int language = -1; language <= SingerConstants::kNumVoiceLanguages; ++language) {
        const auto id = static_cast<SingerConstants::VoiceLanguageID>(language);
        // Allowing devoiced phonemes may only widen what is accepted, so whatever passes the
        // strict check must pass this one.
        if (SingerConstants::IsValidPhonemes(phonemes, id))
            Check(SingerConstants::IsValidPhonemesAllowingDevoiced(phonemes, id));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The order of these four calls decides which bytes become which value. Changing it gives
    // saved inputs another meaning, and the text must come last because it takes whatever is left.
    const bool shiftJis = input.ConsumeBool();
    const int maxCount = input.ConsumeIntegralInRange(-1, kMostNotes);
    const std::string tableBytes = input.ConsumeRandomLengthString(kMostTableBytes);
    const std::string textBytes = input.ConsumeRemainingBytesAsString();

    PhonemeTable table;
    // The result is ignored on purpose of coverage: after a bad line the lines before it stay
    // loaded, and lookups in such a partial table must hold as well.
    table.Load(tableBytes.data(), tableBytes.size());
    FuzzTable(table, textBytes);
    const juce::StringArray japanese = LyricSplitting::SplitJapanese(textBytes, table);
    CheckNoneEmpty(japanese);
    // A lyric uses up at least one byte, so there can be no more lyrics than bytes.
    Check(static_cast<size_t>(japanese.size()) <= textBytes.size());

    // Decoding replaces malformed bytes, which is why SplitJapanese above is given the raw ones.
    const juce::String text = shiftJis ? SingerConstants::DecodeShiftJis(textBytes) : TextFromBytes(textBytes);
    FuzzSplitting(text, maxCount);
    FuzzNotation(text);
    return 0;
}

}  // namespace cantelo
