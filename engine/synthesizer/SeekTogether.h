#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamRandomAccessors.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Seeks inputs that must stand at one position. The target is made absolute
// once, so a relative seek cannot part them; an input that stops elsewhere
// (it refuses or clamps the target) pulls the earlier ones to where it stopped.
template <typename T>
uint64_t SeekTogether(const std::vector<IRandomAccessParameter<T>*>& inputs, uint64_t current, int32_t offset,
                      int32_t origin) {
    uint64_t target = CalculateSeekPosition(current, offset, origin);
    for (size_t k = 0; k < inputs.size(); ++k) {
        const uint64_t reached = static_cast<uint64_t>(inputs[k]->Seek(static_cast<int32_t>(target), FROM_BEGIN));
        if (reached == target) continue;
        for (size_t j = 0; j < k; ++j) inputs[j]->Seek(static_cast<int32_t>(reached), FROM_BEGIN);
        target = reached;
    }
    return target;
}

// Seeks one input to a frame from the beginning; an input that stops
// elsewhere is an error with the caller's text.
template <typename T>
void SeekInputTo(IRandomAccessParameter<T>* input, uint64_t frame, const std::string& error) {
    if (static_cast<uint64_t>(input->Seek(static_cast<int32_t>(frame), FROM_BEGIN)) != frame) {
        throw SynthesizerException(error);
    }
}

}  // namespace nwsinger2
