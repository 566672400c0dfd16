#include "engine/core/FixedLengthStringList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace nwsinger2 {

namespace {

// Text buffers grow in steps of this many bytes, so that the many lists of a
// label come in a few sizes, which the allocator serves and reuses quickly;
// buffers of a hundred distinct sizes make its searches long.
constexpr size_t kTextGranule = 256;
// Copies of lists being written seldom grow much: their texts take steps of
// this many bytes, still a few sizes.
constexpr size_t kCopyGranule = 64;

size_t RoundUp(size_t size, size_t granule) {
    return (size + granule - 1) / granule * granule;
}

// The slots of a hash set big enough for count texts at most half full: the
// texts of a list are at most kMostTextBytes, so never more than half that
// many distinct ones.
size_t HashSlots(size_t count) {
    size_t slots = 16;
    while (slots < 2 * count && slots < FixedLengthStringList::kMostTextBytes) slots *= 2;
    return slots;
}

// The length of a text of at most most bytes, or most + 1 when it is longer.
// Contexts are mostly a few bytes long: a loop beats a call.
size_t BoundedLength(const char* text, size_t most) {
    size_t length = 0;
    while (length <= most && text[length] != '\0') ++length;
    return length;
}

// A text's key in the hash set: a text of up to three bytes is its own key
// (its bytes, the top one zero), so that the many short contexts of a label
// compare without touching their texts; a longer one's key is a hash with the
// top byte set, compared again in full on a match.
struct TextKey {
    uint32_t key = 0;
    size_t length = 0;
};

TextKey KeyOf(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] == 0) return TextKey{0, 0};
    if (bytes[1] == 0) return TextKey{bytes[0], 1};
    if (bytes[2] == 0) return TextKey{bytes[0] | static_cast<uint32_t>(bytes[1]) << 8, 2};
    if (bytes[3] == 0) {
        return TextKey{bytes[0] | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16, 3};
    }
    uint32_t hash = 2166136261u;
    size_t length = 0;
    for (; bytes[length] != 0; ++length) hash = (hash ^ bytes[length]) * 16777619u;
    return TextKey{hash | 0xFF000000u, length};
}

uint32_t SlotOf(uint32_t key) {
    return (key * 2654435761u) >> 16;
}

struct HashSlot {
    uint32_t key;
    uint32_t start;
};

}  // namespace

FixedLengthStringList::FixedLengthStringList(const FixedLengthStringList& other)
    : offsets_(other.offsets_),
      garbage_(other.garbage_),
      sharedBase_(other.sharedBase_),
      width_(other.width_),
      shared_(other.shared_),
      packed_(other.packed_) {
    texts_.reserve(packed_ ? other.texts_.size() : RoundUp(other.texts_.size(), kCopyGranule));
    texts_.assign(other.texts_.begin(), other.texts_.end());
}

FixedLengthStringList& FixedLengthStringList::operator=(const FixedLengthStringList& other) {
    if (this != &other) *this = FixedLengthStringList(other);
    return *this;
}

FixedLengthStringList::FixedLengthStringList(FixedLengthStringList&& other) noexcept
    : offsets_(std::move(other.offsets_)),
      texts_(std::move(other.texts_)),
      garbage_(other.garbage_),
      sharedBase_(other.sharedBase_),
      width_(other.width_),
      shared_(other.shared_),
      packed_(other.packed_) {
    other.Clear();
}

FixedLengthStringList& FixedLengthStringList::operator=(FixedLengthStringList&& other) noexcept {
    if (this == &other) return *this;
    offsets_ = std::move(other.offsets_);
    texts_ = std::move(other.texts_);
    garbage_ = other.garbage_;
    sharedBase_ = other.sharedBase_;
    width_ = other.width_;
    shared_ = other.shared_;
    packed_ = other.packed_;
    other.Clear();
    return *this;
}

void FixedLengthStringList::Set(uint64_t index, const char* text) {
    const size_t length = BoundedLength(text, width_);
    if (index >= offsets_.size()) Resize(index + 1);
    if (length > width_) throw std::runtime_error("Context size is too large");
    packed_ = false;
    const uint16_t old = offsets_[index];
    const size_t oldLength = old == 0 || shared_ ? 0 : BoundedLength(texts_.data() + old, width_);
    const uint32_t replaced = old == 0 || shared_ ? 0 : static_cast<uint32_t>(oldLength + 1);
    if (length == 0) {
        offsets_[index] = 0;
        garbage_ += replaced;
        return;
    }
    if (old != 0 && length <= oldLength) {
        // Fits where the old text was; memmove, as the text may be this one.
        std::memmove(texts_.data() + old, text, length + 1);
        garbage_ += static_cast<uint32_t>(oldLength - length);
        return;
    }
    // The text may lie in this list's own buffer, which the append or a
    // compaction can move.
    std::string ownCopy;
    if (text >= texts_.data() && text < texts_.data() + texts_.size()) {
        ownCopy.assign(text, length);
        text = ownCopy.c_str();
    }
    if (texts_.size() + length + 1 > kMostTextBytes) {
        Compact();
        if (texts_.size() + length + 1 > kMostTextBytes) throw std::length_error("Context list is too large");
    }
    ReserveTexts(texts_.size() + length + 1);
    const size_t start = texts_.size();
    texts_.insert(texts_.end(), text, text + length + 1);
    offsets_[index] = static_cast<uint16_t>(start);
    garbage_ += replaced;
    if (shared_ ? texts_.size() > 2 * size_t{sharedBase_} + kTextGranule : garbage_ > texts_.size() / 2) Compact();
}

void FixedLengthStringList::Add(const char* text) {
    Set(offsets_.size(), text);
}

void FixedLengthStringList::Share(uint64_t index, uint64_t from) {
    if (from >= offsets_.size()) throw std::out_of_range("FixedLengthStringList::Share() no such slot");
    if (index >= offsets_.size()) Resize(index + 1);
    packed_ = false;
    if (offsets_[index] == offsets_[from]) return;
    if (!shared_) {
        shared_ = true;
        sharedBase_ = static_cast<uint16_t>(std::min(texts_.size(), size_t{UINT16_MAX}));
    }
    offsets_[index] = offsets_[from];
}

void FixedLengthStringList::Resize(uint64_t count) {
    if (texts_.empty()) texts_.push_back('\0');
    if (count == offsets_.size()) return;
    packed_ = false;
    if (!shared_) {
        for (uint64_t index = count; index < offsets_.size(); ++index)
            if (offsets_[index] != 0) garbage_ += static_cast<uint32_t>(std::strlen(texts_.data() + offsets_[index]) + 1);
    }
    offsets_.resize(count, 0);
}

void FixedLengthStringList::Clear() {
    offsets_.clear();
    texts_.clear();
    garbage_ = 0;
    sharedBase_ = 0;
    shared_ = false;
    packed_ = false;
}

void FixedLengthStringList::Pack() {
    if (packed_ || texts_.empty()) return;
    if (shared_) {
        ShrinkTexts();
    } else {
        Compact();
    }
    offsets_.shrink_to_fit();
    packed_ = true;
}

void FixedLengthStringList::ShrinkTexts() {
    if (texts_.capacity() != texts_.size()) texts_ = std::vector<char>(texts_.begin(), texts_.end());
}

void FixedLengthStringList::ReserveTexts(size_t size) {
    if (size <= texts_.capacity()) return;
    // Doubling keeps appends amortised; the granule keeps sizes few.
    texts_.reserve(std::min(RoundUp(std::max(size, texts_.capacity() * 2), kTextGranule), kMostTextBytes));
}

// Rebuilds the texts with each distinct one once, in slot order, in a buffer
// of exactly their size. The scratch buffers stay with the thread, so that
// packing the many entries of a label allocates only their new texts.
void FixedLengthStringList::Compact() {
    thread_local std::vector<char> packed;
    thread_local std::vector<HashSlot> set;
    // Room for every live text, and for a short text's four bytes or a
    // comparison of the longest text anywhere within what is written.
    if (packed.size() < texts_.size() + width_ + 4) packed.resize(texts_.size() + width_ + 4);
    const size_t slots = HashSlots(offsets_.size());
    if (set.size() < slots) set.resize(slots);
    std::memset(set.data(), 0, slots * sizeof(HashSlot));
    char* out = packed.data();
    out[0] = '\0';
    size_t used = 1;
    bool shared = false;
    for (uint16_t& offset : offsets_) {
        if (offset == 0) continue;
        const char* text = texts_.data() + offset;
        const TextKey key = KeyOf(text);
        for (size_t at = SlotOf(key.key) & (slots - 1);; at = (at + 1) & (slots - 1)) {
            HashSlot& slot = set[at];
            if (slot.start == 0) {
                slot = HashSlot{key.key, static_cast<uint32_t>(used)};
                offset = static_cast<uint16_t>(used);
                if (key.length <= 3) {
                    // The key holds the bytes: four stores, the terminator included.
                    for (size_t i = 0; i < 4; ++i) out[used + i] = static_cast<char>(key.key >> (8 * i));
                } else {
                    std::memcpy(out + used, text, key.length + 1);
                }
                used += key.length + 1;
                break;
            }
            if (slot.key == key.key && (key.length <= 3 || std::memcmp(out + slot.start, text, key.length + 1) == 0)) {
                offset = static_cast<uint16_t>(slot.start);
                shared = true;
                break;
            }
        }
    }
    texts_ = std::vector<char>(out, out + used);
    garbage_ = 0;
    shared_ = shared;
    sharedBase_ = static_cast<uint16_t>(std::min(used, size_t{UINT16_MAX}));
}

}  // namespace nwsinger2
