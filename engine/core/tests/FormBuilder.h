#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2::testing {

// Builds stored forms byte by byte, little-endian, for hand-made fixtures.
class FormBuilder {
public:
    FormBuilder& U8(uint8_t value) { return Put(&value, 1); }
    FormBuilder& U16(uint16_t value) { return Put(&value, 2); }
    FormBuilder& U32(uint32_t value) { return Put(&value, 4); }
    FormBuilder& I32(int32_t value) { return Put(&value, 4); }
    FormBuilder& U64(uint64_t value) { return Put(&value, 8); }
    FormBuilder& Text(const std::string& text) { return Put(text.data(), text.size()); }
    // The engine's string form: u32 length, then the bytes.
    FormBuilder& String(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        return Text(text);
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    FormBuilder& Put(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// The stored form of anything writable.
inline std::vector<uint8_t> FormOf(IStreamWritable& object) {
    MemoryStream stream;
    object.ToStream(stream);
    return stream.GetBytes();
}

// A stream holding the bytes, readable from its start.
inline void FillStream(MemoryStream& stream, const std::vector<uint8_t>& bytes) {
    stream.Clear();
    stream.Write(bytes.data(), bytes.size());
    stream.ResetReadPosition();
}

inline void PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(&bytes[offset], &value, 4);
}

}  // namespace nwsinger2::testing
