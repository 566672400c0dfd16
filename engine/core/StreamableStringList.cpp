/*
 * Packs strings into one byte buffer and keeps the start of each in a list of offsets, so an index
 * leads straight to its text. Storing writes both sizes and then both arrays; loading takes them
 * in the same order and checks them before the list is used. Adding "ab" and then "c" gives
 * offsets 0 and 3 and a buffer of 5 bytes.
 */
#include "engine/core/StreamableStringList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

constexpr const char* kInvalidFormat = "Failed to read string list. Invalid format.";

// The closing zero byte makes strlen stop inside the buffer, whichever entry it starts from.
bool IsWellFormed(const std::vector<uint64_t>& offsets, const std::vector<char>& buffer) {
    if (buffer.empty() || buffer.back() != '\0') return false;
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] >= buffer.size()) return false;
        if (i > 0 && offsets[i] <= offsets[i - 1]) return false;
    }
    return true;
}

}  // namespace

uint64_t StreamableStringList::Add(const std::string& text) {
    const size_t length = std::strlen(text.c_str());
    const size_t needed = buffer_.size() + length + 1;
    // Growing first means the insert below cannot run out of memory after the offset is recorded;
    // doubling keeps repeated adds cheap.
    if (needed > buffer_.capacity()) buffer_.reserve(std::max(2 * buffer_.capacity(), needed));
    offsets_.push_back(buffer_.size());
    buffer_.insert(buffer_.end(), text.c_str(), text.c_str() + length + 1);
    return offsets_.size() - 1;
}

void StreamableStringList::Clear() {
    offsets_.clear();
    buffer_.clear();
}

// The pointer holds until the next Add, Clear or FromStream, which may move or drop the text.
const char* StreamableStringList::Get(uint64_t index) const {
    if (index >= offsets_.size()) throw std::out_of_range("StreamableStringList::Get() Index is out of range.");
    return buffer_.data() + offsets_[index];
}

uint64_t StreamableStringList::GetLength(uint64_t index) const {
    return std::strlen(Get(index));
}

IInputStream& StreamableStringList::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint64_t count = 0;
        uint64_t size = 0;
        stream >> count >> size;
        if (count == 0 && size == 0) return stream;
        // Add grows both arrays, so one cannot be empty without the other.
        if (count == 0 || size == 0) throw StreamException(kInvalidFormat);
        ReadArrayBounded(stream, count, offsets_);
        ReadArrayBounded(stream, size, buffer_);
        if (!IsWellFormed(offsets_, buffer_)) throw StreamException(kInvalidFormat);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StreamableStringList::ToStream(IOutputStream& stream) {
    stream << static_cast<uint64_t>(offsets_.size()) << static_cast<uint64_t>(buffer_.size());
    WriteArray(stream, offsets_);
    return WriteArray(stream, buffer_);
}

}  // namespace nwsinger2
