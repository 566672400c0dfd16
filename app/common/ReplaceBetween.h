#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace cantelo {

// Makes `kept` equal to `now`, given that the two already share their first `same` and
// their last `sameAtEnd` elements: only the elements between are written (and the end
// moved where the counts differ), so a long list that changed in a few places costs
// what changed.
template <typename T>
void ReplaceBetween(std::vector<T>& kept, const std::vector<T>& now, size_t same, size_t sameAtEnd) {
    const size_t keptBetween = kept.size() - same - sameAtEnd;
    const size_t nowBetween = now.size() - same - sameAtEnd;
    const auto from = now.begin() + static_cast<std::ptrdiff_t>(same);
    const auto at = kept.begin() + static_cast<std::ptrdiff_t>(same);
    const size_t common = keptBetween < nowBetween ? keptBetween : nowBetween;
    std::copy(from, from + static_cast<std::ptrdiff_t>(common), at);
    if (nowBetween > keptBetween)
        kept.insert(at + static_cast<std::ptrdiff_t>(common), from + static_cast<std::ptrdiff_t>(common),
                    from + static_cast<std::ptrdiff_t>(nowBetween));
    else
        kept.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(keptBetween));
}

// Puts the elements of `between`, moved, in the place of kept's elements from `first`
// up to `end`: those on either side stay where they are, but for the end moving along
// where the counts differ.
template <typename T>
void SpliceBetween(std::vector<T>& kept, size_t first, size_t end, std::vector<T>& between) {
    const size_t replaced = end - first;
    const size_t common = replaced < between.size() ? replaced : between.size();
    const auto at = kept.begin() + static_cast<std::ptrdiff_t>(first);
    std::move(between.begin(), between.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (between.size() > replaced)
        kept.insert(at + static_cast<std::ptrdiff_t>(common),
                    std::make_move_iterator(between.begin() + static_cast<std::ptrdiff_t>(common)),
                    std::make_move_iterator(between.end()));
    else
        kept.erase(at + static_cast<std::ptrdiff_t>(common), kept.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace cantelo
