#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameters.h"

namespace nwsinger2 {

// Where a copy of frames goes: the caller's vector, holding a number of
// frames of elementsPerFrame values each, taken from each source frame from
// an element offset on.
class ParameterContainer {
public:
    ParameterContainer(std::vector<double>* values, uint64_t elementOffset, uint64_t elementsPerFrame,
                       uint64_t frameCount)
        : values_(values),
          elementOffset_(elementOffset),
          elementsPerFrame_(elementsPerFrame),
          frameCount_(frameCount) {}

    bool HasVector() const { return values_ != nullptr; }
    // Frames 0 .. count - 1 of the source into frames 0 .. count - 1 of the
    // container; std::out_of_range for a frame or element the container or the
    // source frame does not have.
    void SetParameters(const IConstParameters<double>& source, uint64_t count);

private:
    std::vector<double>* values_;
    uint64_t elementOffset_;
    uint64_t elementsPerFrame_;
    uint64_t frameCount_;
};

}  // namespace nwsinger2
