#pragma once

#include <cstdint>

namespace nwsinger2 {

// The seek rule shared by every frame-parameter reader: from the beginning or
// from the current position only. The sum is judged as a signed 32-bit value,
// as the readers' offsets are.
uint64_t CalculateSeekPosition(uint64_t position, int32_t offset, int32_t origin);

}  // namespace nwsinger2
