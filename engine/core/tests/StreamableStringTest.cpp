/*
 * Checks reading and writing of length-prefixed strings and the bounded reads for bytes and
 * arrays. The stored form is a four-byte little-endian length followed by that many bytes. Most
 * tests feed hand-written bytes through a memory stream and look at the target, the stream
 * position or the exception. Lengths far beyond the real data must end in a StreamException
 * without a matching allocation, which the tests judge by the size of read requests and by
 * container capacity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/BoundedRead.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamableString.h"

using namespace nwsinger2;

namespace {

struct StringCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string expected;
    // Counts the four length bytes too, so a three-byte body gives 7.
    uint64_t consumed;
};

// Remembers the largest read it was asked for.
class ReadSizeRecorder : public IInputStream {
public:
    // Only a reference is kept, so the source must outlive the recorder.
    explicit ReadSizeRecorder(IInputStream& source) : source_(source) {}
    uint64_t Read(void* buffer, uint64_t count) override {
        // Recorded before the read is passed on, so a request that ends in an exception counts as
        // well.
        largest = std::max(largest, count);
        return source_.Read(buffer, count);
    }
    uint64_t largest = 0;

private:
    IInputStream& source_;
};

// The upper limit these tests accept for a single read request and for the capacity left after a
// failed read.
constexpr uint64_t kReadStep = 65536;

}  // namespace

TEST(StreamableString, ReadsTheStoredForm) {
    const StringCase cases[] = {
        {"empty", {0, 0, 0, 0}, "", 4},
        {"plain", {3, 0, 0, 0, 'a', 'b', 'c'}, "abc", 7},
        {"stops at a zero byte but consumes all", {3, 0, 0, 0, 'a', 0, 'b', 'z'}, "a", 7},
    };
    for (const StringCase& c : cases) {
        ConstMemoryStream stream(c.bytes.data(), c.bytes.size());
        // The old content must be replaced, not appended to, even when the stored string is empty.
        std::string target = "previous";
        StreamReadableString readable(target);
        stream >> readable;
        EXPECT_EQ(target, c.expected) << c.what;
        // In the zero-byte case the text ends at "a", yet the position is 4 + 3 = 7: all of the
        // body is consumed so that the next object starts at 'z'.
        EXPECT_EQ(stream.GetPosition(), c.consumed) << c.what;
    }
}

TEST(StreamableString, WritesLengthThenBytes) {
    MemoryStream stream;
    const std::string text = "la";
    StreamWritableString writable(text);
    stream << writable;
    EXPECT_EQ(stream.GetBytes(), std::vector<uint8_t>({2, 0, 0, 0, 'l', 'a'}));
}

TEST(StreamableString, HostileLengthThrowsWithoutAllocatingIt) {
    const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'};
    ConstMemoryStream stream(bytes.data(), bytes.size());
    std::string target = "kept?";
    StreamReadableString readable(target);
    EXPECT_THROW(stream >> readable, StreamException);
    // The failed read does not keep the old text; the target ends up empty.
    EXPECT_TRUE(target.empty());
}

// The claimed length never turns into one big buffer: storage and reads go
// one step at a time, so only what the stream really holds is ever taken.
TEST(StreamableString, HostileLengthIsReadOneStepAtATime) {
    const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'};
    ConstMemoryStream memory(bytes.data(), bytes.size());
    ReadSizeRecorder stream(memory);
    std::string target;
    StreamReadableString readable(target);
    EXPECT_THROW(stream >> readable, StreamException);
    EXPECT_LE(stream.largest, kReadStep);

    // Skips the four length bytes, leaving three bytes of body against a claimed count of
    // 0xFFFFFFFF.
    ConstMemoryStream text(bytes.data() + 4, 3);
    std::string out;
    EXPECT_THROW(ReadBytesBounded(text, 0xFFFFFFFFull, out), StreamException);
    EXPECT_LE(out.capacity(), kReadStep);

    ConstMemoryStream raw(bytes.data() + 4, 3);
    std::vector<uint8_t> rawOut;
    // With the largest 64-bit count, a sum such as position plus count would wrap round, so this
    // also covers the overflow case.
    EXPECT_THROW(ReadBytesBounded(raw, ~0ull, rawOut), StreamException);
    EXPECT_LE(rawOut.capacity(), kReadStep);
}

// The length claims five bytes and only two follow.
TEST(StreamableString, TruncatedBodyThrows) {
    const std::vector<uint8_t> bytes = {5, 0, 0, 0, 'a', 'b'};
    ConstMemoryStream stream(bytes.data(), bytes.size());
    std::string target;
    StreamReadableString readable(target);
    try {
        stream >> readable;
        FAIL() << "expected a stream exception";
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "ByteArrayReader::FromStream() end of stream");
    }
}

TEST(BoundedRead, ArraysComeInOnlyAsFarAsTheStreamReaches) {
    MemoryStream stream;
    stream << uint32_t{1} << uint32_t{2} << uint32_t{3};
    stream.ResetReadPosition();
    std::vector<uint32_t> values;
    ReadArrayBounded(stream, 3, values);
    EXPECT_EQ(values, std::vector<uint32_t>({1, 2, 3}));

    // Rewinding makes the same twelve bytes readable again; without it the second read would start
    // at the end of the stream.
    stream.ResetReadPosition();
    EXPECT_THROW(ReadArrayBounded(stream, 0xFFFFFFFFull, values), StreamException);
    // Capacity counts elements here, so the limit is 65536 values of four bytes, not 65536 bytes.
    EXPECT_LE(values.capacity(), 65536u);
}
