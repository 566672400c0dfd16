#include "engine/labels/AnalyzedLabel.h"

#include <algorithm>
#include <utility>

namespace nwsinger2 {

void AnalyzedLabel::Reserve(uint64_t count) {
    const uint64_t wanted = entries_.size() + count;
    if (wanted <= entries_.capacity()) return;
    entries_.reserve(static_cast<size_t>(std::max<uint64_t>(wanted, 2 * entries_.capacity())));
}

void AnalyzedLabel::Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time) {
    entries_.push_back(Entry{contexts, tag, time});
    entries_.back().contexts.Pack();
}

void AnalyzedLabel::Add(FixedLengthStringList&& contexts, int32_t tag, const LabelTime& time) {
    entries_.push_back(Entry{std::move(contexts), tag, time});
    entries_.back().contexts.Pack();
}

}  // namespace nwsinger2
