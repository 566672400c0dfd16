#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// Maps single UTF-8 characters of lyric and text to replacement strings, as
// the rule list NORMALIZATION_RULES of a language package says.
class CharReplacer {
public:
    // Byte length of a source character and of what replaced it, one pair per
    // character; callers map positions in the result back to the source.
    using LengthPairs = std::vector<std::pair<uint64_t, uint64_t>>;

    virtual ~CharReplacer() = default;

    // Rules are "source:replacement" items separated by ","; "\:", "\," and
    // "\ " stand for a literal colon, comma and blank. False for a missing or
    // empty rule list, an item without exactly two parts or a repeated
    // source; rules read before the fault stay.
    bool Initialize(const Configuration& configuration);
    // A character cut short by the end of the text throws std::invalid_argument.
    std::string ReplaceChar(const std::string& text, LengthPairs* lengths = nullptr) const;
    // Replaces every word's text (its sub-words go with the old text). A
    // fault in a word's text gives false; words done before it stay replaced.
    bool ReplaceInText(StructuredText& text) const;
    void Clear() { replacements_.clear(); }
    bool IsEmpty() const { return replacements_.empty(); }

private:
    std::map<std::string, std::string> replacements_;
};

}  // namespace nwsinger2
