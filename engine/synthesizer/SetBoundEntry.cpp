/*
 * Writes one entry of a vector, growing it with unset values as needed and trimming them from its
 * end.
 */
#include "engine/synthesizer/SetBoundEntry.h"

namespace nwsinger2 {

void SetBoundEntry(std::vector<double>& entries, uint64_t index, double value, double unset) {
    if (index >= entries.size()) {
        if (value == unset) return;
        entries.resize(index + 1, unset);
    }
    // Setting the last entry of {1, unset, 2} to unset leaves {1}.
    entries[index] = value;
    while (!entries.empty() && entries.back() == unset) entries.pop_back();
}

}  // namespace nwsinger2
