/*
 * Tests an in-memory byte stream and a writer for a fixed byte array. The stream has one position
 * that seeking sets and reading advances, and the cases check how it relates to the stored bytes:
 * gaps left by a far seek, refused seeks, reads at the end, and copies from and to other streams.
 * StreamOf supplies the filled and rewound stream that many of the cases start from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/StreamTestSources.h"
#include "synthesisdata/Streams.h"

using namespace nwsynthesisdata;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

// An empty vector may have a null data pointer, so Write is skipped for it. The rewind makes each
// test start at position 0, wherever Write left it.
MemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    if (!bytes.empty()) stream.Write(bytes.data(), bytes.size());
    stream.ResetReadPosition();
    return stream;
}

}  // namespace

TEST(SynthesisDataMemoryStream, WriteAfterSeekPastTheEndZeroFillsTheGap) {
    MemoryStream stream;
    const uint8_t head[3] = {1, 2, 3};
    const uint8_t tail[2] = {8, 9};
    stream.Write(head, 3);
    // Base 0 counts from the start, and 10 lies beyond the 3 stored bytes. The next write lands at
    // 10, so indexes 3 to 9 become seven zeros and the size grows to 12.
    EXPECT_EQ(stream.Seek(10, 0), 10);
    stream.Write(tail, 2);
    EXPECT_EQ(stream.GetBytes(), std::vector<uint8_t>({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 8, 9}));
}

TEST(SynthesisDataMemoryStream, SeeksFromEachBase) {
    struct Case {
        int32_t offset;
        int32_t base;
        int64_t expected;
    };
    // The stream holds 5 bytes and stands at position 2 before each seek.
    const Case cases[] = {{3, 0, 3}, {1, 1, 3}, {-2, 1, 0}, {-1, 2, 4}, {4, 2, 9}};
    // Base 1 counts from the current position and base 2 from the end: -2 from position 2 gives 0,
    // and -1 from the end of 5 bytes gives 4. A target past the end, 5 + 4 = 9, is accepted.
    for (const Case& c : cases) {
        MemoryStream stream = StreamOf({1, 2, 3, 4, 5});
        stream.Seek(2, 0);
        EXPECT_EQ(stream.Seek(c.offset, c.base), c.expected) << c.offset << " from " << c.base;
        EXPECT_EQ(stream.GetPosition(), static_cast<uint64_t>(c.expected));
    }
}

TEST(SynthesisDataMemoryStream, BadSeeksThrowAndKeepThePosition) {
    MemoryStream stream = StreamOf({1, 2, 3, 4, 5});
    stream.Seek(2, 0);
    // Six back from the end of 5 bytes would be -1, before the start. A bad target and a bad base
    // raise different exception types.
    ExpectThrowWithText<std::range_error>([&] { stream.Seek(-6, 2); }, "Failed to seek memory stream. Out of range.");
    ExpectThrowWithText<std::logic_error>([&] { stream.Seek(0, 3); }, "Failed to seek memory stream. Unknown base.");
    EXPECT_EQ(stream.GetPosition(), 2u);
}

TEST(SynthesisDataMemoryStream, ReadPastTheEndGivesNothing) {
    MemoryStream stream = StreamOf({1, 2});
    uint8_t buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 2u);
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    // A position past the end reads as zero bytes, just like the end itself, and doesn't throw.
    stream.Seek(7, 0);
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
}

TEST(SynthesisDataMemoryStream, FromStreamTakesEverythingTheInputYields) {
    for (size_t size : {size_t{0}, size_t{1024000}, size_t{1024001}}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
        nwsinger2::testing::TricklingInput input(bytes, 1024000);
        MemoryStream stream;
        // The old bytes must be replaced, even when the input is empty, and the position must be
        // back at the start afterwards.
        stream.Write("stale", 5);
        stream.FromStream(input);
        EXPECT_EQ(stream.GetBytes(), bytes) << size;
        EXPECT_EQ(stream.GetPosition(), 0u);
    }
}

TEST(SynthesisDataMemoryStream, ToStreamWritesAllWhateverThePosition) {
    MemoryStream stream = StreamOf({1, 2, 3, 4});
    uint8_t half[2];
    // The read moves the position to 2. Output must still begin at byte 0 and must leave that
    // position alone.
    stream.Read(half, 2);
    MemoryStream sink;
    sink << stream;
    EXPECT_EQ(sink.GetBytes(), std::vector<uint8_t>({1, 2, 3, 4}));
    EXPECT_EQ(stream.GetPosition(), 2u);
}

TEST(SynthesisDataMemoryStream, ClearAndResetReadPosition) {
    MemoryStream stream = StreamOf({1, 2, 3});
    stream.Seek(2, 0);
    stream.ResetReadPosition();
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.GetSize(), 3u);
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
}

TEST(SynthesisDataByteArrayWriter, AnOutputThatStopsTakingBytesThrows) {
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    ByteArrayWriter writer(bytes, sizeof bytes);
    nwsinger2::testing::LimitedOutput output(2, 4);
    ExpectThrowWithText<StreamException>([&] { writer.ToStream(output); }, "ByteArrayWriter::ToStream() end of stream");
    // The failure comes after part of the data has gone out: 4 of the 6 bytes stay in the output.
    EXPECT_EQ(output.written.size(), 4u);
}
