#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Sets one entry of a per-column list that never keeps trailing unset
// entries; an index beyond the list reads as unset.
void SetBoundEntry(std::vector<double>& entries, uint64_t index, double value, double unset);

}  // namespace nwsinger2
