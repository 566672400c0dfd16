#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace nwsinger2 {

// A growable array whose elements never move: growing adds a new block, so a
// reference handed out stays valid until the vector is destroyed. Shrinking
// keeps the elements and lets the caller reset them.
template <typename T>
class StaticAddressVector {
public:
    static constexpr uint64_t kMinimumCapacity = 16;

    uint64_t GetSize() const { return size_; }
    uint64_t GetCapacity() const { return addresses_.size(); }
    T& operator[](uint64_t index) { return *addresses_[index]; }
    const T& operator[](uint64_t index) const { return *addresses_[index]; }

    // Elements from size up to the old size are passed to reset; new ones are
    // value-initialised.
    template <typename Reset>
    void Resize(uint64_t size, Reset reset) {
        if (size < size_) {
            for (uint64_t i = size; i < size_; ++i) reset(*addresses_[i]);
        } else if (size > addresses_.size()) {
            const uint64_t oldCapacity = addresses_.size();
            const uint64_t capacity = std::max({2 * oldCapacity, size, kMinimumCapacity});
            blocks_.push_back(std::make_unique<T[]>(capacity - oldCapacity));
            T* block = blocks_.back().get();
            addresses_.reserve(capacity);
            for (uint64_t i = 0; i < capacity - oldCapacity; ++i) addresses_.push_back(block + i);
        }
        size_ = size;
    }

private:
    uint64_t size_ = 0;
    std::vector<T*> addresses_;
    std::vector<std::unique_ptr<T[]>> blocks_;
};

}  // namespace nwsinger2
