#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// A growable, seekable read/write buffer with one position for reading and writing.
class MemoryStream : public IStreamReadable,
                     public IStreamWritable,
                     public IInputRandomAccessStream,
                     public IOutputRandomAccessStream {
public:
    MemoryStream() = default;

    uint64_t Read(void* buffer, uint64_t count) override;
    // Writing past the end grows the contents; a gap left by a seek is zero.
    uint64_t Write(const void* bytes, uint64_t count) override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }

    // Replaces the contents with everything the stream delivers; position 0.
    IInputStream& FromStream(IInputStream& stream) override;
    // Writes the whole contents from the first byte, whatever the position.
    IOutputStream& ToStream(IOutputStream& stream) override;

    void Clear();
    void ResetReadPosition() { position_ = 0; }
    void Reserve(uint64_t size);

    const std::vector<uint8_t>& GetBytes() const { return bytes_; }
    uint64_t GetSize() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
