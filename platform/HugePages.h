#pragma once

#include <cstddef>

namespace cantelo::platform {

// Asks the system to back a large block of memory with huge pages where it can, before
// the block is first written: a walk row after row over an image of many megabytes then
// misses the processor's address cache once for each huge page instead of once for each
// small one. Only the huge pages lying wholly within the block are asked for (nothing of
// a block smaller than one); where the system has no such pages, nothing changes. What
// the block holds is never changed.
void AdviseHugePages(void* block, std::size_t bytes);

// The size of a huge page as the system gives them (read once), or 0 for none.
std::size_t HugePageSize();

}  // namespace cantelo::platform
