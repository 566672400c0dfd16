#include "engine/labels/AnalyzedLabel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace nwsinger2 {

void AnalyzedLabel::Reserve(uint64_t count) {
    const uint64_t wanted = entries_.size() + count;
    if (wanted <= entries_.capacity()) return;
    entries_.reserve(static_cast<size_t>(std::max<uint64_t>(wanted, 2 * entries_.capacity())));
}

void AnalyzedLabel::Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time) {
    FixedLengthStringList packed(contexts);
    Add(std::move(packed), tag, time);
}

void AnalyzedLabel::Add(FixedLengthStringList&& contexts, int32_t tag, const LabelTime& time) {
    contexts.Pack();
    entries_.push_back(Entry{std::make_shared<const FixedLengthStringList>(std::move(contexts)), tag, time});
}

void AnalyzedLabel::Add(std::shared_ptr<const FixedLengthStringList> contexts, int32_t tag, const LabelTime& time) {
    if (contexts == nullptr) throw std::invalid_argument("AnalyzedLabel::Add() contexts are null");
    entries_.push_back(Entry{std::move(contexts), tag, time});
}

}  // namespace nwsinger2
