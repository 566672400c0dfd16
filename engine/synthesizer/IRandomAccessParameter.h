#pragma once

#include <cstdint>

#include "engine/core/StreamRandomAccessors.h"
#include "engine/synthesizer/ILabelHolder.h"
#include "engine/synthesizer/IParameters.h"

namespace nwsinger2 {

// The pull side of a node. Read writes the frames at [position, position + n)
// into frames 0 .. n - 1 of the block and advances by n <= count; n < count
// means the stream ends there. Seek follows CalculateSeekPosition and may go
// past the last frame.
template <typename T>
class IRandomAccessParameterReader : public IInputStreamRandomAccessor {
public:
    virtual uint64_t Read(uint64_t count, IParameters<T>& out) = 0;
};

// Every node of the synthesizer's graph. It holds its upper nodes without
// owning them; the node that combines several keeps them at one position.
template <typename T>
class IRandomAccessParameter : public IParameterOpener, public IRandomAccessParameterReader<T> {};

}  // namespace nwsinger2
