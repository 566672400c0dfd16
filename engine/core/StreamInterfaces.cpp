/*
 * Turns raw byte reads and writes into typed values, lowest byte first. Integers are taken apart
 * and put together by shifts, so the byte order of the host does not matter to them. Signed and
 * floating-point values travel as the unsigned integer of the same width that has the same bits. A
 * stream that stops before the value is complete raises StreamException.
 */
#include "engine/core/StreamInterfaces.h"

#include <cstring>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

namespace {

// Collects the bytes first and returns only when all are there, so the operators below leave their
// target unchanged when a read fails.
template <typename Unsigned>
Unsigned ReadLittleEndian(IInputStream& stream) {
    uint8_t bytes[sizeof(Unsigned)];
    uint64_t received = 0;
    while (received < sizeof(Unsigned)) {
        // A short read is no error: if 3 of 4 bytes arrive, the next call asks for the last one.
        const uint64_t got = stream.Read(bytes + received, sizeof(Unsigned) - received);
        if (got == 0) throw StreamException("cannot read from IInputStream");
        received += got;
    }
    Unsigned value = 0;
    // Goes from the last byte to the first, as the lowest was stored first: 0x34 0x12 gives 0x12,
    // then 0x1234.
    for (size_t i = sizeof(Unsigned); i-- > 0;) value = static_cast<Unsigned>((value << 8) | bytes[i]);
    return value;
}

// The type of the argument decides how many bytes go out, so callers must pass the exact stored
// width.
template <typename Unsigned>
void WriteLittleEndian(IOutputStream& stream, Unsigned value) {
    uint8_t bytes[sizeof(Unsigned)];
    for (size_t i = 0; i < sizeof(Unsigned); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    uint64_t sent = 0;
    while (sent < sizeof(Unsigned)) {
        const uint64_t put = stream.Write(bytes + sent, sizeof(Unsigned) - sent);
        // Without this a sink that takes nothing would keep the loop running for good.
        if (put == 0) throw StreamException("cannot write to IOutputStream");
        sent += put;
    }
}

// memcpy keeps the bits and avoids the aliasing trouble of a pointer cast: int8_t -1 becomes 0xFF
// and back.
template <typename To, typename From>
To BitCopy(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace

IInputStream& IInputStream::operator>>(uint8_t& value) {
    value = ReadLittleEndian<uint8_t>(*this);
    return *this;
}
IInputStream& IInputStream::operator>>(uint16_t& value) {
    value = ReadLittleEndian<uint16_t>(*this);
    return *this;
}
IInputStream& IInputStream::operator>>(uint32_t& value) {
    value = ReadLittleEndian<uint32_t>(*this);
    return *this;
}
IInputStream& IInputStream::operator>>(uint64_t& value) {
    value = ReadLittleEndian<uint64_t>(*this);
    return *this;
}
IInputStream& IInputStream::operator>>(int8_t& value) {
    value = BitCopy<int8_t>(ReadLittleEndian<uint8_t>(*this));
    return *this;
}
IInputStream& IInputStream::operator>>(int16_t& value) {
    value = BitCopy<int16_t>(ReadLittleEndian<uint16_t>(*this));
    return *this;
}
IInputStream& IInputStream::operator>>(int32_t& value) {
    value = BitCopy<int32_t>(ReadLittleEndian<uint32_t>(*this));
    return *this;
}
IInputStream& IInputStream::operator>>(int64_t& value) {
    value = BitCopy<int64_t>(ReadLittleEndian<uint64_t>(*this));
    return *this;
}
IInputStream& IInputStream::operator>>(float& value) {
    value = BitCopy<float>(ReadLittleEndian<uint32_t>(*this));
    return *this;
}
IInputStream& IInputStream::operator>>(double& value) {
    value = BitCopy<double>(ReadLittleEndian<uint64_t>(*this));
    return *this;
}

IOutputStream& IOutputStream::operator<<(uint8_t value) {
    WriteLittleEndian(*this, value);
    return *this;
}
IOutputStream& IOutputStream::operator<<(uint16_t value) {
    WriteLittleEndian(*this, value);
    return *this;
}
IOutputStream& IOutputStream::operator<<(uint32_t value) {
    WriteLittleEndian(*this, value);
    return *this;
}
IOutputStream& IOutputStream::operator<<(uint64_t value) {
    WriteLittleEndian(*this, value);
    return *this;
}
IOutputStream& IOutputStream::operator<<(int8_t value) {
    WriteLittleEndian(*this, BitCopy<uint8_t>(value));
    return *this;
}
IOutputStream& IOutputStream::operator<<(int16_t value) {
    WriteLittleEndian(*this, BitCopy<uint16_t>(value));
    return *this;
}
IOutputStream& IOutputStream::operator<<(int32_t value) {
    WriteLittleEndian(*this, BitCopy<uint32_t>(value));
    return *this;
}
IOutputStream& IOutputStream::operator<<(int64_t value) {
    WriteLittleEndian(*this, BitCopy<uint64_t>(value));
    return *this;
}
IOutputStream& IOutputStream::operator<<(float value) {
    WriteLittleEndian(*this, BitCopy<uint32_t>(value));
    return *this;
}
IOutputStream& IOutputStream::operator<<(double value) {
    WriteLittleEndian(*this, BitCopy<uint64_t>(value));
    return *this;
}

// Takes a non-const reference, so the object must be a named one; the stream that FromStream
// returns carries the chain on.
IInputStream& operator>>(IInputStream& stream, IStreamReadable& object) { return object.FromStream(stream); }

IOutputStream& operator<<(IOutputStream& stream, IStreamWritable& object) { return object.ToStream(stream); }

}  // namespace nwsinger2
