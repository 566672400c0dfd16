#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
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
    bool Match(const FixedLengthStringList& contexts) const final {
        for (size_t k = 0; k < contextIndices_.size(); ++k) {
            if (contextIndices_[k] >= contexts.GetCount()) return false;
            const std::string& required = values_[k];
            if (!ValueMatches(contexts.Get(contextIndices_[k]), required.data(), required.size())) return false;
        }
        return true;
    }

    // Whether a context's value is the required one, in which "?" stands for
    // any one character: as long, and equal wherever the requirement is not
    // "?". Reads no further into the value than its terminating zero.
    static bool ValueMatches(const char* value, const char* required, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            const char c = value[i];
            if (c != required[i] && (required[i] != kAnyCharacter || c == '\0')) return false;
        }
        return value[length] == '\0';
    }

    uint64_t GetConstraintCount() const { return contextIndices_.size(); }
    uint32_t GetContextIndex(uint64_t constraint) const { return contextIndices_.at(constraint); }
    const std::string& GetValue(uint64_t constraint) const { return values_.at(constraint); }

    // Refuses (with StreamException) a values block that does not hold one
    // non-empty, zero-terminated value per constraint.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    static constexpr char kAnyCharacter = '?';

    std::vector<uint32_t> contextIndices_;
    std::vector<std::string> values_;
};

}  // namespace nwsinger2
