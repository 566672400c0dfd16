#pragma once

#include <string>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// The engine's string form: unsigned 32-bit byte length, then the bytes.
class StreamReadableString : public IStreamReadable {
public:
    explicit StreamReadableString(std::string& target) : target_(target) {}
    // Consumes all n bytes; the text stops at the first zero byte among them.
    IInputStream& FromStream(IInputStream& stream) override;

private:
    std::string& target_;
};

class StreamWritableString : public IStreamWritable {
public:
    explicit StreamWritableString(const std::string& source) : source_(source) {}
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const std::string& source_;
};

}  // namespace nwsinger2
