#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ISettableStringList.h"

namespace nwsinger2 {

class FixedLengthStringList;
class LabelAnalyzer;

// Finds once which context of a label format lies between two delimiters,
// then reads that context from any context list.
class LabelContextExtractor : public ISettableStringList {
public:
    LabelContextExtractor() = default;
    // An empty delimiter means the start (before) or the end (after) of the
    // label; invalid when the format has no such place.
    LabelContextExtractor(const LabelAnalyzer& analyzer, const std::string& before, const std::string& after);

    void Reset() { index_ = -1; }
    bool IsValid() const { return index_ != -1; }
    int64_t GetIndex() const { return index_; }

    // Empty when invalid or when the list is shorter.
    const char* Extract(const FixedLengthStringList& contexts) const;

    // Receives the analysis of the probe text.
    void Set(uint64_t index, const char* text) override;

private:
    int64_t index_ = -1;
};

}  // namespace nwsinger2
