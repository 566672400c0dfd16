/*
 * Gives the readers of HMM voice records a checked seek and a lookup of ranges by name.
 */
#include "engine/voice/HmmDataRange.h"

#include <limits>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

void SeekToRecordPosition(IInputRandomAccessStream& stream, uint64_t position) {
    // The limit is tested first so that the cast cannot wrap; the stream must then report exactly
    // the position asked for.
    if (position > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        stream.Seek(static_cast<int32_t>(position), FROM_BEGIN) != static_cast<int64_t>(position)) {
        throw StreamException("SeekToRecordPosition() Record position is out of range.");
    }
}

const std::vector<HmmDataRange>* FindRanges(const HmmPositionMap& positions, const std::string& name) {
    const auto found = positions.find(name);
    // Points into the map, so it is valid only while that entry exists.
    return found == positions.end() ? nullptr : &found->second;
}

}  // namespace nwsinger2
