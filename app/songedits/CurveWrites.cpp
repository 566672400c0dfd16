/*
 * Numbers each write, keeps the latest in a ring, and merges those after a reader's revision into
 * one covering stretch.
 */
#include "app/songedits/CurveWrites.h"

#include <algorithm>

namespace cantelo {

void CurveWrites::Note(size_t first, size_t last) {
    if (first < last) Add({first, last, false});
}

void CurveWrites::NoteWhole() {
    Add({0, 0, true});
}

void CurveWrites::Add(const Written& written) {
    ++revision;
    writes[static_cast<size_t>(revision % kKept)] = written;
}

bool CurveWrites::ChangedSince(uint64_t since, size_t& first, size_t& last) const {
    first = 0;
    last = 0;
    // At revision 70, since 6 needs writes 7 to 70, all held; since 5 needs write 6, whose slot
    // write 70 took.
    if (since > revision || revision - since > kKept) return false;
    bool any = false;
    for (uint64_t r = since + 1; r <= revision; ++r) {
        const Written& written = writes[static_cast<size_t>(r % kKept)];
        if (written.whole) return false;
        // The first write seeds the stretch, as a minimum against the initial 0 would stay 0.
        first = any ? std::min(first, written.first) : written.first;
        last = any ? std::max(last, written.last) : written.last;
        any = true;
    }
    return true;
}

}  // namespace cantelo
