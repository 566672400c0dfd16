#pragma once

#include <cstdint>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// The streams' typed little-endian reads and writes, for headers that see
// only the streams' names (templates that store a few counts before their
// arrays).
void ReadValue(IInputStream& stream, uint16_t& value);
void ReadValue(IInputStream& stream, uint32_t& value);
void ReadValue(IInputStream& stream, uint64_t& value);
void WriteValue(IOutputStream& stream, uint16_t value);
void WriteValue(IOutputStream& stream, uint32_t value);
void WriteValue(IOutputStream& stream, uint64_t value);

}  // namespace nwsinger2
