#pragma once

#include <cstdint>

namespace nwsinger2 {

// The frame nearest a time in seconds: trunc(seconds × fps + 0.5) for a
// positive time, 0 otherwise (also for NaN), and at most the largest signed
// 64-bit value, which stands for a time past any song.
uint64_t SecondsToFrameIndex(double seconds, double framesPerSecond);

}  // namespace nwsinger2
