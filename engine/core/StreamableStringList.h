#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// Many zero-terminated strings packed into one buffer, in insertion order;
// the memory image is also the stored form.
class StreamableStringList : public IStreamReadable, public IStreamWritable {
public:
    // Index of the new entry. The string is stored up to its first zero byte.
    uint64_t Add(const std::string& text);
    void Clear();

    // A bad index throws std::out_of_range.
    const char* Get(uint64_t index) const;
    // Byte length of entry index without its terminator.
    uint64_t GetLength(uint64_t index) const;
    uint64_t GetCount() const { return offsets_.size(); }

    // Refuses a form whose offsets are not increasing inside the buffer or
    // whose buffer does not end in a zero byte; the list is then empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::vector<uint64_t> offsets_;
    std::vector<char> buffer_;
};

}  // namespace nwsinger2
