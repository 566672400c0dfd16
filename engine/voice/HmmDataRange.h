#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// One data record of an HMM voice record: the bytes [start, end], both ends
// inclusive, as positions in the voice record.
struct HmmDataRange {
    uint64_t start = 0;
    uint64_t end = 0;
};

// The position section of a voice record: record name to its ranges.
using HmmPositionMap = std::map<std::string, std::vector<HmmDataRange>>;

// Moves a voice-record stream to a record position. Streams seek by 32-bit
// offsets, so a position they cannot reach is a format error
// (StreamException), never a wrapped seek.
void SeekToRecordPosition(IInputRandomAccessStream& stream, uint64_t position);

// The ranges stored under a name, or null when the name is absent.
const std::vector<HmmDataRange>* FindRanges(const HmmPositionMap& positions, const std::string& name);

}  // namespace nwsinger2
