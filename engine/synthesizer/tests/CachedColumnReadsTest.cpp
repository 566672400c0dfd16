/*
 * These tests check column reads from ExclusiveFullParameterCache against a plain model: the upper
 * stream's matrix says what each value must be, and HeldFrames says which frames the cache still
 * has. Random reads, mixed with releases, go into three kinds of output block filled beforehand
 * with a marker, so both wrong values and stray writes show. A second suite reads zero columns
 * into a block without storage, where only the frame count matters. The last one reads through a
 * slicer and a cache reader, the path on which the cache is used as a seekable stream. Cache and
 * model must be changed in step, or the expected counts no longer hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/ParameterSlicer.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TestLabel;

namespace {

// Lengths and positions below are written in terms of this size, so the cases keep meeting chunk
// borders if it changes.
constexpr uint64_t kChunk = ExclusiveFullParameterCache<double>::kChunkFrames;
// Left in every output value a read is not meant to write.
constexpr double kUntouched = -12345.0;

Matrix<double> RandomFrames(uint64_t frames, uint64_t width, std::mt19937_64& random) {
    // The range keeps source values away from kUntouched, so a copied value cannot pass for an
    // unwritten one.
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    Matrix<double> matrix(frames, width);
    for (uint64_t f = 0; f < frames; ++f) {
        for (uint64_t c = 0; c < width; ++c) matrix(f, c) = value(random);
    }
    return matrix;
}

// The frames the cache holds, kept beside it the plain way: a frame is
// there once a generating read covered it, and gone once a release dropped it.
class HeldFrames {
public:
    explicit HeldFrames(uint64_t frames) : held_(frames, false) {}

    // Cut at the stream's end as the cache's own fill is; a start past the end marks nothing.
    void Fill(uint64_t start, uint64_t count) {
        for (uint64_t f = start; f < std::min<uint64_t>(start + count, held_.size()); ++f) held_[f] = true;
    }
    // Drops the half-open span [begin, end). The end may be the cache's Unlimited, which the clamp
    // turns into the end of the stream, and an empty span drops nothing.
    void Drop(uint64_t begin, uint64_t end) {
        for (uint64_t f = begin; f < std::min<uint64_t>(end, held_.size()); ++f) held_[f] = false;
    }
    // Counts the unbroken run from start and stops at the first missing frame. With frames 10 and
    // 11 dropped, a count of 10 from frame 8 gives 2, even if frame 12 is held.
    uint64_t CountFrom(uint64_t start, uint64_t count) const {
        uint64_t n = 0;
        while (n < count && start + n < held_.size() && held_[start + n]) ++n;
        return n;
    }

private:
    std::vector<bool> held_;
};

// Where a read puts its frames: laid end to end, seen through an accessor,
// or owned rows.
enum class Block { EndToEnd, Accessor, Owned };

// out: frames of width columns, all kUntouched; the view the read writes to
// starts at frame offset of it.
class OutputBlock {
public:
    OutputBlock(Block kind, uint64_t frames, uint64_t width, uint64_t offset)
        : data_((frames + offset) * width, kUntouched),
          owned_(frames + offset, width),
          whole_(data_.data(), width),
          endToEnd_(data_.data() + offset * width, width),
          accessor_(whole_, offset, 0, width),
          ownedView_(owned_, offset, 0, width),
          kind_(kind),
          width_(width),
          offset_(offset) {
        // The owned rows have storage of their own, so filling data_ does not mark them.
        for (uint64_t f = 0; f < frames + offset; ++f) std::fill_n(owned_.GetVector(f), width, kUntouched);
    }

    // Frame 0 of each view is the same frame of the block: endToEnd_ starts at a pointer already
    // moved by offset frames, while the two accessors get the offset as an argument. At adds the
    // same offset when it looks the value up.
    IParameters<double>& View() {
        if (kind_ == Block::EndToEnd) return endToEnd_;
        if (kind_ == Block::Accessor) return accessor_;
        return ownedView_;
    }
    // Element (f, c) of the view.
    double At(uint64_t f, uint64_t c) {
        return kind_ == Block::Owned ? owned_.GetVector(f + offset_)[c] : data_[(f + offset_) * width_ + c];
    }

private:
    // The views are built over data_, owned_ and whole_, and members are initialised in the order
    // of declaration, so these must stay ahead of the views that use them.
    std::vector<double> data_;
    GeneratedParameters<double> owned_;
    VectorParameterWrapper<double> whole_;
    VectorParameterWrapper<double> endToEnd_;
    ParameterAccessor<double> accessor_;
    ParameterAccessor<double> ownedView_;
    Block kind_;
    uint64_t width_;
    uint64_t offset_;
};

struct ReadCase {
    // Becomes the last part of the test's name, so it must consist of letters, digits or
    // underscores and differ from the others in its suite.
    const char* what;
    uint64_t frames;  // of the upper stream
    uint64_t width;
    uint64_t drops;  // releases, each dropping a random span, with refills between them
    uint64_t reads;
};

// GoogleTest finds this by its signature and prints the case by name instead of dumping its bytes.
void PrintTo(const ReadCase& test, std::ostream* os) {
    *os << test.what;
}

class ColumnReads : public ::testing::TestWithParam<ReadCase> {};

// Every column read of the cache, with or without generating and into any
// kind of block, gives the frames it holds from the start (or, generating,
// all there are) exactly as the upper stream gave them, and writes nothing
// else.
TEST_P(ColumnReads, GiveTheHeldRunOfFramesAsTheUpperStreamGaveThem) {
    const ReadCase& test = GetParam();
    // The seed depends on the case alone, so a failing read comes back under the same number on
    // the next run.
    std::mt19937_64 random(test.frames * 31 + test.drops);
    MatrixParameterReader<double> upper{RandomFrames(test.frames, test.width, random)};
    const Matrix<double>& source = upper.GetFrames();
    ExclusiveFullParameterCache<double> cache(&upper, test.width, nullptr, 0);
    HeldFrames held(test.frames);
    // Starts run up to a chunk past the last frame, so some reads begin where there is nothing to
    // give.
    std::uniform_int_distribution<uint64_t> frame(0, test.frames + kChunk);
    // More than one chunk, so that even a short read can cross a border.
    std::uniform_int_distribution<uint64_t> shortCount(0, kChunk + 20);
    std::uniform_int_distribution<uint64_t> anyCount(0, test.frames + 10);
    // Gives 0 to 3; a test for 0 below is true one time in four.
    std::uniform_int_distribution<int> coin(0, 3);

    GeneratedParameters<double> whole(test.frames, test.width);
    // Brings the whole stream into the cache, so the model starts with every frame held and gaps
    // come from the releases below alone.
    ASSERT_EQ(test.frames, cache.Get(0, test.frames, whole, true));
    held.Fill(0, test.frames);
    // For 300 reads and 6 drops this is 300 / 7 = 42, so a release comes ahead of read 42, 84 and
    // so on. The reads must outnumber the drops, or the remainder below would be taken by 0.
    const uint64_t readsPerDrop = test.reads / (test.drops + 1);
    for (uint64_t r = 0; r < test.reads; ++r) {
        if (test.drops > 0 && r > 0 && r % readsPerDrop == 0) {
            const uint64_t before = frame(random);
            // The span is 0 to 4 x (kChunk + 20) frames long, so it may be empty, lie inside a
            // chunk or take in whole chunks.
            uint64_t from = before + shortCount(random) * static_cast<uint64_t>(coin(random) + 1);
            if (coin(random) == 0) from = ExclusiveFullParameterCache<double>::Unlimited;
            // The release drops what lies between the two bounds, so they have to be set first.
            // The model then drops the same half-open span [before, from).
            cache.KeepOnRelease(before, from);
            cache.ReleaseCache();
            held.Drop(before, from);
        }
        // Reads in song order start at a chunk's first frame.
        uint64_t start = frame(random);
        if (coin(random) == 0) start -= start % kChunk;
        const uint64_t count = coin(random) == 0 ? anyCount(random) : shortCount(random);
        const uint64_t begin = std::uniform_int_distribution<uint64_t>(0, test.width - 1)(random);
        // The length may be 0 and reaches at most the last column.
        const uint64_t length = std::uniform_int_distribution<uint64_t>(0, test.width - begin)(random);
        const bool generate = coin(random) == 0;
        // Of the four coin values 0 and 3 both give EndToEnd, which makes that kind twice as
        // frequent as either of the others.
        const auto kind = static_cast<Block>(coin(random) % 3);
        const auto offset = static_cast<uint64_t>(coin(random));
        // Frames of the block narrower or wider than the cache's, as a
        // slicer's and a wider caller's are.
        const uint64_t blockWidth = length + static_cast<uint64_t>(coin(random));
        OutputBlock out(kind, count, blockWidth, offset);

        // A generating read is bounded by the stream's end alone, since it makes the frames it
        // lacks. Without generating the read ends at the first frame not held, even when later
        // ones are there.
        const uint64_t expected =
            generate ? (start < test.frames ? std::min(count, test.frames - start) : 0) : held.CountFrom(start, count);
        const uint64_t got = cache.GetColumns(start, count, begin, length, out.View(), generate);
        ASSERT_EQ(expected, got) << "read " << r << " at " << start << " of " << count;
        // Only a generating read adds to the model. If one without generating filled the cache
        // too, a later count would come out larger than expected.
        if (generate) held.Fill(start, count);
        for (uint64_t f = 0; f < count; ++f) {
            for (uint64_t c = 0; c < blockWidth; ++c) {
                // Frames past the count returned and columns past length must still carry the
                // marker. The values are copies, so they are compared exactly.
                const double want = f < got && c < length ? source(start + f, begin + c) : kUntouched;
                ASSERT_EQ(want, out.At(f, c)) << "read " << r << " frame " << f << " column " << c;
            }
        }
    }
}

// The lengths include a full chunk, a part of one, and whole chunks followed by a remainder, so
// the last chunk is met both full and partly filled.
INSTANTIATE_TEST_SUITE_P(ExclusiveFullParameterCache, ColumnReads,
                         ::testing::Values(ReadCase{"OneChunkNeverReleased", kChunk, 6, 0, 200},
                                           ReadCase{"ChunksAndAPartSpansDropped", 7 * kChunk + 77, 6, 6, 300},
                                           ReadCase{"NarrowFramesManyDrops", 5 * kChunk + 3, 2, 20, 300},
                                           ReadCase{"APartOfAChunk", 100, 3, 4, 100},
                                           ReadCase{"WideFramesAcrossManyChunks", 12 * kChunk, 9, 10, 200},
                                           ReadCase{"RunsLongerThanAnyFixedCopy", 3 * kChunk + 5, 40, 5, 200}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

struct NoColumnsCase {
    const char* what;
    uint64_t start;
    uint64_t count;
    bool generate;
    uint64_t expected;
};

void PrintTo(const NoColumnsCase& test, std::ostream* os) {
    *os << test.what;
}

class NoColumnReads : public ::testing::TestWithParam<NoColumnsCase> {};

// A read of no columns counts its frames as any read does, into frames that
// have no storage.
TEST_P(NoColumnReads, CountTheFramesIntoABlockWithoutStorage) {
    const NoColumnsCase& test = GetParam();
    std::mt19937_64 random(77);
    MatrixParameterReader<double> upper{RandomFrames(3 * kChunk + 9, 4, random)};
    ExclusiveFullParameterCache<double> cache(&upper, 4, nullptr, 0);
    GeneratedParameters<double> held(2 * kChunk, 4);
    // Two of the chunks are held; the third and the 9 frames after it are not.
    ASSERT_EQ(2 * kChunk, cache.Get(0, 2 * kChunk, held, true));
    VectorParameterWrapper<double> empty(nullptr, 0);
    // Column 4 is one past the last of the four, which is allowed because no column is read from
    // there. The block's pointer is null, so the read has to count without copying.
    EXPECT_EQ(test.expected, cache.GetColumns(test.start, test.count, 4, 0, empty, test.generate));
}

// From kChunk + 7 the held frames end at 2 x kChunk, which leaves kChunk - 7. Generating goes on
// to the stream's end at 3 x kChunk + 9, which leaves 2 x kChunk + 2.
INSTANTIATE_TEST_SUITE_P(
    ExclusiveFullParameterCache, NoColumnReads,
    ::testing::Values(NoColumnsCase{"OneHeldFrame", 5, 1, false, 1},
                      NoColumnsCase{"WholeHeldChunks", 0, 2 * kChunk, false, 2 * kChunk},
                      NoColumnsCase{"HeldFramesThenNone", kChunk + 7, kChunk, false, kChunk - 7},
                      NoColumnsCase{"GeneratedToTheSongsEnd", kChunk + 7, 3 * kChunk, true, 2 * kChunk + 2}),
    [](const ::testing::TestParamInfo<NoColumnsCase>& info) { return std::string(info.param.what); });

struct SlicerCase {
    const char* what;
    Block kind;
    uint64_t offset;  // of the read's first frame in the caller's block
};

void PrintTo(const SlicerCase& test, std::ostream* os) {
    *os << test.what;
}

class SlicedCacheReads : public ::testing::TestWithParam<SlicerCase> {};

// A slicer over a cache reads into frames laid end to end, straight or
// through an accessor, as into owned rows, in reads of every length.
TEST_P(SlicedCacheReads, GiveTheColumnsOfTheUpperFrames) {
    const SlicerCase& test = GetParam();
    constexpr uint64_t kFrames = 3 * kChunk + 41;
    constexpr uint64_t kWidth = 8;
    std::mt19937_64 random(3298 + test.offset);
    MatrixParameterReader<double> upper{RandomFrames(kFrames, kWidth, random)};
    const Matrix<double>& source = upper.GetFrames();
    // The cache starts empty here and the test does not fill it, so the reader has to let it
    // generate what a read lacks.
    ExclusiveFullParameterCache<double> cache(&upper, kWidth, nullptr, 0);
    TestLabel label({{0, 1}});
    LabelHolder holder;
    holder.SetLabel(&label);
    ParameterCacheReader<double> reader(&cache, &holder);
    ParameterSlicer<double> slicer(&reader, kWidth);
    std::uniform_int_distribution<uint64_t> position(0, kFrames + 5);
    std::uniform_int_distribution<uint64_t> count(0, 2 * kChunk + 100);
    std::uniform_int_distribution<uint64_t> column(0, kWidth - 1);
    for (int r = 0; r < 100; ++r) {
        const uint64_t begin = column(random);
        const uint64_t length = std::uniform_int_distribution<uint64_t>(1, kWidth - begin)(random);
        // The columns change before each read while reader and cache stay the same, so frames
        // cached for one slice must serve another.
        slicer.Set(begin, length);
        const uint64_t start = position(random);
        const uint64_t asked = count(random);
        OutputBlock out(test.kind, asked, length, test.offset);
        // Up to five frames past the end are asked for. Such a seek still gives the position
        // asked, and the read after it gives 0 frames.
        ASSERT_EQ(static_cast<int64_t>(start), slicer.Seek(static_cast<int32_t>(start), FROM_BEGIN));
        const uint64_t expected = start < kFrames ? std::min(asked, kFrames - start) : 0;
        ASSERT_EQ(expected, slicer.Read(asked, out.View())) << "read " << r;
        for (uint64_t f = 0; f < asked; ++f) {
            for (uint64_t c = 0; c < length; ++c) {
                const double want = f < expected ? source(start + f, begin + c) : kUntouched;
                ASSERT_EQ(want, out.At(f, c)) << "read " << r << " frame " << f << " column " << c;
            }
        }
    }
}

// The offsets other than 0 place the read part of the way into the caller's block, and the frames
// ahead of it are outside the view checked here.
INSTANTIATE_TEST_SUITE_P(ParameterSlicer, SlicedCacheReads,
                         ::testing::Values(SlicerCase{"EndToEnd", Block::EndToEnd, 0},
                                           SlicerCase{"EndToEndPartWay", Block::EndToEnd, 3},
                                           SlicerCase{"Accessor", Block::Accessor, 0},
                                           SlicerCase{"AccessorPartWay", Block::Accessor, 2},
                                           SlicerCase{"OwnedRows", Block::Owned, 1}),
                         [](const ::testing::TestParamInfo<SlicerCase>& info) { return std::string(info.param.what); });

}  // namespace
