#pragma once

#include <map>
#include <string>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// Stored form of a string-to-string map: an unsigned 64-bit pair count, then
// each key and value in the engine's string form, in key order.

class StreamReadableMap : public IStreamReadable {
public:
    explicit StreamReadableMap(std::map<std::string, std::string>* target) : target_(target) {}
    // Adds the stored pairs to the target without clearing it first. A key
    // that is present already, or any other read error, empties the target.
    IInputStream& FromStream(IInputStream& stream) override;

private:
    std::map<std::string, std::string>* target_;
};

class StreamWritableMap : public IStreamWritable {
public:
    explicit StreamWritableMap(const std::map<std::string, std::string>* source) : source_(source) {}
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const std::map<std::string, std::string>* source_;
};

}  // namespace nwsinger2
