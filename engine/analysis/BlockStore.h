#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace nwsinger2 {

// Owns objects of one type made side by side in blocks of kPerBlock, so that
// a song's thousands of them cost one allocation per block and are walked in
// the order they were made. Addresses stay put until Clear, which destroys
// every object, last made first, and keeps the blocks for the next song.
template <typename T, size_t kPerBlock>
class BlockStore {
public:
    static_assert(kPerBlock > 0, "a block holds at least one object");

    BlockStore() = default;
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;
    ~BlockStore() { Clear(); }

    // When the constructor throws, the store is as it was.
    template <typename... Args>
    T& Make(Args&&... args) {
        const size_t block = size_ / kPerBlock;
        if (block == blocks_.size()) blocks_.push_back(std::unique_ptr<Block>(new Block));
        T* made = new (blocks_[block]->At(size_ % kPerBlock)) T(std::forward<Args>(args)...);
        ++size_;
        return *made;
    }

    void Clear() {
        while (size_ > 0) {
            --size_;
            std::launder(reinterpret_cast<T*>(blocks_[size_ / kPerBlock]->At(size_ % kPerBlock)))->~T();
        }
    }

    size_t GetSize() const { return size_; }

private:
    struct Block {
        alignas(T) unsigned char bytes[sizeof(T) * kPerBlock];
        void* At(size_t slot) { return bytes + slot * sizeof(T); }
    };

    std::vector<std::unique_ptr<Block>> blocks_;
    size_t size_ = 0;
};

}  // namespace nwsinger2
