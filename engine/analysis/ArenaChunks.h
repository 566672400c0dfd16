#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <vector>

namespace nwsinger2 {

// The large chunks an analysed song's arena is cut from, kept when the arena lets
// them go so that the next analysis of the same song finds them mapped and warm
// instead of asking the system for fresh pages. An arena asks for the same sizes
// in the same order every time, so a chunk is handed out again only for exactly
// the size and alignment it was made for. Up to a limit of bytes is kept; past it
// chunks go back to the system. Safe to share between threads.
class ArenaChunks : public std::pmr::memory_resource {
public:
    static constexpr size_t kDefaultKeptBytes = size_t{64} << 20;

    explicit ArenaChunks(size_t keptBytesLimit = kDefaultKeptBytes) : limit_(keptBytesLimit) {}
    ArenaChunks(const ArenaChunks&) = delete;
    ArenaChunks& operator=(const ArenaChunks&) = delete;
    ~ArenaChunks() override;

    size_t GetKeptBytes() const;
    size_t GetKeptCount() const;
    // Chunks given out again, and chunks made, since construction.
    size_t GetReusedCount() const;
    size_t GetMadeCount() const;

private:
    struct Chunk {
        void* memory;
        size_t bytes;
        size_t alignment;
    };

    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* memory, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    mutable std::mutex lock_;
    std::vector<Chunk> kept_;
    size_t keptBytes_ = 0;
    size_t reused_ = 0;
    size_t made_ = 0;
    const size_t limit_;
};

// Where an arena gets its chunks: from shared kept chunks once given some, else
// from the system. The source changes only while nothing is drawn from it.
class ArenaUpstream : public std::pmr::memory_resource {
public:
    ArenaUpstream() = default;
    ArenaUpstream(const ArenaUpstream&) = delete;
    ArenaUpstream& operator=(const ArenaUpstream&) = delete;

    // Throws std::logic_error while chunks are drawn.
    void DrawFrom(std::shared_ptr<ArenaChunks> chunks);
    const std::shared_ptr<ArenaChunks>& GetChunks() const { return chunks_; }
    // Bytes drawn and not yet let go of.
    size_t GetDrawnBytes() const { return drawnBytes_; }

private:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* memory, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    std::pmr::memory_resource& Source() const;

    std::shared_ptr<ArenaChunks> chunks_;
    size_t drawn_ = 0;
    size_t drawnBytes_ = 0;
};

}  // namespace nwsinger2
