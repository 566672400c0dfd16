#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ISettableStringList.h"

namespace nwsinger2 {

// Numbered string slots (label contexts), each holding a text of at most the
// list's width. The texts lie packed in one buffer, so that a list of a
// hundred mostly short contexts takes about a quarter of what fixed-width
// slots would, and copying one is cheap. A pointer from Get stays valid until
// the list is next changed.
class FixedLengthStringList : public ISettableStringList {
public:
    static constexpr uint64_t kDefaultWidth = 32;

    FixedLengthStringList() = default;
    FixedLengthStringList(const FixedLengthStringList& other);
    FixedLengthStringList& operator=(const FixedLengthStringList& other);
    // The source is left empty.
    FixedLengthStringList(FixedLengthStringList&& other) noexcept;
    FixedLengthStringList& operator=(FixedLengthStringList&& other) noexcept;

    // Grows the list to index + 1 slots when needed; a text longer than the
    // width then throws std::runtime_error "Context size is too large".
    void Set(uint64_t index, const char* text) override;
    void Add(const char* text);
    // No range check.
    const char* Get(uint64_t index) const { return texts_.data() + offsets_[index]; }
    // New slots are empty texts.
    void Resize(uint64_t count);
    void Clear();

    uint64_t GetWidth() const { return width_; }
    uint64_t GetCount() const { return offsets_.size(); }

private:
    void Compact();
    void ReserveTexts(size_t size);

    uint64_t width_ = kDefaultWidth;
    // Slot i's zero-terminated text starts at texts_[offsets_[i]]. texts_
    // starts with the empty text that every empty slot shares; a text that is
    // replaced by a longer one stays behind as garbage until Compact.
    std::vector<uint32_t> offsets_;
    std::vector<char> texts_;
    uint64_t garbage_ = 0;
};

}  // namespace nwsinger2
