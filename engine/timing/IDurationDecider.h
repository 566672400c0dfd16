#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/synthesizer/ILabelHolder.h"

namespace nwsinger2 {

// Decides how many frames each state of a window of states lasts. A state's
// global index is phoneme x states per phoneme + state.
class IDurationDecider : public IParameterOpener {
public:
    static constexpr uint64_t kNoTarget = std::numeric_limits<uint64_t>::max();

    // On success frames holds one count per state of [first, first + count),
    // summing to target when it is not kNoTarget and the states allow it.
    virtual bool DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) = 0;
    // The song's first `phonemes` phonemes have no room before the note they
    // lead into (it starts at time 0): all but their longest state may last
    // no frame. Deciders that always keep every state ignore it.
    virtual void SetRoomlessPhonemes(uint64_t phonemes) { (void)phonemes; }
};

}  // namespace nwsinger2
