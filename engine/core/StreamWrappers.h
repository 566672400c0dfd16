#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

namespace nwsinger2 {

// Turns the state of a standard stream into engine results: byte counts, and
// StreamException where the standard stream only sets a flag.
class InputStreamWrapper {
public:
    explicit InputStreamWrapper(std::istream& stream) : stream_(&stream) {}

    // 0 at the end of the stream; the bytes that arrived otherwise. Nothing
    // arriving before the end throws StreamException "InputStreamWrapper::Read()".
    uint64_t Read(void* buffer, uint64_t count);

private:
    std::istream* stream_;
};

class OutputStreamWrapper {
public:
    explicit OutputStreamWrapper(std::ostream& stream) : stream_(&stream) {}

    // Returns count; a stream that fails meanwhile throws StreamException
    // "OutputStreamWrapper::write()".
    uint64_t write(const void* bytes, uint64_t count);

private:
    std::ostream* stream_;
};

}  // namespace nwsinger2
