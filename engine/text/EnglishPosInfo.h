#pragma once

#include <memory>
#include <vector>

#include "engine/core/IStringIdMapper.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/text/EnglishPosUnit.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// The tagging units of an English sentence in text order: one per ordinary
// word and one per punctuation symbol found in a mark word.
class EnglishPosInfo {
public:
    using UnitList = std::vector<std::unique_ptr<IEnglishPosUnit>>;

    // The map must outlive the info.
    explicit EnglishPosInfo(const IStringIdMapper* wordIds) : wordIds_(wordIds) {}
    EnglishPosInfo(const EnglishPosInfo&) = delete;
    EnglishPosInfo& operator=(const EnglishPosInfo&) = delete;
    virtual ~EnglishPosInfo() = default;

    // Mark words are cut into symbols the word-ID map knows, longest first;
    // a character no symbol starts with gives no unit. The maps and the text
    // must outlive the units.
    void Build(StructuredText& text, const IStringIdMapper* detailedPosMap, const IStringIdMapper* posMap,
               const IStringIdMapper* wordClassMap);
    void Clear() { units_.clear(); }

    UnitList::const_iterator begin() const { return units_.begin(); }
    UnitList::const_iterator end() const { return units_.end(); }
    size_t size() const { return units_.size(); }
    IEnglishPosUnit& operator[](size_t index) const { return *units_[index]; }

private:
    const IStringIdMapper* wordIds_;
    Utf8CharRange charRange_;
    UnitList units_;
};

}  // namespace nwsinger2
