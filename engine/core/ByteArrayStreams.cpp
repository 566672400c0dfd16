/*
 * Moves an exact number of bytes between memory and a stream, repeating calls that transfer only
 * part.
 */
#include "engine/core/ByteArrayStreams.h"

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

IInputStream& ByteArrayReader::FromStream(IInputStream& stream) {
    auto* target = static_cast<uint8_t*>(buffer_);
    uint64_t received = 0;
    // Asking for 10 bytes and getting 4 leads to a request for 6 at offset 4. A size of 0 never
    // touches the stream; bytes received before a throw stay in the buffer.
    while (received < size_) {
        const uint64_t got = stream.Read(target + received, size_ - received);
        if (got == 0) throw StreamException("ByteArrayReader::FromStream() end of stream");
        received += got;
    }
    return stream;
}

IOutputStream& ByteArrayWriter::ToStream(IOutputStream& stream) {
    const auto* source = static_cast<const uint8_t*>(bytes_);
    uint64_t sent = 0;
    while (sent < count_) {
        const uint64_t put = stream.Write(source + sent, count_ - sent);
        if (put == 0) throw StreamException("ByteArrayWriter::ToStream() end of stream");
        sent += put;
    }
    return stream;
}

}  // namespace nwsinger2
