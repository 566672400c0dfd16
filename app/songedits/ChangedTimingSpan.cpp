/*
 * Stores a list as its length, the count of leading values shared with a base, and the values in
 * between. The shared tail is not stored but worked out from these, so rebuilding needs the same
 * base.
 */
#include "app/songedits/ChangedTimingSpan.h"

#include <algorithm>

#include "app/songedits/SameBitRuns.h"

namespace cantelo {

void ChangedTimingSpan::Hold(const std::vector<double>& base, const std::vector<double>& list) {
    count = list.size();
    const size_t shared = std::min(count, base.size());
    before = SameBitRuns::AtStart(list.data(), base.data(), shared);
    // The tail search may only use what the head left over, so the two never overlap: base {1, 1}
    // and list {1, 1, 1} give a head of 2, a tail of 0 and one held value.
    const size_t after = SameBitRuns::AtEnd(list.data() + count, base.data() + base.size(), shared - before);
    between.assign(list.begin() + static_cast<std::ptrdiff_t>(before), list.end() - static_cast<std::ptrdiff_t>(after));
}

// The two shared counts together must not exceed the list's length, or the iterators would cross.
void ChangedTimingSpan::HoldBetween(const std::vector<double>& list, size_t sharedBefore, size_t sharedAfter) {
    count = list.size();
    before = sharedBefore;
    between.assign(list.begin() + static_cast<std::ptrdiff_t>(before),
                   list.end() - static_cast<std::ptrdiff_t>(sharedAfter));
}

void ChangedTimingSpan::Rebuild(const std::vector<double>& base, std::vector<double>& list) const {
    list.resize(count);
    const size_t after = count - before - between.size();
    std::copy(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(before), list.begin());
    const auto last = std::copy(between.begin(), between.end(), list.begin() + static_cast<std::ptrdiff_t>(before));
    std::copy(base.end() - static_cast<std::ptrdiff_t>(after), base.end(), last);
}

}  // namespace cantelo
