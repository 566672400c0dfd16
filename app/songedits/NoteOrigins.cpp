/*
 * Keeps a sparse map from current note indices to earlier ones: Cover widens the listed stretch to
 * the notes an edit touches, then the edit changes that list just as the notes themselves change.
 */
#include "app/songedits/NoteOrigins.h"

#include <algorithm>
#include <iterator>

namespace cantelo {

// Must run before count changes, since Shift() depends on it. Notes listed in front take their own
// index, notes listed behind take theirs less Shift().
void NoteOrigins::Cover(size_t from, size_t to) {
    // Nothing listed and nothing moved along: the listed stretch may begin anywhere.
    if (Untouched()) first = from;
    if (from < first) {
        std::vector<int> ahead;
        ahead.reserve(first - from + listed.size());
        for (size_t note = from; note < first; ++note) ahead.push_back(static_cast<int>(note));
        ahead.insert(ahead.end(), listed.begin(), listed.end());
        listed = std::move(ahead);
        first = from;
    }
    for (size_t note = first + listed.size(); note < to; ++note) listed.push_back(static_cast<int>(note) - Shift());
}

void NoteOrigins::Added(size_t index) {
    if (index > count) return;
    Cover(index, index);
    listed.insert(listed.begin() + static_cast<std::ptrdiff_t>(index - first), -1);
    ++count;
}

void NoteOrigins::Removed(size_t index) {
    if (index >= count) return;
    Cover(index, index + 1);
    listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(index - first));
    --count;
}

// The target index counts after the note has been taken out: Moved(2, 4) on ten untouched notes
// lists {2, 3, 4} and leaves {3, 4, 2}.
void NoteOrigins::Moved(size_t from, size_t to) {
    if (from >= count || to >= count) return;
    Cover(std::min(from, to), std::max(from, to) + 1);
    const int moved = listed[from - first];
    listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(from - first));
    listed.insert(listed.begin() + static_cast<std::ptrdiff_t>(to - first), moved);
}

std::vector<int> NoteOrigins::Whole() const {
    std::vector<int> whole(count);
    for (size_t note = 0; note < count; ++note) whole[note] = (*this)[note];
    return whole;
}

}  // namespace cantelo
