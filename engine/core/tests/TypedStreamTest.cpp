/*
 * Checks typed values and raw byte arrays moving over streams that pass only a few bytes at a
 * time. TricklingInput limits the bytes per read, and LimitedOutput limits the bytes per write as
 * well as the total, so partial transfers have to be repeated until everything is through. When a
 * source runs dry or a sink is full, a StreamException follows, and its text tells the typed
 * operators from the ByteArray classes.
 */
#include <gtest/gtest.h>

#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/StreamTestSources.h"

using namespace nwsinger2;
using nwsinger2::testing::LimitedOutput;
using nwsinger2::testing::TricklingInput;

TEST(TypedStream, LittleEndianReadWhateverTheChunking) {
    for (uint64_t step : {1u, 2u, 3u, 4u}) {
        TricklingInput input({0x01, 0x02, 0x03, 0x04}, step);
        uint32_t value = 0;
        input >> value;
        // 67305985 is 0x04030201: the first byte is the lowest.
        EXPECT_EQ(value, 67305985u) << "step " << step;
    }
}

TEST(TypedStream, WritesAreByteExactLittleEndian) {
    LimitedOutput out(1, 1000);
    out << uint8_t{0xAB} << uint16_t{0x1234} << uint32_t{0xDEADBEEF} << uint64_t{0x0102030405060708ULL};
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE,
                                           0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(out.written, expected);
}

TEST(TypedStream, SignedAndFloatingValuesRoundTrip) {
    LimitedOutput out(64, 1000);
    // The values take 4, 8, 4 and 2 bytes, so reads of at most 3 bytes do not line up with them.
    // 1.5 and -0.25 are exact in binary, which allows exact comparison.
    out << int32_t{-2} << 1.5 << -0.25f << int16_t{-300};
    TricklingInput in(out.written, 3);
    int32_t i = 0;
    double d = 0;
    float f = 0;
    int16_t s = 0;
    in >> i >> d >> f >> s;
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, -0.25f);
    EXPECT_EQ(s, -300);
}

TEST(TypedStream, ShortReadThrowsAndKeepsWhatArrived) {
    TricklingInput input({1, 2, 3}, 4);
    uint32_t value = 0;
    try {
        input >> value;
        // FAIL returns from the test rather than throwing, so the handler below does not catch it.
        FAIL() << "expected a stream exception";
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "cannot read from IInputStream");
    }
    EXPECT_EQ(input.Consumed(), 3u);
}

TEST(TypedStream, FullSinkThrows) {
    LimitedOutput out(8, 2);
    try {
        out << uint32_t{7};
        FAIL() << "expected a stream exception";
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "cannot write to IOutputStream");
    }
    EXPECT_EQ(out.written.size(), 2u);
}

TEST(ByteArrayStreams, ReaderLoopsAndReportsEndOfStream) {
    uint8_t buffer[5] = {};
    TricklingInput enough({9, 8, 7, 6, 5, 4}, 2);
    ByteArrayReader reader(buffer, sizeof buffer);
    reader.FromStream(enough);
    EXPECT_EQ(buffer[4], 5);
    // The sixth byte stays in the source: the last read takes one byte, not a full step of 2.
    EXPECT_EQ(enough.Consumed(), 5u);

    TricklingInput tooShort({1, 2}, 2);
    // The inner handler checks the text and rethrows, so that EXPECT_THROW can check the type.
    EXPECT_THROW(
        {
            try {
                reader.FromStream(tooShort);
            } catch (const StreamException& e) {
                EXPECT_STREQ(e.what(), "ByteArrayReader::FromStream() end of stream");
                throw;
            }
        },
        StreamException);
}

TEST(ByteArrayStreams, WriterLoopsAndReportsFullSink) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    LimitedOutput roomy(2, 100);
    ByteArrayWriter(bytes, 5).ToStream(roomy);
    EXPECT_EQ(roomy.written, std::vector<uint8_t>({1, 2, 3, 4, 5}));

    // There is room for 3 of the 5 bytes: the first write passes 2, the next 1, and then the sink
    // takes no more.
    LimitedOutput cramped(2, 3);
    try {
        ByteArrayWriter(bytes, 5).ToStream(cramped);
        FAIL() << "expected a stream exception";
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "ByteArrayWriter::ToStream() end of stream");
    }
}

TEST(ByteArrayStreams, ZeroSizeTransfersNothing) {
    TricklingInput empty({}, 1);
    ByteArrayReader(nullptr, 0).FromStream(empty);
    // A sink without room must not raise the full-sink error when there is nothing to write.
    LimitedOutput none(1, 0);
    ByteArrayWriter(nullptr, 0).ToStream(none);
    EXPECT_TRUE(none.written.empty());
}
