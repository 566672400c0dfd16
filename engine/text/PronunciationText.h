#pragma once

#include <string>
#include <vector>

namespace nwsinger2 {

// Reads a pronunciation text: syllables separated by "|", phonemes inside a
// syllable by ",", names trimmed of white space. An empty field between two
// "|" is a syllable without phonemes; a trailing "|" adds nothing. False on
// an empty phoneme name, with syllables left as they were.
bool SplitPronunciationText(const std::string& text, std::vector<std::vector<std::string>>& syllables);

}  // namespace nwsinger2
