#include "engine/labels/SameLabel.h"

#include <algorithm>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/AnalyzedLabel.h"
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

// Labels made the same way lay out their unchanged entries alike, and two
// buffers compare faster than a text per slot.
bool SameContextsApart(const FixedLengthStringList& a, const FixedLengthStringList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    if (a.LiesAlike(b)) return true;
    for (uint64_t i = 0; i < a.GetCount(); ++i)
        if (!SameText(a.Get(i), b.Get(i))) return false;
    return true;
}

template <typename Label>
bool SameEntry(const Label& a, const Label& b, uint64_t i) {
    if (a.GetFlag(i) != b.GetFlag(i)) return false;
    const FixedLengthStringList& contextsA = a.GetContexts(i);
    const FixedLengthStringList& contextsB = b.GetContexts(i);
    // Labels that share an entry's contexts hold one list; that test stays
    // in the walk, the rest is a call.
    return &contextsA == &contextsB || SameContextsApart(contextsA, contextsB);
}

// The walks over a song's entries test four at a time while they can, so
// that a loop's own test comes once for four entries; each entry is still
// tested once, as a list apart from the other's costs a read of its texts.
//
// The first entry before size whose contexts or flags differ, or size.
template <typename Label>
uint64_t FirstOtherEntry(const Label& a, const Label& b, uint64_t size) {
    uint64_t first = 0;
    for (; size - first >= 4; first += 4) {
        if (!SameEntry(a, b, first)) return first;
        if (!SameEntry(a, b, first + 1)) return first + 1;
        if (!SameEntry(a, b, first + 2)) return first + 2;
        if (!SameEntry(a, b, first + 3)) return first + 3;
    }
    while (first < size && SameEntry(a, b, first)) ++first;
    return first;
}

// Where the run of same entries before end begins, no earlier than after.
template <typename Label>
uint64_t SameRunBefore(const Label& a, const Label& b, uint64_t end, uint64_t after) {
    for (; end - after >= 4; end -= 4) {
        if (!SameEntry(a, b, end - 1)) return end;
        if (!SameEntry(a, b, end - 2)) return end - 1;
        if (!SameEntry(a, b, end - 3)) return end - 2;
        if (!SameEntry(a, b, end - 4)) return end - 3;
    }
    while (end > after && SameEntry(a, b, end - 1)) --end;
    return end;
}

template <typename Label>
bool SameTimes(const Label& a, const Label& b, uint64_t i) {
    return a.GetBeginTime(i) == b.GetBeginTime(i) && a.GetEndTime(i) == b.GetEndTime(i) &&
           a.GetDuration(i) == b.GetDuration(i) && a.GetAuxiliaryTime(i) == b.GetAuxiliaryTime(i);
}

// Label: the interface, or an analysed label, whose getters are then no calls
// through a table (a song's labels are compared at every edit).
//
// Other contexts or flags anywhere make the labels differ whatever their
// times, so the times are read only once every entry's contexts and flags
// have compared equal: an edit's label then costs one walk over its entries'
// lists and flags.
template <typename Label>
LabelComparison CompareEntries(const Label& a, const Label& b) {
    LabelComparison comparison;
    const bool sameSize = a.GetSize() == b.GetSize();
    const uint64_t size = std::min(a.GetSize(), b.GetSize());
    const uint64_t first = FirstOtherEntry(a, b, size);
    comparison.firstOtherContexts = first;
    if (first < size) {
        comparison.same = false;
        if (sameSize) comparison.sameContextsAtEnd = size - SameRunBefore(a, b, size, first + 1);
        return comparison;
    }
    comparison.same = sameSize;
    for (uint64_t i = 0; comparison.same && i < size; ++i) comparison.same = SameTimes(a, b, i);
    return comparison;
}

}  // namespace

LabelComparison CompareLabels(const ILabelWithTime& a, const ILabelWithTime& b) {
    const auto* analysedA = dynamic_cast<const AnalyzedLabel*>(&a);
    const auto* analysedB = dynamic_cast<const AnalyzedLabel*>(&b);
    if (analysedA != nullptr && analysedB != nullptr) return CompareEntries(*analysedA, *analysedB);
    return CompareEntries(a, b);
}

bool IsSameLabel(const ILabelWithTime& a, const ILabelWithTime& b) {
    return CompareLabels(a, b).same;
}

}  // namespace nwsinger2
