/*
 * Forwards each fixed-width value to the stream's typed operators, whose overload sets the stored
 * width; a value cut short throws StreamException there, on reading as on writing.
 */
#include "engine/core/StreamValues.h"

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

void ReadValue(IInputStream& stream, uint16_t& value) {
    stream >> value;
}

void ReadValue(IInputStream& stream, uint32_t& value) {
    stream >> value;
}

void ReadValue(IInputStream& stream, uint64_t& value) {
    stream >> value;
}

void WriteValue(IOutputStream& stream, uint16_t value) {
    stream << value;
}

void WriteValue(IOutputStream& stream, uint32_t value) {
    stream << value;
}

void WriteValue(IOutputStream& stream, uint64_t value) {
    stream << value;
}

}  // namespace nwsinger2
