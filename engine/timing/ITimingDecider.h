#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/synthesizer/ILabelHolder.h"

namespace nwsinger2 {

// Decides the end frames of a window of states: entry k of the list is the
// first frame after state first + k, counted from the start of the song, or
// kNotDecided. A decision replaces the whole list, whatever it held; after a
// failure the list holds nothing to use.
class ITimingDecider : public IParameterOpener {
public:
    static constexpr uint64_t kNotDecided = std::numeric_limits<uint64_t>::max();

    virtual bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) = 0;
};

}  // namespace nwsinger2
