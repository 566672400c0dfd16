#pragma once

#include <cstdint>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// A read-only, seekable view of caller memory; the caller keeps the bytes alive.
class ConstMemoryStream : public IStreamWritable, public IInputRandomAccessStream {
public:
    ConstMemoryStream(const void* data, uint64_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    uint64_t Read(void* buffer, uint64_t count) override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    // Writes all the data from its first byte, whatever the position.
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
