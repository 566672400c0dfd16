#pragma once

#include <cstdint>

namespace nwsinger2 {

// Makes count weights a proper mix: negative weights become 0, then the
// weights are divided by their sum, or all become 1 / count when nothing is
// left to divide by.
void NormalizeRatios(uint64_t count, double* ratios);

}  // namespace nwsinger2
