/*
 * Turns a structured text into the flat list of units that tagging works on. An ordinary word
 * becomes one unit, while a mark word is cut up against the word-ID map, and each symbol found
 * becomes a unit that points at that same word.
 */
#include "engine/text/EnglishPosInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

uint64_t GetLongestText(const IStringIdMapper& map) {
    uint64_t longest = 0;
    // Ids count from 1, as 0 stands for no entry. Lengths are in bytes, the same measure as the
    // offsets in Build.
    for (uint64_t id = 1; id <= map.GetSize() && id <= std::numeric_limits<uint32_t>::max(); ++id) {
        longest = std::max<uint64_t>(longest, std::strlen(map.GetString(static_cast<uint32_t>(id))));
    }
    return longest;
}

}  // namespace

void EnglishPosInfo::Build(StructuredText& text, const IStringIdMapper* detailedPosMap, const IStringIdMapper* posMap,
                           const IStringIdMapper* wordClassMap) {
    Clear();
    uint64_t longestText = 0;
    bool measured = false;
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word* word = words.GetWord(i);
        if (!word->IsMark()) {
            units_.push_back(std::make_unique<WordPosUnit>(word, detailedPosMap, posMap, wordClassMap));
            continue;
        }
        // Greedy longest match over whole characters.
        const std::string& mark = word->GetText();
        // Byte offsets of the character starts plus the end of the text: a three-byte character
        // and a one-byte one give 0, 3, 4. Cutting only here keeps a match from splitting a
        // character.
        std::vector<uint64_t> bounds;
        for (uint64_t p = 0; p < mark.size(); p += GetClampedCharLength(charRange_, mark, p)) bounds.push_back(p);
        bounds.push_back(mark.size());
        // Measuring walks the whole map, so it waits for the first mark word and is done once per
        // call.
        if (!measured) {
            longestText = GetLongestText(*wordIds_);
            measured = true;
        }
        for (size_t first = 0; first + 1 < bounds.size();) {
            // No text of the map is longer, so longer candidates need no look-up.
            const auto limit = std::upper_bound(bounds.begin() + static_cast<std::ptrdiff_t>(first), bounds.end(),
                                                bounds[first] + longestText);
            // upper_bound finds the first bound out of reach, so the one before it is the last
            // usable end. With bounds 0, 3, 4, first 0 and a longest text of 3, limit is index 2
            // and last is 1.
            size_t last = static_cast<size_t>(limit - bounds.begin()) - 1;
            for (; last > first; --last) {
                const uint64_t id = wordIds_->Get(mark.substr(bounds[first], bounds[last] - bounds[first]));
                if (id == 0) continue;
                units_.push_back(std::make_unique<MarkPosUnit>(word, id, detailedPosMap, posMap, wordClassMap));
                break;
            }
            // After a match last is still above first; when the two are equal nothing matched, and
            // moving on by one character keeps the outer loop going.
            first = last > first ? last : first + 1;
        }
    }
}

}  // namespace nwsinger2
