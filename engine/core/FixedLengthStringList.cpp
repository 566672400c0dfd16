#include "engine/core/FixedLengthStringList.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace nwsinger2 {

FixedLengthStringList::FixedLengthStringList(FixedLengthStringList&& other) noexcept
    : width_(other.width_), buffer_(std::move(other.buffer_)), count_(std::exchange(other.count_, 0)) {
    other.buffer_.clear();
}

FixedLengthStringList& FixedLengthStringList::operator=(FixedLengthStringList&& other) noexcept {
    width_ = other.width_;
    buffer_ = std::move(other.buffer_);
    other.buffer_.clear();
    count_ = std::exchange(other.count_, 0);
    return *this;
}

void FixedLengthStringList::Set(uint64_t index, const char* text) {
    if (index >= count_) Resize(index + 1);
    const size_t length = std::strlen(text);
    if (length > width_) throw std::runtime_error("Context size is too large");
    std::memcpy(buffer_.data() + index * (width_ + 1), text, length + 1);
}

void FixedLengthStringList::Add(const char* text) {
    Resize(count_ + 1);
    Set(count_ - 1, text);
}

void FixedLengthStringList::Resize(uint64_t count) {
    buffer_.resize(count * (width_ + 1), '\0');
    count_ = count;
}

void FixedLengthStringList::Clear() {
    buffer_.clear();
    count_ = 0;
}

}  // namespace nwsinger2
