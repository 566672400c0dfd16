/*
 * Sets up and empties the analyser. Load clears all state, reads the compiled dictionary into the
 * members, derives from the configuration just read the parts that depend on it, and then reads
 * the user dictionary and two further models. Load also puts the linking and flapping switches
 * back on and resets the break scale, so SetConfiguration has to be called after it to have a
 * lasting effect.
 */
#include "engine/text/EnglishTextAnalyzer.h"

#include <algorithm>
#include <exception>

#include "engine/core/Languages.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StringHelpers.h"
#include "engine/text/TextAnalyzerLoading.h"

namespace nwsinger2 {

namespace {

// 1 on, -1 off, 0 neither.
int32_t ParseSwitch(const std::string& value) {
    std::string lowered = value;
    ToLower(lowered);
    if (value == "1" || value == "t" || value == "T" || lowered == "ok" || lowered == "true") return 1;
    if (value == "0" || value == "f" || value == "F" || lowered == "ng" || lowered == "false") return -1;
    return 0;
}

// False for a value that is neither on nor off; an empty one leaves the switch.
bool ReadSwitch(const Configuration& configuration, const char* key, bool& target) {
    const std::string& value = configuration.Get(key);
    if (value.empty()) return true;
    const int32_t parsed = ParseSwitch(value);
    if (parsed == 0) return false;
    target = parsed > 0;
    return true;
}

}  // namespace

EnglishTextAnalyzer::EnglishTextAnalyzer(int32_t language) : language_(language) {
    // The model is still empty at this point; Load fills the same object in place, so the address
    // stays right.
    unknownWordAnalyzer_.SetSyllableCrf(&syllableCrf_);
}

EnglishTextAnalyzer::~EnglishTextAnalyzer() {
    // The qualified name makes plain that no override from a derived class runs here.
    EnglishTextAnalyzer::Clear();
}

void EnglishTextAnalyzer::Clear() {
    configuration_.Clear();
    wordIds_.Clear();
    detailedPosMap_.Clear();
    posMap_.Clear();
    wordClassMap_.Clear();
    spareMap_.Clear();
    charReplacer_.Clear();
    normalizer_.Clear();
    systemDictionary_.Clear();
    userDictionary_.Clear();
    syllableCrf_.Clear();
    unknownWordAnalyzer_.Clear();
    posAnalyzer_.Clear();
    posConverter_.Clear();
    wordClassConverter_.Clear();
    phraseAnalyzer_.Clear();
    tobiAnalyzer_.Clear();
    linkingConverter_.Clear();
    nonRhoticRules_.clear();
    flapping_ = true;
    linking_ = true;
}

bool EnglishTextAnalyzer::Load(StreamDictionary& dictionary) {
    Clear();
    const char* code = GetLanguageName(static_cast<uint32_t>(language_));
    try {
        // A read error that throws is turned into false here; the steps after the try block report
        // failure by their own return value.
        LoadCompiledDictFromStream(dictionary.Get(code, "/dict.bin"));
    } catch (const std::exception&) {
        return false;
    }
    // From here on configuration_ and wordIds_ are needed, so these steps cannot move ahead of the
    // compiled dictionary.
    if (!charReplacer_.Initialize(configuration_)) return false;
    if (!linkingConverter_.Load(configuration_, wordIds_)) return false;
    if (!LoadNonRhoticLinkingRules()) return false;
    if (!LoadOptionalUserDictionary(dictionary, code, userDictionary_, wordIds_)) return false;
    if (!tobiAnalyzer_.Load(dictionary.Get(code, "/tobi.bin"))) return false;
    if (!syllableCrf_.Load(dictionary.Get(code, "/ssep.bin"))) return false;
    // Starting value, which a PHRASE_BREAK_SCALE given to SetConfiguration later replaces.
    phraseAnalyzer_.SetBreakScale(kLoadedBreakScale);
    return true;
}

// Each member starts reading where the one before it stopped, so this order is the stored format.
// spareMap_ has to be read as well, to reach the normaliser behind it.
void EnglishTextAnalyzer::LoadCompiledDictFromStream(IInputStream& stream) {
    ReadCompiledDictVersion(stream, "EnglishTextAnalyzer::LoadCompiledDictFromStream()");
    configuration_.FromStream(stream);
    wordIds_.FromStream(stream);
    detailedPosMap_.FromStream(stream);
    posMap_.FromStream(stream);
    wordClassMap_.FromStream(stream);
    spareMap_.FromStream(stream);
    normalizer_.FromStream(stream);
    systemDictionary_.FromStream(stream);
    posAnalyzer_.FromStream(stream);
    posConverter_.FromStream(stream);
    wordClassConverter_.FromStream(stream);
    phraseAnalyzer_.FromStream(stream);
    unknownWordAnalyzer_.FromStream(stream);
}

// Settings are applied one after another, so when the flapping value is refused, a new linking
// value is already in force. A scale that is not a number makes std::stod throw.
bool EnglishTextAnalyzer::SetConfiguration(const Configuration& configuration) {
    if (!ReadSwitch(configuration, "ENGLISH_LINKING", linking_)) return false;
    if (!ReadSwitch(configuration, "ENGLISH_FLAPPING", flapping_)) return false;
    const std::string& scale = configuration.Get("PHRASE_BREAK_SCALE");
    if (!scale.empty()) phraseAnalyzer_.SetBreakScale(std::stod(scale));
    return true;
}

std::string EnglishTextAnalyzer::NormalizeText(const std::string& text) const {
    return charReplacer_.ReplaceChar(text);
}

// Cuts at commas, trims and drops empty pieces: "aa, r,," gives "aa" and "r". The result is false
// when nothing is left.
bool EnglishTextAnalyzer::SplitList(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    // A text that ends in a comma leaves start equal to the size, which gives one last empty
    // piece; end + 1 then passes the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        TrimString(piece);
        if (!piece.empty()) out.push_back(piece);
        start = end + 1;
    }
    return !out.empty();
}

bool EnglishTextAnalyzer::LoadNonRhoticLinkingRules() {
    nonRhoticRules_.clear();
    // Having no rules is a valid setup. Once the entry is there, a usable VOWELS list is required
    // too, as it decides the type of the replacement phonemes.
    if (!configuration_.Contains("NON_RHOTIC_LINKING_RULES")) return true;
    std::map<std::string, std::string> table;
    Configuration::TableGetter getter(&table, ';', ':');
    if (!configuration_.GetTable("NON_RHOTIC_LINKING_RULES", getter)) return false;
    std::vector<std::string> vowels;
    if (!SplitList(configuration_.Get("VOWELS"), vowels)) return false;
    for (const auto& [patternText, replacementText] : table) {
        NonRhoticRule rule;
        if (!SplitList(patternText, rule.pattern)) return false;
        std::string replacement = replacementText;
        TrimString(replacement);
        std::vector<std::string> names;
        // "<null>" leaves names empty, so the rule deletes its whole pattern.
        if (replacement != "<null>") SplitList(replacement, names);
        // ApplyNonRhoticLinking overwrites the pattern in place and then shortens, so it has no
        // room for a longer replacement.
        if (names.size() > rule.pattern.size()) return false;
        for (const std::string& name : names) {
            const bool vowel = std::find(vowels.begin(), vowels.end(), name) != vowels.end();
            rule.replacement.emplace_back(name, vowel ? "v" : "c");
        }
        // Filed under the last name because matching starts from the end of the word: "aa, r" goes
        // under "r".
        nonRhoticRules_[rule.pattern.back()].push_back(rule);
    }
    for (auto& [last, rules] : nonRhoticRules_) {
        // The first rule that fits is applied, so "aa, r" must come before a plain "r", which
        // would otherwise hide it.
        std::stable_sort(rules.begin(), rules.end(), [](const NonRhoticRule& a, const NonRhoticRule& b) {
            return a.pattern.size() > b.pattern.size();
        });
    }
    return true;
}

}  // namespace nwsinger2
