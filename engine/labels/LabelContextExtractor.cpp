#include "engine/labels/LabelContextExtractor.h"

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelAnalyzer.h"

namespace nwsinger2 {

// The probe "*before" "x" "after*" marks the one context the delimiters
// enclose; the wildcards let it sit anywhere in the format.
LabelContextExtractor::LabelContextExtractor(const LabelAnalyzer& analyzer, const std::string& before,
                                             const std::string& after) {
    std::string probe;
    if (!before.empty()) probe += "*" + before;
    probe += "x";
    if (!after.empty()) probe += after + "*";
    if (!analyzer.Analyze(probe, *this)) index_ = -1;
}

const char* LabelContextExtractor::Extract(const FixedLengthStringList& contexts) const {
    if (index_ == -1 || static_cast<uint64_t>(index_) >= contexts.GetCount()) return "";
    return contexts.Get(static_cast<uint64_t>(index_));
}

void LabelContextExtractor::Set(uint64_t index, const char* text) {
    if (text != nullptr && *text != '\0') {
        index_ = static_cast<int64_t>(index);
    } else if (static_cast<int64_t>(index) == index_) {
        index_ = -1;
    }
}

}  // namespace nwsinger2
