#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace nwsinger2 {

// A growable array whose elements never move: it grows by whole blocks of
// kBlockElements elements, so a reference handed out stays valid until the
// vector is destroyed, and no element costs more than itself. Shrinking
// keeps the elements and lets the caller reset them.
template <typename T>
class StaticAddressVector {
public:
    static constexpr uint64_t kBlockElements = 2048;

    uint64_t GetSize() const { return size_; }
    uint64_t GetCapacity() const { return blocks_.size() * kBlockElements; }
    T& operator[](uint64_t index) { return blocks_[index / kBlockElements][index % kBlockElements]; }
    const T& operator[](uint64_t index) const { return blocks_[index / kBlockElements][index % kBlockElements]; }

    // Elements from size up to the old size are passed to reset; new ones are
    // value-initialised.
    template <typename Reset>
    void Resize(uint64_t size, Reset reset) {
        if (size < size_) {
            for (uint64_t i = size; i < size_; ++i) reset((*this)[i]);
        } else {
            while (GetCapacity() < size) blocks_.push_back(std::make_unique<T[]>(kBlockElements));
        }
        size_ = size;
    }
    // Shrinks without touching the elements: the caller has reset every one
    // it changed, so those past size read as new ones when it grows again.
    void ShrinkReset(uint64_t size) {
        if (size < size_) size_ = size;
    }

private:
    uint64_t size_ = 0;
    std::vector<std::unique_ptr<T[]>> blocks_;
};

}  // namespace nwsinger2
