/*
 * Sets up a key signature, with the constructor going through SetFifths so that both counts agree.
 */
#include "engine/score/ScoreKey.h"

namespace nwsinger2 {

namespace {
constexpr int64_t kFifthsPerCycle = 12;
}

ScoreKey::ScoreKey(const ScoreMode& mode, int32_t fifths) : mode_(mode) {
    SetFifths(fifths);
}

void ScoreKey::SetFifths(int32_t fifths) {
    fifths_ = fifths;
    // Widened so that negating the lowest int32_t cannot overflow. For -13 the result is 11 - 12 %
    // 12 = 11.
    const int64_t count = fifths;
    reducedFifths_ = static_cast<int32_t>(count < 0 ? kFifthsPerCycle - 1 - (-count - 1) % kFifthsPerCycle
                                                    : count % kFifthsPerCycle);
}

}  // namespace nwsinger2
