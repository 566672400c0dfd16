#include "engine/core/FixedLengthStringList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace nwsinger2 {

namespace {

// Text buffers grow in steps of this many bytes, so that the many lists of a
// label come in a few sizes, which the allocator serves and reuses quickly;
// buffers of a hundred distinct sizes make its searches long.
constexpr size_t kTextGranule = 256;
// Copies are mostly kept for as long as their label lives and seldom grow:
// their texts take steps of this many bytes, still a few sizes.
constexpr size_t kCopyGranule = 64;

size_t RoundUp(size_t size, size_t granule) {
    return (size + granule - 1) / granule * granule;
}

}  // namespace

FixedLengthStringList::FixedLengthStringList(const FixedLengthStringList& other)
    : width_(other.width_), offsets_(other.offsets_), garbage_(other.garbage_) {
    texts_.reserve(RoundUp(other.texts_.size(), kCopyGranule));
    texts_.assign(other.texts_.begin(), other.texts_.end());
}

FixedLengthStringList& FixedLengthStringList::operator=(const FixedLengthStringList& other) {
    if (this != &other) *this = FixedLengthStringList(other);
    return *this;
}

FixedLengthStringList::FixedLengthStringList(FixedLengthStringList&& other) noexcept
    : width_(other.width_),
      offsets_(std::move(other.offsets_)),
      texts_(std::move(other.texts_)),
      garbage_(std::exchange(other.garbage_, 0)) {
    other.offsets_.clear();
    other.texts_.clear();
}

FixedLengthStringList& FixedLengthStringList::operator=(FixedLengthStringList&& other) noexcept {
    width_ = other.width_;
    offsets_ = std::move(other.offsets_);
    other.offsets_.clear();
    texts_ = std::move(other.texts_);
    other.texts_.clear();
    garbage_ = std::exchange(other.garbage_, 0);
    return *this;
}

void FixedLengthStringList::Set(uint64_t index, const char* text) {
    if (index >= offsets_.size()) Resize(index + 1);
    const size_t length = std::strlen(text);
    if (length > width_) throw std::runtime_error("Context size is too large");
    const uint32_t old = offsets_[index];
    const size_t oldLength = std::strlen(texts_.data() + old);
    if (length == 0) {
        offsets_[index] = 0;
        garbage_ += old == 0 ? 0 : oldLength + 1;
        return;
    }
    if (old != 0 && length <= oldLength) {
        // Fits where the old text was; memmove, as the text may be this one.
        std::memmove(texts_.data() + old, text, length + 1);
        garbage_ += oldLength - length;
        return;
    }
    // The text may lie in this list's own buffer, which the append can move.
    const bool own = text >= texts_.data() && text < texts_.data() + texts_.size();
    const size_t ownOffset = own ? static_cast<size_t>(text - texts_.data()) : 0;
    ReserveTexts(texts_.size() + length + 1);
    if (own) text = texts_.data() + ownOffset;
    const size_t start = texts_.size();
    texts_.insert(texts_.end(), text, text + length + 1);
    offsets_[index] = static_cast<uint32_t>(start);
    garbage_ += old == 0 ? 0 : oldLength + 1;
    if (garbage_ > texts_.size() / 2) Compact();
}

void FixedLengthStringList::Add(const char* text) {
    Set(offsets_.size(), text);
}

void FixedLengthStringList::Resize(uint64_t count) {
    if (texts_.empty()) texts_.push_back('\0');
    for (uint64_t index = count; index < offsets_.size(); ++index)
        if (offsets_[index] != 0) garbage_ += std::strlen(texts_.data() + offsets_[index]) + 1;
    offsets_.resize(count, 0);
}

void FixedLengthStringList::Clear() {
    offsets_.clear();
    texts_.clear();
    garbage_ = 0;
}

void FixedLengthStringList::ReserveTexts(size_t size) {
    if (size <= texts_.capacity()) return;
    // Doubling keeps appends amortised; the granule keeps sizes few.
    texts_.reserve(RoundUp(std::max(size, texts_.capacity() * 2), kTextGranule));
}

void FixedLengthStringList::Compact() {
    std::vector<char> packed;
    packed.reserve(RoundUp(texts_.size() - garbage_, kTextGranule));
    packed.push_back('\0');
    for (uint32_t& offset : offsets_) {
        if (offset == 0) continue;
        const char* text = texts_.data() + offset;
        const size_t length = std::strlen(text);
        offset = static_cast<uint32_t>(packed.size());
        packed.insert(packed.end(), text, text + length + 1);
    }
    texts_ = std::move(packed);
    garbage_ = 0;
}

}  // namespace nwsinger2
