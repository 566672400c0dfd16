/*
 * Reads text as bytes through a cursor, leaving out the terminating zero. bytes_ points either at
 * the caller's characters, which must then outlive the stream, or into owned_; Read and Seek work
 * the same on both.
 */
#include "engine/core/ConverterFromStringToInputStream.h"

#include <cstring>
#include <stdexcept>

namespace nwsinger2 {

ConverterFromStringToInputStream::ConverterFromStringToInputStream(const std::string& text)
    : bytes_(text.data()), size_(text.size()) {}

// Members are initialised in declaration order, owned_ first, so bytes_ and size_ describe the
// string after the move.
ConverterFromStringToInputStream::ConverterFromStringToInputStream(std::string&& text)
    : owned_(std::move(text)), bytes_(owned_.data()), size_(owned_.size()) {}

ConverterFromStringToInputStream::ConverterFromStringToInputStream(const char* text)
    : bytes_(text), size_(std::strlen(text)) {}

uint64_t ConverterFromStringToInputStream::Read(void* buffer, uint64_t count) {
    auto* target = static_cast<char*>(buffer);
    uint64_t copied = 0;
    while (position_ < size_ && copied < count) target[copied++] = bytes_[position_++];
    return copied;
}

int64_t ConverterFromStringToInputStream::Seek(int32_t offset, int32_t origin) {
    int64_t base = 0;
    switch (origin) {
        case FROM_BEGIN: base = 0; break;
        case FROM_CURRENT: base = static_cast<int64_t>(position_); break;
        case FROM_END: base = static_cast<int64_t>(size_); break;
        default: throw std::invalid_argument("ConvertFromStringToInputStream::Seek() Unknown base.");
    }
    const int64_t target = base + offset;
    if (target < 0) {
        throw std::invalid_argument("ConvertFromStringToInputStream::Seek() Target offset is smaller than zero.");
    }
    // A target past the end is accepted: with 5 bytes, offset 3 from FROM_END gives 8, and Read
    // returns 0 until a seek moves back.
    position_ = static_cast<uint64_t>(target);
    return target;
}

}  // namespace nwsinger2
