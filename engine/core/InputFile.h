#pragma once

#include <cstdint>
#include <fstream>
#include <ios>
#include <string>

#include "engine/core/RandomAccessFileWrappers.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// A seekable engine input stream over a file named by a UTF-8 path. A file
// that cannot be opened is not an error until the first Read, which throws.
class InputFile : public IInputRandomAccessStream {
public:
    // A path that is not valid UTF-8 throws std::runtime_error. The input
    // flag is always added to mode.
    InputFile(const std::string& path, std::ios_base::openmode mode);

    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    uint64_t Read(void* buffer, uint64_t count) override { return wrapper_.Read(buffer, count); }
    int64_t Seek(int32_t offset, int32_t origin) override { return wrapper_.Seek(offset, origin); }
    uint64_t GetPosition() override { return wrapper_.GetPosition(); }

private:
    std::ifstream file_;
    InputRandomAccessFileWrapper wrapper_;
};

}  // namespace nwsinger2
