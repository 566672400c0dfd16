#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace cantelo {

// Writes the elements from `from` to `to` in the place of kept's elements from `first`
// up to `end`: those on either side stay where they are, but for the end moving along
// where the counts differ.
template <typename T, typename Iterator>
void WriteBetween(std::vector<T>& kept, size_t first, size_t end, Iterator from, Iterator to) {
    const size_t replaced = end - first;
    const size_t written = static_cast<size_t>(std::distance(from, to));
    const size_t common = replaced < written ? replaced : written;
    const auto at = kept.begin() + static_cast<std::ptrdiff_t>(first);
    const Iterator rest = std::next(from, static_cast<std::ptrdiff_t>(common));
    std::copy(from, rest, at);
    if (written > replaced)
        kept.insert(at + static_cast<std::ptrdiff_t>(common), rest, to);
    else
        kept.erase(at + static_cast<std::ptrdiff_t>(common), kept.begin() + static_cast<std::ptrdiff_t>(end));
}

// Makes `kept` equal to `now`, given that the two already share their first `same` and
// their last `sameAtEnd` elements: only the elements between are written (and the end
// moved where the counts differ), so a long list that changed in a few places costs
// what changed.
template <typename T>
void ReplaceBetween(std::vector<T>& kept, const std::vector<T>& now, size_t same, size_t sameAtEnd) {
    WriteBetween(kept, same, kept.size() - sameAtEnd, now.begin() + static_cast<std::ptrdiff_t>(same),
                 now.end() - static_cast<std::ptrdiff_t>(sameAtEnd));
}

// Puts the elements of `between`, moved, in the place of kept's elements from `first`
// up to `end`.
template <typename T>
void SpliceBetween(std::vector<T>& kept, size_t first, size_t end, std::vector<T>& between) {
    WriteBetween(kept, first, end, std::make_move_iterator(between.begin()), std::make_move_iterator(between.end()));
}

}  // namespace cantelo
