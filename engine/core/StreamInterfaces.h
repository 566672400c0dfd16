#pragma once

#include <cstdint>

#include "engine/core/ICharRange.h"
#include "engine/core/IStreamable.h"
#include "engine/core/StreamForward.h"
#include "engine/core/StreamRandomAccessors.h"

namespace nwsinger2 {

// A byte source. Read returns how many bytes arrived; 0 means nothing more will.
// The typed readers are little-endian and loop until the value is complete.
class IInputStream {
public:
    virtual ~IInputStream() = default;
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;

    IInputStream& operator>>(uint8_t& value);
    IInputStream& operator>>(uint16_t& value);
    IInputStream& operator>>(uint32_t& value);
    IInputStream& operator>>(uint64_t& value);
    IInputStream& operator>>(int8_t& value);
    IInputStream& operator>>(int16_t& value);
    IInputStream& operator>>(int32_t& value);
    IInputStream& operator>>(int64_t& value);
    IInputStream& operator>>(float& value);
    IInputStream& operator>>(double& value);
};

// A byte sink. Write returns how many bytes were taken; 0 means nothing more will be.
class IOutputStream {
public:
    virtual ~IOutputStream() = default;
    virtual uint64_t Write(const void* bytes, uint64_t count) = 0;

    IOutputStream& operator<<(uint8_t value);
    IOutputStream& operator<<(uint16_t value);
    IOutputStream& operator<<(uint32_t value);
    IOutputStream& operator<<(uint64_t value);
    IOutputStream& operator<<(int8_t value);
    IOutputStream& operator<<(int16_t value);
    IOutputStream& operator<<(int32_t value);
    IOutputStream& operator<<(int64_t value);
    IOutputStream& operator<<(float value);
    IOutputStream& operator<<(double value);
};

class IInputRandomAccessStream : public IInputStream, public IInputStreamRandomAccessor {};

class IOutputRandomAccessStream : public IOutputStream, public IOutputStreamRandomAccessor {};

}  // namespace nwsinger2
