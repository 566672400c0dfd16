/*
 * Cuts words into syllables with the engine's separator, which Separate starts through IsReady
 * when it is first needed. The pieces that come back are accepted by SyllablesOfWord only if they
 * rebuild the word. Exceptions derived from std::exception end as a false result, like error
 * codes.
 */
#include "app/lyrics/SyllableSplitter.h"

#include <exception>

#include "app/common/TextFromBytes.h"
#include "app/lyrics/UserDictionaryData.h"

namespace cantelo {

namespace {

constexpr int kSuccess = 0;

}  // namespace

SyllableSplitter::SyllableSplitter(const juce::String& locale_, const juce::File& languageDataFolder)
    : locale(locale_), dictionaryFolder(languageDataFolder) {}

bool SyllableSplitter::IsReady() {
    if (initialised) return ready;
    // Set before the attempt, so a failed start is remembered and the dictionaries are not read
    // again for each word.
    initialised = true;
    const UserDictionaryData dictionaries = LoadDictionaryFolder(dictionaryFolder.getFullPathName(), locale);
    try {
        ready = separator.Initialize(locale.toStdString(), dictionaries.Blocks(), nullptr, 0) == kSuccess;
    } catch (const std::exception&) {
        ready = false;
    }
    return ready;
}

bool SyllableSplitter::Separate(const juce::String& word, juce::StringArray& syllables) {
    syllables.clear();
    if (!IsReady()) return false;
    const std::string text = word.toStdString();
    std::vector<std::string> pieces;
    try {
        if (separator.Separate(text, pieces) != kSuccess) return false;
    } catch (const std::exception&) {
        return false;
    }
    return SyllablesOfWord(text, pieces, syllables);
}

bool SyllableSplitter::SyllablesOfWord(const std::string& word, const std::vector<std::string>& pieces,
                                       juce::StringArray& syllables) {
    syllables.clear();
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    // The comparison is on UTF-8 bytes: "hel" and "lo" pass for "hello", "hel" and "o" do not.
    if (pieces.empty() || joined != word) return false;
    for (const std::string& piece : pieces) syllables.add(TextFromBytes(piece));
    return true;
}

}  // namespace cantelo
