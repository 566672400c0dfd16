#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include "engine/api/NWSyllableSeparator.h"

namespace cantelo {

// The engine's syllable separator for one locale ("en_US", "en_AU" or "fr_FR"),
// started on first use with the locale's dictionaries from the language-data
// folder (its subfolder named by the locale). Failures are silent: a splitter
// that cannot start cuts nothing, and the caller keeps its words whole.
class SyllableSplitter {
public:
    SyllableSplitter(const juce::String& locale, const juce::File& languageDataFolder);

    // Loads the dictionaries and starts the separator on the first call only.
    bool IsReady();
    // The word's syllables in order. False when the splitter is not ready, the
    // separator cannot cut the word or cuts it into nothing, or the syllables do
    // not make up the whole word (the rest would be lost).
    bool Separate(const juce::String& word, juce::StringArray& syllables);

    // The separator's pieces of the word as syllables; false when there are none
    // or they do not make up the whole word.
    static bool SyllablesOfWord(const std::string& word, const std::vector<std::string>& pieces,
                                juce::StringArray& syllables);

private:
    const juce::String locale;
    const juce::File dictionaryFolder;
    nwsinger2::NWSyllableSeparator separator;
    bool initialised = false;
    bool ready = false;
};

}  // namespace cantelo
