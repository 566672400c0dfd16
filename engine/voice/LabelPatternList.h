#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/voice/ILabelPattern.h"

namespace nwsinger2 {

class LabelPatternPool;

// Patterns of one pool; the list matches when any of them does.
class LabelPatternList : public ILabelPattern, public IStreamable {
public:
    explicit LabelPatternList(LabelPatternPool& pool);

    // False, adding nothing, when the pool rejects the pattern.
    bool AddPattern(const std::string& text);
    void Clear() { ids_.clear(); }
    uint64_t GetSize() const { return ids_.size(); }
    int32_t GetId(uint64_t index) const { return ids_.at(index); }

    // False for an empty list.
    bool Match(const FixedLengthStringList& contexts) const override;

    // Refuses (with StreamException) ids the pool does not hold; the list is
    // then empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    LabelPatternPool& pool_;
    std::vector<int32_t> ids_;
};

}  // namespace nwsinger2
