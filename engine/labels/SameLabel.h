#pragma once

#include <cstdint>

namespace nwsinger2 {

class ILabelWithTime;

// Whether two label sequences are equal entry by entry: flags, the four times
// (a NaN never equals) and the context texts, so that setting an unchanged
// label starts no new synthesis.
bool IsSameLabel(const ILabelWithTime& a, const ILabelWithTime& b);

struct LabelComparison {
    // As IsSameLabel says.
    bool same = true;
    // The first entry whose flag or contexts differ, times aside; where one
    // label is the other's start, the shorter one's size.
    uint64_t firstOtherContexts = 0;
    // Where the labels are of one size and differ in contexts or flags: how
    // many entries at their end have the same ones (times aside). Else 0.
    uint64_t sameContextsAtEnd = 0;
};

// Both in one walk over the labels.
LabelComparison CompareLabels(const ILabelWithTime& a, const ILabelWithTime& b);

}  // namespace nwsinger2
