#pragma once

#include <cstdint>
#include <fstream>
#include <ios>
#include <string>

#include "engine/core/RandomAccessFileWrappers.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// A seekable engine output stream over a file named by a UTF-8 path. Opening
// failures show in IsGood and make the first Write throw.
//
// A file opened to be written anew (without std::ios_base::in or app) is
// written under a temporary name in the target's folder and takes the
// target's place only when Close succeeds: until then, and when anything
// fails or the file is discarded or destroyed unclosed, the target keeps
// what it held. A link's file is replaced and the link kept. A file opened
// with in or app, and a target that is neither a file nor missing (a device,
// a pipe), is written where it stands.
class OutputFile : public IOutputRandomAccessStream {
public:
    // Closed until Open.
    OutputFile();
    // A path that is not valid UTF-8 throws std::runtime_error. The output
    // flag is always added to mode.
    OutputFile(const std::string& path, std::ios_base::openmode mode);
    ~OutputFile() override;

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Open(const std::string& path, std::ios_base::openmode mode);
    // False when the file could not be closed or put in the target's place
    // (or was not open); the stream is then in the failed state.
    bool Close();
    // Closes; what was written under a temporary name is removed.
    void Discard();
    bool IsGood() const { return !file_.fail(); }

    uint64_t Write(const void* bytes, uint64_t count) override { return wrapper_.Write(bytes, count); }
    int64_t Seek(int32_t offset, int32_t origin) override { return wrapper_.Seek(offset, origin); }
    uint64_t GetPosition() override { return wrapper_.GetPosition(); }

private:
    void RemoveTemporary();

    std::ofstream file_;
    OutputRandomAccessFileWrapper wrapper_;
    std::string target_;
    // Empty when the target itself is open.
    std::string temporary_;
};

}  // namespace nwsinger2
