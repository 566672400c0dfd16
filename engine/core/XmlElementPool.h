#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace nwsinger2 {

// Storage for the elements of one parsed XML document and for their child and
// attribute lists, handed out in order from a few large blocks and given back
// all at once when the pool goes: a document of many thousands of elements
// costs a few dozen allocations instead of several per element, and its
// elements lie in document order.
class XmlElementPool {
public:
    XmlElementPool() = default;
    XmlElementPool(const XmlElementPool&) = delete;
    XmlElementPool& operator=(const XmlElementPool&) = delete;

    // Room for bytes at the given alignment (a power of two, no larger than
    // operator new's), valid until the pool goes. Requests above the block
    // size get a block of their own.
    void* Allocate(size_t bytes, size_t alignment);

private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
    size_t blockBytes_ = 0;
};

// Allocates from a pool, or from the heap when it has none. Memory from a
// pool is never given back one piece at a time. Containers that move take the
// pool along.
template <typename T>
class XmlPoolAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    XmlPoolAllocator() noexcept = default;
    explicit XmlPoolAllocator(XmlElementPool* pool) noexcept : pool_(pool) {}
    template <typename U>
    XmlPoolAllocator(const XmlPoolAllocator<U>& other) noexcept : pool_(other.GetPool()) {}

    T* allocate(size_t count) {
        if (pool_ == nullptr) return std::allocator<T>().allocate(count);
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(pool_->Allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* items, size_t count) noexcept {
        if (pool_ == nullptr) std::allocator<T>().deallocate(items, count);
    }

    XmlElementPool* GetPool() const noexcept { return pool_; }

    template <typename U>
    bool operator==(const XmlPoolAllocator<U>& other) const noexcept {
        return pool_ == other.GetPool();
    }
    template <typename U>
    bool operator!=(const XmlPoolAllocator<U>& other) const noexcept {
        return pool_ != other.GetPool();
    }

private:
    XmlElementPool* pool_ = nullptr;
};

}  // namespace nwsinger2
