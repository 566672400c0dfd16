/*
 * Moves counts from a replaced text to its source by walking the length pairs with a running end
 * offset in each text.
 */
#include "engine/text/ReplacedTextCounts.h"

namespace nwsinger2 {

std::vector<uint64_t> CarryCountsBack(const std::vector<uint64_t>& counts, const CharReplacer::LengthPairs& lengths,
                                      size_t sourceSize) {
    std::vector<uint64_t> carried(sourceSize, 0);
    uint64_t source = 0;
    uint64_t replaced = 0;
    for (const auto& [sourceLength, replacedLength] : lengths) {
        source += sourceLength;
        replaced += replacedLength;
        if (source == 0 || source > sourceSize) continue;
        // Lengths (1,2), (2,0) with counts 5, 8 and source size 3 give 8, 0, 8.
        carried[source - 1] = replaced > 0 && replaced <= counts.size() ? counts[replaced - 1] : 0;
    }
    return carried;
}

}  // namespace nwsinger2
