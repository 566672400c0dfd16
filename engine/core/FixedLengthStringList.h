#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ISettableStringList.h"

namespace nwsinger2 {

// Fixed-width string slots (label contexts): slot i starts at i * (width + 1)
// and holds a zero-terminated text of at most width characters.
class FixedLengthStringList : public ISettableStringList {
public:
    static constexpr uint64_t kDefaultWidth = 32;

    FixedLengthStringList() = default;
    FixedLengthStringList(const FixedLengthStringList&) = default;
    FixedLengthStringList& operator=(const FixedLengthStringList&) = default;
    // The source is left empty.
    FixedLengthStringList(FixedLengthStringList&& other) noexcept;
    FixedLengthStringList& operator=(FixedLengthStringList&& other) noexcept;

    // Grows the list to index + 1 slots when needed; a text longer than the
    // width then throws std::runtime_error "Context size is too large".
    void Set(uint64_t index, const char* text) override;
    void Add(const char* text);
    // No range check.
    const char* Get(uint64_t index) const { return buffer_.data() + index * (width_ + 1); }
    // New slots are empty texts.
    void Resize(uint64_t count);
    void Clear();

    uint64_t GetWidth() const { return width_; }
    uint64_t GetCount() const { return count_; }

private:
    uint64_t width_ = kDefaultWidth;
    std::vector<char> buffer_;
    uint64_t count_ = 0;
};

}  // namespace nwsinger2
