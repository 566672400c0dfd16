/*
 * Exercises the in-memory streams: one reading from a given buffer, one that grows as it is
 * written, and one over a string. The tests fix the position rules: seeking past the end is
 * allowed and reads there give 0 bytes, while a target before the start throws. The exception
 * types differ between the classes, and where a text is given it must match exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/StreamTestSources.h"

using namespace nwsinger2;

using nwsinger2::testing::ExpectThrowWithText;

TEST(ConstMemoryStream, SeeksAndReadsWithinItsData) {
    const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ConstMemoryStream stream(data, sizeof data);
    uint8_t buffer[10] = {};

    EXPECT_EQ(stream.Seek(-3, FROM_END), 7);
    EXPECT_EQ(stream.Read(buffer, 10), 3u);
    EXPECT_EQ(buffer[0], 7);
    // Position 20 lies beyond the 10 bytes, yet it is kept as it is: the relative seek below
    // starts from it, 20 - 18 = 2.
    EXPECT_EQ(stream.Seek(20, FROM_BEGIN), 20);
    EXPECT_EQ(stream.Read(buffer, 10), 0u);
    EXPECT_EQ(stream.Seek(-18, FROM_CURRENT), 2);
    EXPECT_EQ(stream.GetPosition(), 2u);
}

// Both refused seeks must leave the position at 4, so a caller can catch the exception and go on
// reading.
TEST(ConstMemoryStream, BadSeeksThrowAndKeepThePosition) {
    const uint8_t data[10] = {};
    ConstMemoryStream stream(data, sizeof data);
    stream.Seek(4, FROM_BEGIN);
    ExpectThrowWithText<std::range_error>([&] { stream.Seek(-1, FROM_BEGIN); },
                                          "Failed to seek memory stream. Out of range.");
    ExpectThrowWithText<std::logic_error>([&] { stream.Seek(0, 3); }, "Failed to seek memory stream. Unknown base.");
    EXPECT_EQ(stream.GetPosition(), 4u);
}

TEST(ConstMemoryStream, ToStreamWritesEverythingWhateverThePosition) {
    const uint8_t data[4] = {4, 3, 2, 1};
    ConstMemoryStream stream(data, sizeof data);
    // Only the last byte is left to read from here, but ToStream still has to write all four.
    stream.Seek(3, FROM_BEGIN);
    MemoryStream sink;
    stream.ToStream(sink);
    EXPECT_EQ(sink.GetBytes(), std::vector<uint8_t>({4, 3, 2, 1}));
}

TEST(MemoryStream, WriteAfterSeekPastEndLeavesZeroGap) {
    MemoryStream stream;
    const uint8_t head[4] = {1, 2, 3, 4};
    const uint8_t tail[2] = {9, 9};
    EXPECT_EQ(stream.Write(head, 4), 4u);
    // The seek alone does not lengthen the data. The next write fills bytes 4 to 7 with zeros and
    // puts its two bytes at 8 and 9.
    EXPECT_EQ(stream.Seek(8, FROM_BEGIN), 8);
    EXPECT_EQ(stream.Write(tail, 2), 2u);
    EXPECT_EQ(stream.GetBytes(), std::vector<uint8_t>({1, 2, 3, 4, 0, 0, 0, 0, 9, 9}));
    EXPECT_EQ(stream.Write(tail, 0), 0u);

    nwsinger2::testing::LimitedOutput sink(3, 100);
    stream.ToStream(sink);
    // The zero gap counts as data, so ToStream passes on 10 bytes, not the 6 that were written.
    EXPECT_EQ(sink.written.size(), 10u);
}

TEST(MemoryStream, ReadAndWriteShareOnePosition) {
    MemoryStream stream;
    stream << uint32_t{0x11223344} << uint16_t{7};
    // Writing left the shared position at 6, the end of the data; without going back to the start
    // the reads below would find nothing.
    stream.ResetReadPosition();
    uint32_t a = 0;
    uint16_t b = 0;
    stream >> a >> b;
    EXPECT_EQ(a, 0x11223344u);
    EXPECT_EQ(b, 7u);
    uint8_t extra = 0;
    EXPECT_EQ(stream.Read(&extra, 1), 0u);
}

TEST(MemoryStream, FromStreamLoadsWholeChunksAndTheRest) {
    // Covers an empty source, a size of 1024000, and 2500000, which is twice that plus a rest of
    // 452000.
    for (size_t size : {size_t{0}, size_t{1024000}, size_t{2500000}}) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 31);
        ConstMemoryStream source(data.data(), data.size());
        MemoryStream stream;
        // Loading must replace earlier contents, not append to them, and leave the position at 0,
        // ready for reading.
        stream.Write("junk", 4);
        stream.FromStream(source);
        EXPECT_EQ(stream.GetBytes(), data) << size;
        EXPECT_EQ(stream.GetPosition(), 0u);
    }
}

TEST(MemoryStream, ClearAndReserveKeepItUsable) {
    MemoryStream stream;
    stream.Write("abc", 3);
    // Reserve changes neither size nor position, whereas Clear resets both to 0, so that even one
    // step back is out of range.
    stream.Reserve(10);
    EXPECT_EQ(stream.GetSize(), 3u);
    EXPECT_EQ(stream.GetPosition(), 3u);
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_THROW(stream.Seek(-1, FROM_CURRENT), std::range_error);
}

TEST(ConverterFromStringToInputStream, ReadsAndSeeksOverText) {
    const std::string text = "abc";
    ConverterFromStringToInputStream stream(text);
    EXPECT_EQ(stream.Seek(0, FROM_END), 3);
    ExpectThrowWithText<std::invalid_argument>(
        [&] { stream.Seek(-4, FROM_CURRENT); },
        "ConvertFromStringToInputStream::Seek() Target offset is smaller than zero.");
    ExpectThrowWithText<std::invalid_argument>([&] { stream.Seek(0, 7); },
                                               "ConvertFromStringToInputStream::Seek() Unknown base.");
    EXPECT_EQ(stream.Seek(1, FROM_BEGIN), 1);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 2u);
    // The comparison as a C string works because the buffer was zeroed and is longer than the two
    // bytes read.
    EXPECT_STREQ(buffer, "bc");
    EXPECT_EQ(stream.Seek(10, FROM_BEGIN), 10);
    EXPECT_EQ(stream.Read(buffer, 8), 0u);
}

TEST(ConverterFromStringToInputStream, OwnsAHandedOverString) {
    // The temporary string is gone after this line, so the stream must hold the text itself for
    // the read below to work.
    ConverterFromStringToInputStream owned(std::string("handed over"));
    ConverterFromStringToInputStream literal("xy");
    char buffer[16] = {};
    EXPECT_EQ(owned.Read(buffer, 16), 11u);
    EXPECT_STREQ(buffer, "handed over");
    EXPECT_EQ(literal.Seek(0, FROM_END), 2);
}
