/*
 * Splits stream serialisation into a reading and a writing interface, so that a type can support
 * just one of them.
 */
#pragma once

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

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

// Both operators take a non-const reference, so neither accepts a const object or a temporary.
IInputStream& operator>>(IInputStream& stream, IStreamReadable& object);
IOutputStream& operator<<(IOutputStream& stream, IStreamWritable& object);

}  // namespace nwsinger2
