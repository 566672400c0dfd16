/*
 * Appends label entries, with their contexts, tag and time, in call order.
 */
#include "engine/score/AnalyzedLabel.h"

namespace nwsinger2 {

void AnalyzedLabel::Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time) {
    entries_.push_back(Entry{contexts, tag, time});
}

}  // namespace nwsinger2
