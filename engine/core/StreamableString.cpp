/*
 * Reads and writes one length-prefixed string; the target is emptied first, so a failed read
 * leaves it empty rather than with its old text.
 */
#include "engine/core/StreamableString.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

IInputStream& StreamReadableString::FromStream(IInputStream& stream) {
    target_.clear();
    uint32_t length = 0;
    stream >> length;
    if (length == 0) return stream;
    std::string bytes;
    ReadBytesBounded(stream, length, bytes);
    // The bytes a, b, 0, c, d give "ab".
    target_.assign(bytes.c_str(), std::strlen(bytes.c_str()));
    return stream;
}

IOutputStream& StreamWritableString::ToStream(IOutputStream& stream) {
    if (source_.size() > std::numeric_limits<uint32_t>::max()) {
        throw StreamException("StreamWritableString::ToStream() Length of string is too large.");
    }
    stream << static_cast<uint32_t>(source_.size());
    // Passes the full size, zero bytes included, to match the length just written.
    ByteArrayWriter writer(source_.data(), source_.size());
    return writer.ToStream(stream);
}

}  // namespace nwsinger2
