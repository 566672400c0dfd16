/*
 * Checks a pool that hands out aligned pieces of memory and an allocator that lets standard
 * containers draw on it. The allocator carries a pointer to its pool, and a null pointer means the
 * heap.
 */
#include "engine/core/XmlElementPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace nwsinger2;

TEST(XmlElementPool, PiecesAreAlignedAndApart) {
    struct Request {
        size_t bytes;
        size_t alignment;
    };
    // Small pieces of every alignment, pieces that fill whole blocks and
    // requests above the largest block.
    const Request kRequests[] = {{1, 1},    {3, 2},       {8, 8},     {24, 8},   {5, 4},     {16, 16},
                                 {4000, 8}, {70000, 16},  {1, 1},     {9000, 8}, {65536, 8}, {200000, 8},
                                 {2, 2},    {65535, 1},   {40, 8}};
    XmlElementPool pool;
    struct Piece {
        uint8_t* at;
        size_t bytes;
    };
    std::vector<Piece> pieces;
    for (int round = 0; round < 20; ++round) {
        for (const Request& request : kRequests) {
            auto* at = static_cast<uint8_t*>(pool.Allocate(request.bytes, request.alignment));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % request.alignment, 0u);
            // Each piece is filled with its number modulo 251, so neighbours hold different values
            // and a piece laid over another would show. The 300 pieces are checked only after the
            // last allocation.
            std::memset(at, static_cast<int>(pieces.size() % 251), request.bytes);
            pieces.push_back({at, request.bytes});
        }
    }
    // Every piece still holds what was written to it: none overlaps another.
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t b = 0; b < pieces[i].bytes; b += 97) {
            ASSERT_EQ(pieces[i].at[b], static_cast<uint8_t>(i % 251)) << i;
        }
    }
}

TEST(XmlElementPool, AllocatorUsesThePoolOrTheHeap) {
    // Declared before the lists so that it is destroyed after them; by the end of the test onHeap
    // depends on it too.
    XmlElementPool pool;
    std::vector<int, XmlPoolAllocator<int>> pooled{XmlPoolAllocator<int>(&pool)};
    std::vector<int, XmlPoolAllocator<int>> onHeap;
    for (int i = 0; i < 10000; ++i) {
        pooled.push_back(i);
        onHeap.push_back(i);
    }
    EXPECT_EQ(pooled, onHeap);
    EXPECT_EQ(pooled.get_allocator().GetPool(), &pool);
    EXPECT_EQ(onHeap.get_allocator().GetPool(), nullptr);
    // A moved list takes its pool along.
    onHeap = std::move(pooled);
    // A container takes over the allocator on move assignment only if the allocator type asks for
    // it; otherwise the elements would have to be moved one by one into heap memory.
    EXPECT_EQ(onHeap.get_allocator().GetPool(), &pool);
    EXPECT_EQ(onHeap.back(), 9999);
}
