#include "engine/core/XmlElementPool.h"

#include <algorithm>
#include <cstdint>

namespace nwsinger2 {

namespace {

// Blocks start small, for the short documents of settings and project files,
// and double up to a size the C library still takes from its heap rather than
// mapping and unmapping pages for each.
constexpr size_t kFirstBlockBytes = 4 * 1024;
constexpr size_t kLargestBlockBytes = 64 * 1024;

}  // namespace

void* XmlElementPool::Allocate(size_t bytes, size_t alignment) {
    const size_t padding = (alignment - reinterpret_cast<uintptr_t>(next_) % alignment) % alignment;
    if (next_ == nullptr || padding + bytes > left_) {
        blockBytes_ = blockBytes_ == 0 ? kFirstBlockBytes : std::min(blockBytes_ * 2, kLargestBlockBytes);
        // Blocks come aligned as operator new aligns; a larger request gets
        // one of its own. They are left uninitialised: every piece handed out
        // is constructed by its user.
        const size_t size = std::max(blockBytes_, bytes);
        blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));
        if (size > blockBytes_) return blocks_.back().get();
        next_ = blocks_.back().get();
        left_ = size;
        return Allocate(bytes, alignment);
    }
    std::byte* start = next_ + padding;
    next_ = start + bytes;
    left_ -= padding + bytes;
    return start;
}

}  // namespace nwsinger2
