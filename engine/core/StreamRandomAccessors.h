#pragma once

#include <cstdint>

namespace nwsinger2 {

enum SeekOrigin : int32_t {
    FROM_BEGIN = 0,
    FROM_CURRENT = 1,
    FROM_END = 2,
};

// Positions in a stream, apart from its bytes: parameter readers seek by
// frame without reading bytes at all.
class IInputStreamRandomAccessor {
public:
    virtual ~IInputStreamRandomAccessor() = default;
    virtual int64_t Seek(int32_t offset, int32_t origin) = 0;
    virtual uint64_t GetPosition() = 0;
};

class IOutputStreamRandomAccessor {
public:
    virtual ~IOutputStreamRandomAccessor() = default;
    virtual int64_t Seek(int32_t offset, int32_t origin) = 0;
    virtual uint64_t GetPosition() = 0;
};

}  // namespace nwsinger2
