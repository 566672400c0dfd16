/*
 * Keeps a pattern as two parallel vectors, a context index and its required value at the same
 * position, which Set and FromStream change together so that Match can walk them side by side. The
 * stream form is the constraint count, the indices, the byte length of the values block and the
 * values with their terminating zeros; a pattern without constraints is the count alone. Reading
 * works on local vectors after an initial Clear, so a failed read leaves the pattern empty and not
 * half filled.
 */
#include "engine/voice/LabelPattern.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

void LabelPattern::Set(uint64_t index, const char* text) {
    const bool empty = text == nullptr || *text == '\0';
    const auto found = std::find(contextIndices_.begin(), contextIndices_.end(), index);
    const auto place = static_cast<size_t>(found - contextIndices_.begin());
    if (found == contextIndices_.end()) {
        if (empty) return;
        if (index > std::numeric_limits<uint32_t>::max()) throw std::out_of_range("LabelPattern::Set() Invalid index.");
        contextIndices_.push_back(static_cast<uint32_t>(index));
        values_.emplace_back(text);
    } else if (empty) {
        contextIndices_.erase(found);
        values_.erase(values_.begin() + place);
    } else {
        values_[place] = text;
    }
}

void LabelPattern::Clear() {
    contextIndices_.clear();
    values_.clear();
}

IInputStream& LabelPattern::FromStream(IInputStream& stream) {
    constexpr const char* kBadValues = "Filed to load LabelPattern from stream.";
    Clear();
    uint32_t count = 0;
    stream >> count;
    if (count == 0) return stream;
    std::vector<uint32_t> indices;
    ReadArrayBounded(stream, count, indices);
    uint32_t length = 0;
    stream >> length;
    if (length == 0) throw StreamException(kBadValues);
    std::string block;
    ReadBytesBounded(stream, length, block);
    std::vector<std::string> values;
    size_t begin = 0;
    // With a count of 2, the five bytes a, 0, b, c, 0 give "a" (begin 0, end 1) and "bc" (begin 2,
    // end 4); begin is then 5 and the loop ends.
    while (begin < block.size()) {
        const size_t end = block.find('\0', begin);
        if (end == std::string::npos || end == begin) throw StreamException(kBadValues);
        values.push_back(block.substr(begin, end - begin));
        begin = end + 1;
    }
    if (values.size() != count) throw StreamException(kBadValues);
    contextIndices_ = std::move(indices);
    values_ = std::move(values);
    return stream;
}

IOutputStream& LabelPattern::ToStream(IOutputStream& stream) {
    stream << static_cast<uint32_t>(contextIndices_.size());
    if (contextIndices_.empty()) return stream;
    WriteArray(stream, contextIndices_);
    uint64_t length = 0;
    // The extra byte is the terminating zero, which FromStream needs to split the block.
    for (const std::string& value : values_) length += value.size() + 1;
    if (length > std::numeric_limits<uint32_t>::max()) {
        throw std::overflow_error("LabelPattern::ToStream() Pattern is too large.");
    }
    stream << static_cast<uint32_t>(length);
    for (const std::string& value : values_) {
        ByteArrayWriter writer(value.c_str(), value.size() + 1);
        writer.ToStream(stream);
    }
    return stream;
}

}  // namespace nwsinger2
