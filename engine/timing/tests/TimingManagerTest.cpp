/*
 * Checks how timing managers turn rows of state boundaries into one record per frame. A row holds
 * a phoneme's begin frame followed by the end frame of each state, and a small reference function
 * derives the expected record from the same rows. Typed tests run the same checks on TimingManager
 * and ExclusiveTimingManager, while the error tests treat the two apart. The source counts the
 * rows read, which shows when records are kept and when they are made again after ReleaseCache or
 * Close. Odd rows, such as empty, backward, missing or very long ones, must lead to zero durations
 * or the empty record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/ExclusiveTimingManager.h"
#include "engine/timing/TimingManager.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingTestLabel;

namespace {

using IndexRows = std::vector<std::vector<uint64_t>>;
using TimingInfo = ITimingInfoGetter::TimingInfo;

// Three phonemes of three states; phoneme 1 skips its middle state.
const IndexRows kRows = {{0, 2, 3, 6}, {6, 8, 8, 9}, {9, 10, 12, 15}};
constexpr uint64_t kManagerStates = 3;
constexpr uint64_t kSongEnd = 15;

// What the record of a frame must hold, worked out from the rows.
TimingInfo Expected(const IndexRows& rows, uint64_t frame) {
    TimingInfo info;
    for (uint64_t p = 0; p < rows.size(); ++p) {
        const auto& row = rows[p];
        for (uint64_t s = 0; s + 1 < row.size(); ++s) {
            if (frame >= row[s] && frame < row[s + 1]) {
                info.phonemeIndex = static_cast<uint16_t>(p);
                info.stateIndex = static_cast<uint8_t>(s);
                info.frameInPhoneme = static_cast<uint32_t>(frame - row[0]);
                info.frameInState = static_cast<uint32_t>(frame - row[s]);
                info.phonemeLength = static_cast<uint32_t>(row.back() - row[0]);
                info.stateLength = static_cast<uint32_t>(row[s + 1] - row[s]);
                info.stateCount = static_cast<uint8_t>(row.size() - 1);
            }
        }
    }
    return info;
}

void ExpectSame(const TimingInfo& expected, const TimingInfo& actual, uint64_t frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(expected.phonemeIndex, actual.phonemeIndex);
    EXPECT_EQ(expected.stateIndex, actual.stateIndex);
    EXPECT_EQ(expected.frameInPhoneme, actual.frameInPhoneme);
    EXPECT_EQ(expected.frameInState, actual.frameInState);
    EXPECT_EQ(expected.phonemeLength, actual.phonemeLength);
    EXPECT_EQ(expected.stateLength, actual.stateLength);
    // The state count is compared only for filled records; what an empty record holds there is
    // left open.
    if (expected.IsFilled()) {
        EXPECT_EQ(expected.stateCount, actual.stateCount);
    }
}

// Wires a manager of either type to a source of rows. The source points to the holder and the
// manager to the source, so the order of the members matters: each is built after what it points
// to. The label has one phoneme per row unless a test replaces it.
template <typename Manager>
struct Fixture {
    explicit Fixture(const IndexRows& rows, uint64_t states = kManagerStates)
        : label(PlainLabel(rows.size())), source(MakeMatrix(rows), &holder), manager(&source, states) {
        holder.SetLabel(&label);
    }

    TimingTestLabel label;
    LabelHolder holder;
    MatrixParameterReader<uint64_t> source;
    Manager manager;
};

template <typename Manager>
class TimingManagerTest : public ::testing::Test {};
using Managers = ::testing::Types<TimingManager, ExclusiveTimingManager>;
// Each TYPED_TEST below runs once per manager type, so an expectation placed there must hold for
// both.
TYPED_TEST_SUITE(TimingManagerTest, Managers);

TYPED_TEST(TimingManagerTest, EveryFrameOfTheSongIsFilledAndTheFrameAfterIsEmpty) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    for (uint64_t frame = 0; frame < kSongEnd; ++frame) {
        const TimingInfo& info = f.manager.GetTimingInfo(frame);
        EXPECT_TRUE(info.IsFilled()) << frame;
        ExpectSame(Expected(kRows, frame), info, frame);
    }
    const TimingInfo& end = f.manager.GetTimingInfo(kSongEnd);
    EXPECT_FALSE(end.IsFilled());
    EXPECT_EQ(0u, end.phonemeLength);
}

TYPED_TEST(TimingManagerTest, FramesInAnyOrderGiveTheSameRecords) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    // Jumps back and forth, and puts frame 16, which is past the end, in the middle: an empty
    // answer must not spoil the ones that follow.
    for (uint64_t frame : {14u, 0u, 7u, 16u, 9u, 5u, 1u, 13u, 8u, 6u}) {
        ExpectSame(Expected(kRows, frame), f.manager.GetTimingInfo(frame), frame);
    }
}

TYPED_TEST(TimingManagerTest, FramesInOrderReadEachPhonemeOnce) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    for (uint64_t frame = 0; frame <= kSongEnd; ++frame) f.manager.GetTimingInfo(frame);
    // Sixteen requests, the last one past the song, lead to three row reads: one read serves all
    // frames of a phoneme, and the end of the song is found without another.
    EXPECT_EQ(3u, f.source.framesRead);
}

TYPED_TEST(TimingManagerTest, AStateOfNoFramesLastsZeroAndNoFrameRefersToIt) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    // The durations are differences of neighbours in the row {6, 8, 8, 9}: 8 - 8 = 0 for state 1
    // and 8 - 6 = 2 for state 0.
    EXPECT_EQ(0u, f.manager.GetPdfDuration(1, 1));
    EXPECT_EQ(2u, f.manager.GetPdfDuration(1, 0));
    EXPECT_EQ(3u, f.manager.GetPdfDuration(2, 2));
    for (uint64_t frame = 0; frame < kSongEnd; ++frame) {
        const TimingInfo& info = f.manager.GetTimingInfo(frame);
        EXPECT_FALSE(info.phonemeIndex == 1 && info.stateIndex == 1) << frame;
    }
}

TYPED_TEST(TimingManagerTest, APhonemeOfNoFramesHasZeroStatesAndIsSteppedOver) {
    // Phonemes 1 and 2 both begin at frame 4, but only phoneme 2 has frames there, so frame 4 must
    // name phoneme 2.
    const IndexRows rows = {{0, 2, 3, 4}, {4, 4, 4, 4}, {4, 5, 6, 7}};
    Fixture<TypeParam> f(rows);
    ASSERT_TRUE(f.manager.Open());
    // Phoneme 2 first: the empty phoneme's begin frame is then filled before it is generated.
    EXPECT_EQ(1u, f.manager.GetPdfDuration(2, 0));
    for (uint64_t s = 0; s < kManagerStates; ++s) EXPECT_EQ(0u, f.manager.GetPdfDuration(1, s));
    for (uint64_t frame = 0; frame < 7; ++frame)
        ExpectSame(Expected(rows, frame), f.manager.GetTimingInfo(frame), frame);
}

TYPED_TEST(TimingManagerTest, PdfDurationRefusesAStateBeyondTheCountAndAPhonemeBeyondTheSong) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    // The two kinds of bad index are told apart by their text: state 3 is one past the last state,
    // phoneme 3 one past the last row.
    EXPECT_EQ("TimingManager::GetPdfDuration() PDF index is invalid.",
              ErrorOf([&] { f.manager.GetPdfDuration(0, kManagerStates); }));
    EXPECT_EQ("TimingManager::GetPdfDuration() Unknown error.", ErrorOf([&] { f.manager.GetPdfDuration(3, 0); }));
}

TYPED_TEST(TimingManagerTest, AFrameFarBeyondTheSongAllocatesNothing) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    EXPECT_FALSE(f.manager.GetTimingInfo(1000000000).IsFilled());
    // The capacity is measured against a second manager that reads the whole song, not against a
    // fixed number, as the two manager types need not reserve alike. What counts is that the size
    // follows the song and not the frame asked for.
    const uint64_t capacity = f.manager.GetRecordCapacity();
    // No more than reading the whole song takes.
    Fixture<TypeParam> whole(kRows);
    ASSERT_TRUE(whole.manager.Open());
    for (uint64_t frame = 0; frame < kSongEnd; ++frame) whole.manager.GetTimingInfo(frame);
    EXPECT_EQ(whole.manager.GetRecordCapacity(), capacity);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.manager.GetTimingInfo(1000000000 + i).IsFilled());
    EXPECT_EQ(capacity, f.manager.GetRecordCapacity());
}

TYPED_TEST(TimingManagerTest, ReleasedRecordsComeBackFromTheNewTiming) {
    Fixture<TypeParam> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    // A copy, since the record behind the returned reference is dropped by ReleaseCache.
    const TimingInfo before = f.manager.GetTimingInfo(4);
    EXPECT_EQ(0u, before.phonemeIndex);

    IndexRows changed = {{0, 1, 2, 3}, {3, 4, 5, 6}, {6, 10, 12, 15}};
    // Changing the rows in the source does not reach records already made, so ReleaseCache has to
    // follow. Frame 4 tells old from new: it lies in phoneme 0 of the old rows (0 to 6) and in
    // phoneme 1 of the changed ones (3 to 6).
    f.source.GetFrames() = MakeMatrix(changed);
    f.manager.ReleaseCache();
    for (uint64_t frame = 0; frame < kSongEnd; ++frame) {
        ExpectSame(Expected(changed, frame), f.manager.GetTimingInfo(frame), frame);
    }
    EXPECT_EQ(1u, f.manager.GetTimingInfo(4).phonemeIndex);
}

// Two timings of the same frames read in turns by one thread: each answers
// from its own rows, and a timing made where a destroyed one was answers from
// its rows, not the earlier one's.
TYPED_TEST(TimingManagerTest, TimingsReadInTurnsByOneThreadKeepTheirOwnRecords) {
    const IndexRows other = {{0, 1, 2, 3}, {3, 4, 5, 6}, {6, 10, 12, 15}};
    {
        // Reads alternate frame by frame, so a record remembered for one manager would be wrong
        // for the other: frame 4 is phoneme 0, state 2 in the first and phoneme 1, state 1 in the
        // second.
        Fixture<TypeParam> first(kRows);
        Fixture<TypeParam> second(other);
        ASSERT_TRUE(first.manager.Open());
        ASSERT_TRUE(second.manager.Open());
        for (uint64_t frame = 0; frame < kSongEnd; ++frame) {
            ExpectSame(Expected(kRows, frame), first.manager.GetTimingInfo(frame), frame);
            ExpectSame(Expected(other, frame), second.manager.GetTimingInfo(frame), frame);
        }
    }
    // Each pass destroys its fixture before the next is built, so the new manager may well get the
    // same address. Anything remembered by address alone would then bring back the rows of the
    // pass before.
    for (const IndexRows* rows : {&kRows, &other, &kRows}) {
        Fixture<TypeParam> f(*rows);
        ASSERT_TRUE(f.manager.Open());
        for (uint64_t frame = 0; frame < kSongEnd; ++frame) {
            ExpectSame(Expected(*rows, frame), f.manager.GetTimingInfo(frame), frame);
        }
    }
}

TYPED_TEST(TimingManagerTest, ALongSongGivesEveryFrameItsRecordAcrossTheBlocksOfFrames) {
    // Two thousand phonemes of 75 frames each: many blocks of frames.
    IndexRows rows;
    // The states last 20, 25 and 30 frames. Phoneme 27 begins at 2025 and its state 1 at 2045, so
    // frames 2047 and 2048 are both inside that state, with frameInState 2 and 3.
    for (uint64_t p = 0; p < 2000; ++p) rows.push_back({75 * p, 75 * p + 20, 75 * p + 45, 75 * p + 75});
    Fixture<TypeParam> f(rows);
    ASSERT_TRUE(f.manager.Open());
    for (uint64_t frame = 0; frame < 75 * 2000; ++frame) {
        const TimingInfo info = f.manager.GetTimingInfo(frame);
        // All 150000 frames are read, but only a sample is compared: every 997th, and the frames
        // on both sides of each multiple of 2048.
        if (frame % 997 == 0 || frame % 2048 == 0 || frame % 2048 == 2047)
            ExpectSame(Expected(rows, frame), info, frame);
    }
    EXPECT_EQ(2000u, f.source.framesRead) << "each phoneme read once";
}

TYPED_TEST(TimingManagerTest, RowsThatRunBackwardsOrEndEarlyGiveTheEmptyRecord) {
    // State 1 would run from 2 back to 1. Frame 0 lies in the sound state before it, yet the whole
    // row is refused.
    Fixture<TypeParam> f(IndexRows{{0, 2, 1, 4}});
    ASSERT_TRUE(f.manager.Open());
    EXPECT_FALSE(f.manager.GetTimingInfo(0).IsFilled());

    Fixture<TypeParam> shortSource(IndexRows{{0, 1, 2, 3}});
    // The holder keeps the address of this member, so assigning to it changes the label the
    // manager sees. The label now has two phonemes but the source one row, so frame 3, where the
    // second phoneme would begin, has nothing to read.
    shortSource.label = PlainLabel(2);
    ASSERT_TRUE(shortSource.manager.Open());
    EXPECT_TRUE(shortSource.manager.GetTimingInfo(2).IsFilled());
    EXPECT_FALSE(shortSource.manager.GetTimingInfo(3).IsFilled());
}

TYPED_TEST(TimingManagerTest, ARowEndingBeyondWhatARecordCountsGivesTheEmptyRecordAndAllocatesNothing) {
    // 2^32 is one more than the 32-bit lengths of a record can hold. The row is refused before
    // room is made for its frames, hence the capacity of 0. The shift needs the 64-bit operand, as
    // shifting a 32-bit one by 32 is undefined.
    Fixture<TypeParam> f(IndexRows{{0, 2, 3, uint64_t{1} << 32}});
    ASSERT_TRUE(f.manager.Open());
    EXPECT_FALSE(f.manager.GetTimingInfo(0).IsFilled());
    EXPECT_EQ(0u, f.manager.GetRecordCapacity());
}

TYPED_TEST(TimingManagerTest, AnEmptyLabelHasNoFrames) {
    Fixture<TypeParam> f(IndexRows{});
    ASSERT_TRUE(f.manager.Open());
    EXPECT_FALSE(f.manager.GetTimingInfo(0).IsFilled());
}

TEST(TimingManagerErrors, MissingLabelIsReportedByEachManager) {
    Fixture<TimingManager> single(kRows);
    single.holder.SetLabel(nullptr);
    EXPECT_THROW(single.manager.GetTimingInfo(0), SynthesizerException);
    EXPECT_EQ("TimingManager::GetTimingInfo() Label is nullptr.", ErrorOf([&] { single.manager.GetTimingInfo(0); }));

    Fixture<ExclusiveTimingManager> exclusive(kRows);
    exclusive.holder.SetLabel(nullptr);
    // The types are caught by hand because ErrorOf shows only the text, which is the same for both
    // managers. SynthesizerException is caught first, so that it cannot pass for a plain runtime
    // error should it derive from one.
    try {
        exclusive.manager.GetTimingInfo(0);
        FAIL() << "no error";
    } catch (const SynthesizerException&) {
        FAIL() << "the locked manager reports a plain runtime error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("TimingManager::GetTimingInfo() Label is nullptr.", error.what());
    }
}

// A source whose seeks land one row short.
class ShortSeekingSource : public MatrixParameterReader<uint64_t> {
public:
    using MatrixParameterReader::MatrixParameterReader;
    // The base class does move to the right row; only the position returned is one less. Position
    // 0 and negative results pass unchanged, so phoneme 0 can still be read.
    int64_t Seek(int32_t offset, int32_t origin) override {
        const int64_t position = MatrixParameterReader::Seek(offset, origin);
        return position > 0 ? position - 1 : position;
    }
};

TEST(TimingManagerErrors, ASeekThatMissesTheRowIsAnError) {
    TimingTestLabel label = PlainLabel(3);
    LabelHolder holder;
    holder.SetLabel(&label);
    ShortSeekingSource source(MakeMatrix(kRows), &holder);
    TimingManager manager(&source, kManagerStates);
    ASSERT_TRUE(manager.Open());
    EXPECT_TRUE(manager.GetTimingInfo(0).IsFilled());
    // Frame 7 lies in phoneme 1, so the manager needs a row other than the first, and the reported
    // position does not match it.
    EXPECT_EQ("TimingManager::GeneratePhonemeTimingInfo() Failed to seek.", ErrorOf([&] { manager.GetTimingInfo(7); }));
}

TEST(TimingManagerErrors, OpenAndCloseReachTheSourceAndDropTheRecords) {
    Fixture<TimingManager> f(kRows);
    ASSERT_TRUE(f.manager.Open());
    EXPECT_TRUE(f.manager.GetTimingInfo(0).IsFilled());
    f.manager.Close();
    EXPECT_EQ(1u, f.source.framesRead);
    // After Close the manager still answers without a new Open, but from a fresh read: the count
    // goes from 1 to 2.
    EXPECT_TRUE(f.manager.GetTimingInfo(0).IsFilled());
    EXPECT_EQ(2u, f.source.framesRead) << "the record is made again from the source";
    EXPECT_EQ(1, f.source.opens);
    EXPECT_EQ(1, f.source.closes);
    // Open must pass on the source's refusal as its own result.
    f.source.openResult = false;
    EXPECT_FALSE(f.manager.Open());
}

}  // namespace
