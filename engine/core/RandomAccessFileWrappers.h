#pragma once

#include <cstdint>
#include <fstream>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamWrappers.h"

namespace nwsinger2 {

// Engine streams over a standard file stream that the caller owns. Positions
// count from where the file stood when the wrapper was made, so a wrapper can
// present the tail of a file as a whole stream.
//
// A failed standard stream is never cleared here: after a read has run into
// the end of the file, or a seek has failed, every further seek throws.
class InputRandomAccessFileWrapper : public IInputRandomAccessStream {
public:
    // An open file already in the failed state throws StreamException.
    explicit InputRandomAccessFileWrapper(std::ifstream& file);

    uint64_t Read(void* buffer, uint64_t count) override { return reader_.Read(buffer, count); }
    int64_t Seek(int32_t offset, int32_t origin) override;
    // A position before the base throws std::range_error.
    uint64_t GetPosition() override;

private:
    InputStreamWrapper reader_;
    std::ifstream* file_;
    uint64_t base_ = 0;
};

class OutputRandomAccessFileWrapper : public IOutputRandomAccessStream {
public:
    explicit OutputRandomAccessFileWrapper(std::ofstream& file);

    uint64_t Write(const void* bytes, uint64_t count) override { return writer_.write(bytes, count); }
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;

private:
    OutputStreamWrapper writer_;
    std::ofstream* file_;
    uint64_t base_ = 0;
};

}  // namespace nwsinger2
