#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ISettableStringList.h"
#include "engine/core/IStreamable.h"
#include "engine/voice/ILabelPattern.h"

namespace nwsinger2 {

// A compiled label pattern: the contexts a pattern string constrains, each
// with its required value, in which "?" stands for any one character.
class LabelPattern : public ISettableStringList, public ILabelPattern, public IStreamReadable, public IStreamWritable {
public:
    // A non-empty text constrains the context (or replaces its value); an
    // empty one removes its constraint.
    void Set(uint64_t index, const char* text) override;
    void Clear();

    // True when every constraint holds; a pattern without any matches all.
    bool Match(const FixedLengthStringList& contexts) const override;

    uint64_t GetConstraintCount() const { return contextIndices_.size(); }
    uint32_t GetContextIndex(uint64_t constraint) const { return contextIndices_.at(constraint); }
    const std::string& GetValue(uint64_t constraint) const { return values_.at(constraint); }

    // Refuses (with StreamException) a values block that does not hold one
    // non-empty, zero-terminated value per constraint.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::vector<uint32_t> contextIndices_;
    std::vector<std::string> values_;
};

}  // namespace nwsinger2
