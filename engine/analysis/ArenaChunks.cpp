/*
 * Recycles arena chunks through two memory resources. An arena allocates from ArenaUpstream, which
 * counts what is drawn and passes the request to its ArenaChunks, or to new and delete when it has
 * none. ArenaChunks hands out a kept chunk of equal size and alignment or makes a new one, and
 * keeps returned chunks while they fit its limit.
 */
#include "engine/analysis/ArenaChunks.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace nwsinger2 {

ArenaChunks::~ArenaChunks() {
    for (const Chunk& chunk : kept_) ::operator delete(chunk.memory, std::align_val_t(chunk.alignment));
}

size_t ArenaChunks::GetKeptBytes() const {
    const std::lock_guard<std::mutex> held(lock_);
    return keptBytes_;
}

size_t ArenaChunks::GetKeptCount() const {
    const std::lock_guard<std::mutex> held(lock_);
    return kept_.size();
}

size_t ArenaChunks::GetReusedCount() const {
    const std::lock_guard<std::mutex> held(lock_);
    return reused_;
}

size_t ArenaChunks::GetMadeCount() const {
    const std::lock_guard<std::mutex> held(lock_);
    return made_;
}

void* ArenaChunks::do_allocate(size_t bytes, size_t alignment) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        // Searches from the back, so the most recently added entries are tried first.
        for (size_t i = kept_.size(); i-- > 0;) {
            const Chunk chunk = kept_[i];
            if (chunk.bytes != bytes || chunk.alignment != alignment) continue;
            // Filling the gap with the last entry avoids shifting the rest; the order of kept_ may
            // change.
            kept_[i] = kept_.back();
            kept_.pop_back();
            keptBytes_ -= bytes;
            ++reused_;
            return chunk.memory;
        }
        ++made_;
    }
    // Runs after the lock is released, so other threads need not wait for the system allocator.
    return ::operator new(bytes, std::align_val_t(alignment));
}

void ArenaChunks::do_deallocate(void* memory, size_t bytes, size_t alignment) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (keptBytes_ + bytes <= limit_) {
            try {
                // The byte count grows only after push_back succeeds, so a failed push leaves both
                // in step.
                kept_.push_back(Chunk{memory, bytes, alignment});
                keptBytes_ += bytes;
                return;
            } catch (const std::bad_alloc&) {
                // Not kept, then: the chunk goes back below.
            }
        }
    }
    ::operator delete(memory, std::align_val_t(alignment));
}

void ArenaUpstream::DrawFrom(std::shared_ptr<ArenaChunks> chunks) {
    // A chunk must go back to the source it came from, so the source cannot change while one is
    // out.
    if (drawn_ != 0) throw std::logic_error("ArenaUpstream::DrawFrom() chunks are still drawn");
    chunks_ = std::move(chunks);
}

std::pmr::memory_resource& ArenaUpstream::Source() const {
    if (chunks_ != nullptr) return *chunks_;
    return *std::pmr::new_delete_resource();
}

void* ArenaUpstream::do_allocate(size_t bytes, size_t alignment) {
    void* memory = Source().allocate(bytes, alignment);
    // Counted after allocate returns, so a throw leaves the totals unchanged.
    ++drawn_;
    drawnBytes_ += bytes;
    return memory;
}

void ArenaUpstream::do_deallocate(void* memory, size_t bytes, size_t alignment) {
    Source().deallocate(memory, bytes, alignment);
    --drawn_;
    drawnBytes_ -= bytes;
}

}  // namespace nwsinger2
