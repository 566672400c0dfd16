#include "engine/text/EnglishPosInfo.h"

#include <string>
#include <vector>

#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

void EnglishPosInfo::Build(StructuredText& text, const IStringIdMapper* detailedPosMap, const IStringIdMapper* posMap,
                           const IStringIdMapper* wordClassMap) {
    Clear();
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word* word = words.GetWord(i);
        if (!word->IsMark()) {
            units_.push_back(std::make_unique<WordPosUnit>(word, detailedPosMap, posMap, wordClassMap));
            continue;
        }
        // Greedy longest match over whole characters.
        const std::string& mark = word->GetText();
        std::vector<uint64_t> bounds;
        for (uint64_t p = 0; p < mark.size(); p += GetClampedCharLength(charRange_, mark, p)) bounds.push_back(p);
        bounds.push_back(mark.size());
        for (size_t first = 0; first + 1 < bounds.size();) {
            size_t last = bounds.size() - 1;
            for (; last > first; --last) {
                const uint64_t id = wordIds_->Get(mark.substr(bounds[first], bounds[last] - bounds[first]));
                if (id == 0) continue;
                units_.push_back(std::make_unique<MarkPosUnit>(word, id, detailedPosMap, posMap, wordClassMap));
                break;
            }
            first = last > first ? last : first + 1;
        }
    }
}

}  // namespace nwsinger2
