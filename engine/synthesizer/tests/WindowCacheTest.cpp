/*
 * Checks which frames the two window caches keep, which they read from their source and what they
 * hand out. The typed tests run the same steps on both caches, and the tests at the end cover
 * where the two differ. The counting source adds up reads over a range of frames, so a frame read
 * twice counts twice and needless reading shows. Ranges are half open: a window of 100 frames from
 * 150 ends at 250.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/WindowParameterCache.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;
using nwsinger2::testing::CountingSource;
using nwsinger2::testing::HoldsSourceFrames;

namespace {

constexpr uint64_t kDimension = 2;

// Both window caches keep the same windows; only their locking differs.
template <typename Cache>
class WindowCaches : public ::testing::Test {
protected:
    // The cache holds a pointer to the source, so the source must be declared first: members are
    // built in this order and destroyed in reverse.
    CountingSource source{1000, kDimension};
    Cache cache{&source, kDimension};
};

using CacheKinds = ::testing::Types<ParameterCache<double>, ExclusiveParameterCache<double>>;
// Each TYPED_TEST below is built and run once per cache type, so it may use only what both caches
// offer.
TYPED_TEST_SUITE(WindowCaches, CacheKinds);

}  // namespace

TYPED_TEST(WindowCaches, GetOfNothingLeavesTheSourceAlone) {
    GeneratedParameters<double> block(1, kDimension);
    // The fixture is a template, so its members are reached through this->. An empty request must
    // return without reading, even in generating mode.
    EXPECT_EQ(this->cache.Get(5, 0, block, true), 0u);
    EXPECT_EQ(this->source.ReadsIn(0, 1000), 0);
}

TYPED_TEST(WindowCaches, AMovedWindowReadsOnlyWhatIsNew) {
    ASSERT_EQ(this->cache.CacheRange(100, 100), 100u);
    // Frames 150 to 199 are in both windows and stay, so only 200 to 249 are read: 50 instead of
    // 100.
    ASSERT_EQ(this->cache.CacheRange(150, 100), 100u);
    EXPECT_EQ(this->cache.GetBegin(), 150u);
    EXPECT_EQ(this->cache.GetEnd(), 250u);
    EXPECT_EQ(this->source.ReadsIn(100, 200), 100);
    EXPECT_EQ(this->source.ReadsIn(200, 250), 50);
    GeneratedParameters<double> block(100, kDimension);
    ASSERT_EQ(this->cache.Get(150, 100, block, false), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 150, 100));
}

TYPED_TEST(WindowCaches, AWindowStartingEarlierReadsItsHeadAndTail) {
    this->cache.CacheRange(100, 100);
    // The old window lies in the middle of the new one. Frames 50 to 99 and 200 to 249 are read
    // around it, 100 in all besides the 100 read before.
    ASSERT_EQ(this->cache.CacheRange(50, 200), 200u);
    EXPECT_EQ(this->source.ReadsIn(50, 250), 200) << "each frame read once";
    GeneratedParameters<double> block(200, kDimension);
    ASSERT_EQ(this->cache.Get(50, 200, block, false), 200u);
    EXPECT_TRUE(HoldsSourceFrames(block, 50, 200));
}

TYPED_TEST(WindowCaches, FarMovesRebaseTheSlotsWithoutLosingFrames) {
    this->cache.CacheRange(0, 300);
    // The new start lies 260 frames past the old one. The 40 shared frames, 260 to 299, must
    // survive the move of the slots and not be read again.
    ASSERT_EQ(this->cache.CacheRange(260, 300), 300u) << "the base lags more than 256 frames";
    EXPECT_EQ(this->source.ReadsIn(260, 300), 40);
    GeneratedParameters<double> block(300, kDimension);
    ASSERT_EQ(this->cache.Get(260, 300, block, false), 300u);
    EXPECT_TRUE(HoldsSourceFrames(block, 260, 300));
}

TYPED_TEST(WindowCaches, ASourceThatEndsShortensTheWindow) {
    EXPECT_EQ(this->cache.CacheRange(950, 100), 50u);
    EXPECT_EQ(this->cache.GetEnd(), 1000u);
    // A window that starts past the end of the source holds nothing, and that is no error.
    EXPECT_EQ(this->cache.CacheRange(1200, 10), 0u);
}

TYPED_TEST(WindowCaches, AShortReadAfterAKeptPartCountsFromTheWindowStart) {
    ASSERT_EQ(this->cache.CacheRange(980, 10), 10u);
    // Frames 985 to 989 are kept and 990 to 999 read. The result counts from the window's start,
    // so it is 15 and not just the 10 frames read.
    EXPECT_EQ(this->cache.CacheRange(985, 30), 15u) << "five frames kept, ten read before the source ends";
    EXPECT_EQ(this->cache.GetBegin(), 985u);
    EXPECT_EQ(this->cache.GetEnd(), 1000u);
    GeneratedParameters<double> block(30, kDimension);
    ASSERT_EQ(this->cache.Get(985, 15, block, false), 15u);
    EXPECT_TRUE(HoldsSourceFrames(block, 985, 15));
    EXPECT_EQ(this->source.ReadsIn(980, 1000), 20) << "each frame read once";
}

TYPED_TEST(WindowCaches, AGeneratingGetEndingPastTheSourceCountsTheCopiedFrames) {
    this->cache.CacheRange(980, 10);
    GeneratedParameters<double> block(30, kDimension);
    // Five frames are copied from the cache and ten come from the source, and the result must
    // count both parts.
    EXPECT_EQ(this->cache.Get(985, 30, block, true), 15u);
    EXPECT_TRUE(HoldsSourceFrames(block, 985, 15));
}

TYPED_TEST(WindowCaches, GeneratingGetReadsWhatIsMissingWithoutKeepingIt) {
    this->cache.CacheRange(100, 50);
    GeneratedParameters<double> block(100, kDimension);
    // Frames 80 to 99 and 150 to 179 are read straight into the block around the cached ones. The
    // window's bounds must be the same afterwards.
    ASSERT_EQ(this->cache.Get(80, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 80, 100));
    EXPECT_EQ(this->cache.GetBegin(), 100u);
    EXPECT_EQ(this->cache.GetEnd(), 150u);
    EXPECT_EQ(this->source.ReadsIn(100, 150), 50) << "cached frames are copied, not read again";
    // This request does not touch the window at all and is cut short only by the source.
    EXPECT_EQ(this->cache.Get(990, 20, block, true), 10u) << "the source ends";
}

TYPED_TEST(WindowCaches, NonGeneratingGetGivesOnlyWhatIsCachedFromTheStart) {
    this->cache.CacheRange(100, 50);
    GeneratedParameters<double> block(100, kDimension);
    // Frames 100 to 109 are cached, but the run must begin at the frame asked for. Frame 90 is
    // missing, so the answer is 0.
    EXPECT_EQ(this->cache.Get(90, 20, block, false), 0u);
    EXPECT_EQ(this->cache.Get(140, 20, block, false), 10u);
    EXPECT_TRUE(HoldsSourceFrames(block, 140, 10));
    // Frame 150 is the window's exclusive end, so it is already missing.
    EXPECT_EQ(this->cache.Get(150, 20, block, false), 0u);
}

TYPED_TEST(WindowCaches, ReleasedFramesAreComputedAgain) {
    this->cache.CacheRange(0, 10);
    this->cache.ReleaseCache();
    EXPECT_EQ(this->cache.GetBegin(), 0u);
    EXPECT_EQ(this->cache.GetEnd(), 0u);
    this->cache.CacheRange(0, 10);
    // Ten frames read before the release and the same ten after it.
    EXPECT_EQ(this->source.ReadsIn(0, 10), 20);
}

TEST(ParameterCache, TheSlotListMustHoldTheCachedWindow) {
    CountingSource source(1000, kDimension);
    ParameterCache<double> cache(&source, kDimension);
    ExclusiveParameterCache<double> exclusive(&source, kDimension);
    cache.CacheRange(100, 100);
    exclusive.CacheRange(100, 100);
    try {
        // The cached window runs from 100 to 200. A slot list adjusted to these arguments would
        // not hold all of it, so the call throws instead of dropping frames.
        cache.AdjustParameterList(50, 120);
        FAIL() << "expected an error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "ParameterCache::AdjustParameterList() Cache exists in range.");
    }
    try {
        exclusive.AdjustParameterList(50, 120);
        FAIL() << "expected an error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "ExclusiveParameterCache::AdjustParameterList() Cache exists in range.");
    }
}

TEST(ParameterCache, GivesItsVectorsToTheOwningThreadOnly) {
    CountingSource source(1000, kDimension);
    ParameterCache<double> cache(&source, kDimension);
    ExclusiveParameterCache<double> exclusive(&source, kDimension);
    cache.CacheRange(10, 5);
    // Inside the window 10 to 15 the cache lends out its own vector; frames before or after it
    // give a null pointer that callers have to check.
    ASSERT_NE(cache.GetCachedParameterVector(12), nullptr);
    EXPECT_EQ(cache.GetCachedParameterVector(12)[1], CountingSource::ValueOf(12, 1));
    EXPECT_EQ(cache.GetCachedParameterVector(9), nullptr);
    EXPECT_EQ(cache.GetCachedParameterVector(500), nullptr);
    try {
        // Nothing has been cached in this one, so the refusal does not depend on the frame being
        // present. The message is compared as it stands, spelling included.
        exclusive.GetCachedParameterVector(0);
        FAIL() << "expected an error";
    } catch (const SynthesizerException& error) {
        EXPECT_STREQ(
            error.what(),
            "ExclusiveParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
    }
}
