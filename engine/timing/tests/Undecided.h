#pragma once

#include <cstdint>

#include "engine/timing/ITimingDecider.h"

namespace nwsinger2::testing {

// A frame count no decider has settled.
constexpr uint64_t kNone = ITimingDecider::kNotDecided;

}  // namespace nwsinger2::testing
