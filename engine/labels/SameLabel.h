#pragma once

#include <cstdint>

namespace nwsinger2 {

class ILabelWithTime;

// Whether two label sequences are equal entry by entry: flags, the four times
// (a NaN never equals) and the context texts, so that setting an unchanged
// label starts no new synthesis.
bool IsSameLabel(const ILabelWithTime& a, const ILabelWithTime& b);

// The first entry whose flag or contexts differ, times aside; where one label
// is the other's start, the shorter one's size.
uint64_t FirstEntryOfOtherContexts(const ILabelWithTime& a, const ILabelWithTime& b);

}  // namespace nwsinger2
