#pragma once

#include <cstdint>

namespace nwsinger2 {

// Which group of synthesizer operations serves a public parameter kind, and
// the id passed to them: category 1 per-phoneme values, 2 durations and
// per-state values, 3 time-varying values; 0 for a kind that does not exist.
struct ParameterCategory {
    uint32_t category = 0;
    uint32_t id = 0;
};

ParameterCategory GetParameterCategory(uint64_t kind);

}  // namespace nwsinger2
