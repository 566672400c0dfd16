#include "engine/labels/AnalyzedLabel.h"

#include <utility>

namespace nwsinger2 {

void AnalyzedLabel::Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time) {
    entries_.push_back(Entry{contexts, tag, time});
}

void AnalyzedLabel::Add(FixedLengthStringList&& contexts, int32_t tag, const LabelTime& time) {
    entries_.push_back(Entry{std::move(contexts), tag, time});
}

}  // namespace nwsinger2
