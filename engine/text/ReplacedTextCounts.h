#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/CharReplacer.h"

namespace nwsinger2 {

// Counts per byte of a replaced text carried back to the bytes of its source:
// each source character's last byte takes the count at the last byte of what
// replaced it. A character replaced by nothing takes the count of the
// replacement byte before it (none for a leading one).
std::vector<uint64_t> CarryCountsBack(const std::vector<uint64_t>& counts, const CharReplacer::LengthPairs& lengths,
                                      size_t sourceSize);

}  // namespace nwsinger2
