/*
 * Tests the archive that stores one state record per renderer: a 64-bit record count, then for
 * each record a 64-bit byte count and its bytes. Write is compared with exact bytes and run
 * against a stream that refuses data. Read goes through Restore, which collects the result, the
 * records handed on and the progress values, over a stream that can fail part way or hide its
 * length. Together the cases separate input that is merely short, which still restores with true,
 * from refused byte counts and host read failures, which give false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/araplugin/TrackArchive.h"

namespace cantelo {

namespace {

juce::MemoryBlock BytesOf(const std::string& text) {
    return juce::MemoryBlock(text.data(), text.size());
}

// JUCE streams write integers in little-endian order, the order the first test spells out byte by
// byte.
void AppendInteger(juce::MemoryOutputStream& out, std::int64_t value) {
    out.writeInt64(value);
}

// The count is passed separately from the records so that a test can make the two disagree, as
// with a count of 2 and no records.
juce::MemoryBlock ArchiveOf(std::int64_t count, const std::vector<std::string>& records) {
    juce::MemoryOutputStream out;
    AppendInteger(out, count);
    for (const auto& record : records) {
        AppendInteger(out, static_cast<std::int64_t>(record.size()));
        out.write(record.data(), record.size());
    }
    return out.getMemoryBlock();
}

// Like a host's archive reader: a read it cannot serve returns nothing, sets the
// failure flag and leaves the position.
class HostArchiveStream : public juce::InputStream {
public:
    // failFrom is a byte offset: a read that would pass it fails as a whole. INT64_MAX therefore
    // means a stream that never fails.
    HostArchiveStream(const juce::MemoryBlock& bytes, std::int64_t failFrom, bool knowsLength = true)
        : data(bytes), failFrom(failFrom), knowsLength(knowsLength) {}
    // JUCE's convention for an unknown length is -1; the reader then cannot compare a byte count
    // with the bytes left.
    juce::int64 getTotalLength() override { return knowsLength ? static_cast<juce::int64>(data.getSize()) : -1; }
    juce::int64 getPosition() override { return position; }
    bool setPosition(juce::int64 newPosition) override {
        position = newPosition;
        return true;
    }
    bool isExhausted() override { return position >= static_cast<juce::int64>(data.getSize()); }
    int read(void* destination, int wanted) override {
        const std::int64_t available = static_cast<std::int64_t>(data.getSize()) - position;
        const std::int64_t count = std::min<std::int64_t>(wanted, available);
        // The end of the data is not a failure: it returns nothing but leaves the flag alone, so
        // short archives and host errors stay distinguishable.
        if (count <= 0) return 0;
        if (position + count > failFrom) {
            // Stays set for the life of the stream, so a failure in an early record is still
            // visible when the restore ends.
            failed = true;
            return 0;
        }
        std::memcpy(destination, static_cast<const char*>(data.getData()) + position, static_cast<size_t>(count));
        position += count;
        return static_cast<int>(count);
    }

    bool failed = false;

private:
    juce::MemoryBlock data;
    std::int64_t failFrom;
    bool knowsLength;
    std::int64_t position = 0;
};

// Takes writes until a byte limit, then refuses.
class LimitedOutputStream : public juce::OutputStream {
public:
    explicit LimitedOutputStream(size_t limit) : limit(limit) {}
    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64>(written.getDataSize()); }
    bool write(const void* bytes, size_t count) override {
        // A write that does not fit is refused whole, with none of its bytes kept.
        if (written.getDataSize() + count > limit) return false;
        return written.write(bytes, count);
    }
    juce::MemoryOutputStream written;

private:
    size_t limit;
};

struct Restored {
    bool result = false;
    std::vector<std::pair<int, std::string>> applied;
    std::vector<float> progress;
};

Restored Restore(HostArchiveStream& in, int targets) {
    Restored restored;
    TrackArchive::ReadOptions options;
    options.targets = targets;
    // Asks the stream for its flag at the time of the call, because a failed read and the end of
    // the data both return zero bytes.
    options.readFailed = [&in] { return in.failed; };
    options.progress = [&restored](float value) { restored.progress.push_back(value); };
    restored.result = TrackArchive::Read(in, options, [&restored](int index, const juce::MemoryBlock& state) {
        // Keeps the index beside the text, so a test can see which renderer a record was meant for
        // after others were skipped.
        restored.applied.emplace_back(index, state.toString().toStdString());
    });
    return restored;
}

using Applied = std::vector<std::pair<int, std::string>>;

}  // namespace

TEST(TrackArchive, StoresTheCountThenEachRecordWithItsLittleEndianByteCount) {
    const std::vector<std::string> states = {"first", "", "third!"};
    juce::MemoryOutputStream out;
    std::vector<float> progress;
    ASSERT_TRUE(TrackArchive::Write(
        out, 3, [&states](int i) { return BytesOf(states[static_cast<size_t>(i)]); },
        [&progress](float value) { progress.push_back(value); }));

    // The empty second record still takes its eight bytes of byte count, so the total is 8 + 13 +
    // 8 + 14 = 43 bytes.
    const std::vector<std::uint8_t> expected = {3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 'f', 'i', 'r', 's',
                                                't', 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 't', 'h', 'i',
                                                'r', 'd', '!'};
    const auto* bytes = static_cast<const std::uint8_t*>(out.getData());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + out.getDataSize()), expected);
    // Progress is index / count before each record, then 1 at the end.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
}

TEST(TrackArchive, NoRenderersStoreEightBytesAndReportOnlyTheEnd) {
    juce::MemoryOutputStream out;
    std::vector<float> progress;
    ASSERT_TRUE(TrackArchive::Write(
        out, 0, [](int) { return juce::MemoryBlock(); }, [&progress](float value) { progress.push_back(value); }));
    EXPECT_EQ(out.getDataSize(), 8u);
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

TEST(TrackArchive, ARefusedWriteEndsTheStoreWithFalseAfterReportingTheEnd) {
    struct Case {
        const char* what;
        size_t limit;
    };
    // With two five-byte records, a limit of 4 refuses the count itself. A limit of 24 takes the
    // count and the whole first record, 21 bytes, but not the next byte count, which would end at
    // 29. A limit of 18 takes 16 bytes and refuses the first record's five.
    const Case cases[] = {{"the count", 4}, {"a byte count", 8 + 8 + 5 + 3}, {"a record's bytes", 8 + 8 + 2}};
    for (const auto& c : cases) {
        LimitedOutputStream out(c.limit);
        std::vector<float> progress;
        EXPECT_FALSE(TrackArchive::Write(
            out, 2, [](int) { return BytesOf("state"); }, [&progress](float value) { progress.push_back(value); }))
            << c.what;
        ASSERT_FALSE(progress.empty()) << c.what;
        EXPECT_EQ(progress.back(), 1.0f) << c.what;
    }
}

TEST(TrackArchive, RestoreAppliesTheRecordsThatHaveARenderer) {
    struct Case {
        const char* what;
        juce::MemoryBlock archive;
        int targets;
        bool result;
        Applied applied;
        std::vector<float> progress;
    };
    juce::MemoryBlock countOnly = ArchiveOf(2, {});
    // The number of steps is the smaller of the stored count and the renderers, and progress is
    // divided by it: 5 records into 2 renderers report 0, 0.5 and 1. A negative count or no
    // renderers leaves no steps. JUCE reads an integer that is cut short as 0, so three bytes give
    // a count of 0, and the archive holding only its count yields two empty records, which are
    // skipped.
    const Case cases[] = {
        {"count 5 into 2 renderers", ArchiveOf(5, {"a", "b", "c", "d", "e"}), 2, true, {{0, "a"}, {1, "b"}},
         {0.0f, 0.5f, 1.0f}},
        {"count 1 into 3 renderers", ArchiveOf(1, {"a"}), 3, true, {{0, "a"}}, {0.0f, 1.0f}},
        {"a negative count", ArchiveOf(-3, {"a"}), 2, true, {}, {1.0f}},
        {"no renderers", ArchiveOf(2, {"a", "b"}), 0, true, {}, {1.0f}},
        {"the count only", countOnly, 2, true, {}, {0.0f, 0.5f, 1.0f}},
        {"fewer than eight bytes", BytesOf("abc"), 2, true, {}, {1.0f}},
        {"an empty record is skipped", ArchiveOf(2, {"", "b"}), 2, true, {{1, "b"}}, {0.0f, 0.5f, 1.0f}},
    };
    for (const auto& c : cases) {
        HostArchiveStream in(c.archive, INT64_MAX);
        const Restored restored = Restore(in, c.targets);
        EXPECT_EQ(restored.result, c.result) << c.what;
        EXPECT_EQ(restored.applied, c.applied) << c.what;
        EXPECT_EQ(restored.progress, c.progress) << c.what;
    }
}

TEST(TrackArchive, ABadByteCountEndsTheRestoreWithFalseBeforeAnythingIsRead) {
    struct Case {
        const char* what;
        std::int64_t byteCount;
    };
    const Case cases[] = {{"negative", -1},
                          {"2^31", std::int64_t{1} << 31},
                          {"more than the bytes left", 100},
                          {"far more than memory", std::int64_t{1} << 62},
                          {"the lowest integer", INT64_MIN}};
    // The first record is sound and only the second byte count is bad, with four bytes left behind
    // it. Record 0 must stay applied although the result is false.
    for (const auto& c : cases) {
        juce::MemoryOutputStream out;
        AppendInteger(out, 2);
        AppendInteger(out, 1);
        out.writeByte('a');
        AppendInteger(out, c.byteCount);
        out.write("rest", 4);
        HostArchiveStream in(out.getMemoryBlock(), INT64_MAX);
        const Restored restored = Restore(in, 2);
        EXPECT_FALSE(restored.result) << c.what;
        EXPECT_EQ(restored.applied, (Applied{{0, "a"}})) << c.what;
        EXPECT_EQ(restored.progress.back(), 1.0f) << c.what;
    }
}

TEST(TrackArchive, AStreamOfUnknownLengthStillHoldsByteCountsToTheRecordLimit) {
    struct Case {
        const char* what;
        std::int64_t byteCount;
        bool refused;
    };
    // Without a known length only the sign and the fixed limit can refuse a byte count, and the
    // limit itself is already too large. One below it is accepted: the read gets the four bytes of
    // the text, the short record is dropped, and the third byte count reads as 0, so the result is
    // still true.
    const Case cases[] = {{"negative", -1, true},
                          {"the limit itself", TrackArchive::kRecordByteLimit, true},
                          {"far more than memory", std::int64_t{1} << 62, true},
                          {"the lowest integer", INT64_MIN, true},
                          {"one below the limit: read as far as it goes", TrackArchive::kRecordByteLimit - 1, false}};
    for (const auto& c : cases) {
        juce::MemoryOutputStream out;
        AppendInteger(out, 3);
        AppendInteger(out, 1);
        out.writeByte('a');
        AppendInteger(out, c.byteCount);
        out.write("rest", 4);
        HostArchiveStream in(out.getMemoryBlock(), INT64_MAX, false);
        const Restored restored = Restore(in, 3);
        EXPECT_EQ(restored.result, !c.refused) << c.what;
        EXPECT_EQ(restored.applied, (Applied{{0, "a"}})) << c.what;
        EXPECT_EQ(restored.progress.back(), 1.0f) << c.what;
    }
}

TEST(TrackArchive, AHostReadFailureGivesFalseAfterEveryRecordWasAttempted) {
    const juce::MemoryBlock archive = ArchiveOf(3, {"aa", "bb", "cc"});
    // Fails from inside record 1's bytes on: record 0 arrives, the rest read as nothing.
    HostArchiveStream in(archive, 8 + 8 + 2 + 8 + 1);
    const Restored restored = Restore(in, 3);
    EXPECT_FALSE(restored.result);
    EXPECT_EQ(restored.applied, (Applied{{0, "aa"}}));
    EXPECT_EQ(restored.progress, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
}

TEST(TrackArchive, ARecordCutShortHandsNothingOn) {
    juce::MemoryOutputStream out;
    AppendInteger(out, 2);
    AppendInteger(out, 1);
    out.writeByte('a');
    // Promises ten bytes where only five follow.
    AppendInteger(out, 10);
    out.write("short", 5);
    // A stream that does not know its length cannot be checked ahead: the record is
    // read as far as it goes, and dropped.
    HostArchiveStream in(out.getMemoryBlock(), INT64_MAX, false);
    const Restored restored = Restore(in, 2);
    // True, because reaching the end of the data neither sets the failure flag nor counts as a bad
    // byte count.
    EXPECT_TRUE(restored.result);
    EXPECT_EQ(restored.applied, (Applied{{0, "a"}}));
}

TEST(TrackArchive, WhatIsStoredRestoresRecordByRecord) {
    // 70000 is above 65535, so the first byte count needs more than two of its bytes.
    const std::vector<std::string> states = {std::string(70000, 'x'), "", "y"};
    juce::MemoryOutputStream out;
    ASSERT_TRUE(TrackArchive::Write(out, 3, [&states](int i) { return BytesOf(states[static_cast<size_t>(i)]); }, {}));
    for (const bool knowsLength : {true, false}) {
        HostArchiveStream in(out.getMemoryBlock(), INT64_MAX, knowsLength);
        const Restored restored = Restore(in, 3);
        EXPECT_TRUE(restored.result);
        // The empty record is not handed on, but the one after it keeps index 2 rather than moving
        // up to 1.
        EXPECT_EQ(restored.applied, (Applied{{0, states[0]}, {2, "y"}}));
    }
}

}  // namespace cantelo
