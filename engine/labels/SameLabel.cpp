#include "engine/labels/SameLabel.h"

#include <algorithm>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"

namespace nwsinger2 {

namespace {

// Contexts are a few bytes long, so comparing them here beats a call each.
bool SameText(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b) {
        if (*a == '\0') return true;
    }
    return false;
}

bool SameContexts(const FixedLengthStringList& a, const FixedLengthStringList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (uint64_t i = 0; i < a.GetCount(); ++i)
        if (!SameText(a.Get(i), b.Get(i))) return false;
    return true;
}

}  // namespace

LabelComparison CompareLabels(const ILabelWithTime& a, const ILabelWithTime& b) {
    LabelComparison comparison;
    const uint64_t size = std::min(a.GetSize(), b.GetSize());
    comparison.same = a.GetSize() == b.GetSize();
    for (uint64_t i = 0; i < size; ++i) {
        if (a.GetFlag(i) != b.GetFlag(i) || !SameContexts(a.GetContexts(i), b.GetContexts(i))) {
            comparison.same = false;
            comparison.firstOtherContexts = i;
            return comparison;
        }
        if (comparison.same && (a.GetBeginTime(i) != b.GetBeginTime(i) || a.GetEndTime(i) != b.GetEndTime(i) ||
                                a.GetDuration(i) != b.GetDuration(i) || a.GetAuxiliaryTime(i) != b.GetAuxiliaryTime(i)))
            comparison.same = false;
    }
    comparison.firstOtherContexts = size;
    return comparison;
}

bool IsSameLabel(const ILabelWithTime& a, const ILabelWithTime& b) {
    return CompareLabels(a, b).same;
}

}  // namespace nwsinger2
