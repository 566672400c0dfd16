/*
 * Checks the parts of a time signature and derives the measure length and the text form from them.
 */
#include "engine/score/ScoreBeat.h"

#include <stdexcept>

namespace nwsinger2 {

void ScoreBeat::SetBeats(uint64_t beats) {
    if (beats == 0) throw std::range_error("ScoreBeat::SetBeats() invalid value");
    beats_ = beats;
}

void ScoreBeat::SetBeatType(uint64_t beatType) {
    if (beatType == 0) throw std::range_error("ScoreBeat::SetBeatType() invalid value");
    beatType_ = beatType;
}

bool ScoreBeat::IsSupported(uint64_t beats, uint64_t beatType) {
    // A power of two has one set bit, so clearing the lowest bit leaves 0: 8 & 7 is 0, but 6 & 5
    // is 4.
    const bool powerOfTwo = beatType != 0 && (beatType & (beatType - 1)) == 0;
    return beats >= 1 && beats <= kMaxBeats && powerOfTwo && beatType <= kMaxBeatType;
}

uint64_t ScoreBeat::GetMeasureLength() const {
    // A beat type of 0 can only come through the unchecked constructor.
    return beatType_ == 0 ? 0 : beats_ * kWholeNoteTicks / beatType_;
}

std::string ScoreBeat::ToString() const {
    return std::to_string(beats_) + "/" + std::to_string(beatType_);
}

}  // namespace nwsinger2
