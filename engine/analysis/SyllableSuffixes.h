#pragma once

#include <string>
#include <vector>

namespace nwsinger2 {

class LyricConverterManager;
class ScoreSyllableLabeler;

// Appends the analysis suffix of each of the syllable's phonemes: on its first
// vowel the mark string the converters give for the number the syllable's text
// stands for, empty elsewhere. False when no converter gives one for the
// syllable's language (that suffix is then empty too).
bool AppendSyllableSuffixes(const ScoreSyllableLabeler& syllable, const LyricConverterManager& converters,
                            std::vector<std::string>& suffixes);

}  // namespace nwsinger2
