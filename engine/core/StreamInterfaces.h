#pragma once

#include <cstdint>

namespace nwsinger2 {

enum SeekOrigin : int32_t {
    FROM_BEGIN = 0,
    FROM_CURRENT = 1,
    FROM_END = 2,
};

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

class IInputRandomAccessStream : public IInputStream, public IInputStreamRandomAccessor {};

class IOutputRandomAccessStream : public IOutputStream, public IOutputStreamRandomAccessor {};

class IStreamReadable {
public:
    virtual ~IStreamReadable() = default;
    virtual IInputStream& FromStream(IInputStream& stream) = 0;
};

class IStreamWritable {
public:
    virtual ~IStreamWritable() = default;
    virtual IOutputStream& ToStream(IOutputStream& stream) = 0;
};

class IStreamable : public IStreamReadable, public IStreamWritable {};

IInputStream& operator>>(IInputStream& stream, IStreamReadable& object);
IOutputStream& operator<<(IOutputStream& stream, IStreamWritable& object);

// Byte length of the character that starts with the given lead byte; text
// code steps through multibyte text by it, so it is never 0.
class ICharRange {
public:
    virtual ~ICharRange() = default;
    virtual uint64_t GetCharLength(uint8_t leadByte) const = 0;
};

}  // namespace nwsinger2
