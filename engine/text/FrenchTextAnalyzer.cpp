/*
 * Loads the French language data and hands it to the parts that analyse a text. The compiled
 * stream comes first, because it fills the configuration and the word-ID map that later steps of
 * Load take as input. Load stops at its first failing step, and the list of multi-byte characters,
 * cut from a configuration value, is its last condition for success.
 */
#include "engine/text/FrenchTextAnalyzer.h"

#include <exception>

#include "engine/core/Languages.h"
#include "engine/core/StringHelpers.h"
#include "engine/text/TextAnalyzerLoading.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLanguageCode = "fr_FR";

}  // namespace

// The dictionaries, the unknown-word analyser and the lower-case converter are declared before the
// two analysers that take them, so they are already constructed here; the member order must stay
// that way.
FrenchTextAnalyzer::FrenchTextAnalyzer()
    : pronunciationAnalyzer_(systemDictionary_, userDictionary_, unknownWordAnalyzer_), phraseAnalyzer_(lowerCase_) {}

FrenchTextAnalyzer::~FrenchTextAnalyzer() = default;

void FrenchTextAnalyzer::Clear() {
    configuration_.Clear();
    wordIds_.Clear();
    charReplacer_.Clear();
    systemDictionary_.Clear();
    userDictionary_.Clear();
    syllableCrf_.Clear();
    unknownWordAnalyzer_.Clear();
    pronunciationAnalyzer_.Clear();
    lowerCase_.Clear();
    multibyteChars_.clear();
}

bool FrenchTextAnalyzer::Load(StreamDictionary& dictionary) {
    Clear();
    try {
        LoadCompiledDictFromStream(dictionary.Get(kLanguageCode, "/dict.bin"));
    } catch (const std::exception&) {
        return false;
    }
    if (!LoadOptionalUserDictionary(dictionary, kLanguageCode, userDictionary_, wordIds_)) return false;
    if (!syllableCrf_.Load(dictionary.Get(kLanguageCode, "/ssep.bin"))) return false;
    if (!pronunciationAnalyzer_.Initialize(configuration_)) return false;
    if (!lowerCase_.Load(configuration_.Get("LOWER_RULES"))) return false;
    if (!charReplacer_.Initialize(configuration_)) return false;
    return LoadMultibyteChars();
}

void FrenchTextAnalyzer::LoadCompiledDictFromStream(IInputStream& stream) {
    // The French version messages have always named the analyser this way.
    ReadCompiledDictVersion(stream, "FrenchTextInfoAnalyzer::LoadCompiledDictFromStream()");
    // The parts lie one after another in the stream, so these reads must keep the stored order.
    // Clear is not called here; Load does that beforehand.
    configuration_.FromStream(stream);
    wordIds_.FromStream(stream);
    systemDictionary_.FromStream(stream);
    unknownWordAnalyzer_.FromStream(stream);
}

// Every "," ends an entry; a value without any character has no entry.
bool FrenchTextAnalyzer::LoadMultibyteChars() {
    const std::string& value = configuration_.Get("MULTIBYTE_CHARS");
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find(',', start);
        // The last entry needs no comma: start then ends up past the size and the loop stops.
        // "a,,b" gives "a", an empty entry and "b", while "a," gives just "a".
        if (end == std::string::npos) end = value.size();
        std::string entry = value.substr(start, end - start);
        TrimString(entry);
        multibyteChars_.push_back(entry);
        start = end + 1;
    }
    // An empty value leaves the list empty, and Load then fails.
    return !multibyteChars_.empty();
}

std::string FrenchTextAnalyzer::NormalizeText(const std::string& text) const {
    return charReplacer_.ReplaceChar(text);
}

int32_t FrenchTextAnalyzer::GetLanguage() const {
    return kLanguageFrench;
}

bool FrenchTextAnalyzer::SetConfiguration(const Configuration&) {
    return true;
}

}  // namespace nwsinger2
