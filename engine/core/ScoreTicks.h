#pragma once

#include <cstdint>

namespace nwsinger2 {

// Score positions and lengths count this many ticks per quarter note: in the
// score, the analysis, the facade and the project files alike.
inline constexpr uint64_t kTicksPerQuarterNote = 960;

}  // namespace nwsinger2
