#pragma once

#include <cstdint>
#include <string>

#include "engine/core/OutputFile.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/WavHeader.h"

namespace nwsinger2 {

// A mono WAV file written front to back: Open reserves the header's room,
// Write appends sample bytes, Close fills in the header for what was written.
class WavFile : public IOutputStream {
public:
    // The most sample data whose sizes (with the pad byte) the 32-bit fields
    // of a plain 44-byte header can hold.
    static constexpr uint64_t kMaximumDataSize = 0xFFFFFFFFull - 36 - 1;

    // A smaller limit serves tests of the limit itself.
    explicit WavFile(uint64_t maximumDataSize = kMaximumDataSize) : maximumDataSize_(maximumDataSize) {}

    WavHeader& GetHeader() { return header_; }

    // Starts the file under a temporary name beside path (see OutputFile);
    // Close puts it in path's place, so what path held stays until then.
    bool Open(const std::string& path);
    // Sample data that would pass the limit throws StreamException and
    // nothing of it is written, so the file can still be closed validly.
    uint64_t Write(const void* bytes, uint64_t count) override;
    // Writes the header (and a pad byte after data of odd size) and closes;
    // false when the file was not open, has failed, or the header could not
    // be written (the file is then discarded).
    bool Close();
    // Closes without a header and removes what was written, leaving path as
    // it was.
    void Discard();

private:
    WavHeader header_;
    OutputFile file_;
    bool open_ = false;
    uint64_t dataSize_ = 0;
    uint64_t maximumDataSize_;
};

}  // namespace nwsinger2
