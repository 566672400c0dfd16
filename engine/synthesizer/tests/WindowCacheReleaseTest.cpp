/*
 * Checks that a window cache drops its frames on release and after a failed read. The source adds
 * a change count to its values, so a frame kept from before a release differs from what the source
 * gives now. The first test mixes window moves, refills, reads and releases at random; the second
 * makes a chosen read fail while a window is being extended, looks for frames left outside the
 * window and then releases. Each release is followed by a change of the source before anything is
 * read again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/WindowParameterCache.h"

using namespace nwsinger2;

namespace {
namespace window_release {

// A window cache moved, refilled, read and released at random must leave no
// frame behind a release and give, read after read, what its source gives
// now: the source's values change with every release.

constexpr uint64_t kDimension = 3;
constexpr uint64_t kFrames = 700;

class ChangingSource : public IRandomAccessParameter<double> {
public:
    // For one frame and column, two change counts give different values, which is what exposes an
    // old frame. The values are small multiples of 0.125, which a double holds exactly, so they
    // can be compared with ==.
    double ValueOf(uint64_t frame, uint64_t column) const {
        return static_cast<double>(frame) * 4.0 + static_cast<double>(column) + 0.125 * static_cast<double>(change_);
    }
    void Change() { ++change_; }

    const ILabel* GetLabel() override { return nullptr; }
    bool Open() override { return true; }
    void Close() override {}
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        // The position is tested first because the unsigned subtraction would wrap round for a
        // position past the end.
        const uint64_t n = position_ < kFrames ? std::min(count, kFrames - position_) : 0;
        for (uint64_t i = 0; i < n; ++i)
            for (uint64_t c = 0; c < kDimension; ++c) out.GetVector(i)[c] = ValueOf(position_ + i, c);
        position_ += n;
        return n;
    }

private:
    uint64_t position_ = 0;
    uint64_t change_ = 0;
};

// The random test casts 0, 1 and 2 to the first three steps, so their order matters and kRelease
// has to stay outside that range.
enum class Step { kCache, kRefill, kGet, kRelease };

}  // namespace window_release
}  // namespace

TEST(WindowCacheRelease, AReleaseLeavesNoFrameAndLaterReadsGiveTheSourcesFrames) {
    using namespace window_release;
    struct Case {
        const char* what;
        uint64_t longestRequest;
        // The draw has releaseOneIn + 2 outcomes and only 0 releases: a value of 3 gives one
        // release in five steps on average.
        uint64_t releaseOneIn;
    };
    const Case cases[] = {
        {"short windows, released often", 12, 3},
        {"long windows, released now and then", 300, 6},
        {"windows past the source's end", 900, 4},
    };
    constexpr int kStepsInARow = 300;
    uint32_t seed = 53;
    for (const Case& c : cases) {
        // Each case has its own fixed seed, so a failing step number can be reached again by
        // running the test once more.
        std::mt19937 random(++seed);
        const auto below = [&random](uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(random); };
        ChangingSource source;
        ParameterCache<double> cache(&source, kDimension);
        for (int n = 0; n < kStepsInARow; ++n) {
            // Starts reach up to 49 frames past the end of the source, so windows that can hold
            // nothing occur as well.
            const uint64_t start = below(kFrames + 50);
            const uint64_t count = 1 + below(c.longestRequest);
            const uint64_t kind = below(c.releaseOneIn + 2);
            // Drawn values 1 and 4 refill, 2 only reads and 3 moves the window.
            const Step step = kind == 0 ? Step::kRelease : static_cast<Step>(kind % 3);
            if (step == Step::kRelease) {
                cache.ReleaseCache();
                source.Change();
                const auto range = cache.GetRange();
                EXPECT_EQ(range.first, range.second) << c.what << ", step " << n;
                uint64_t held = 0;
                // The latest start is 749 and the longest request 900, so scanning 1700 frames
                // covers all that the steps can have asked for.
                for (uint64_t frame = 0; frame < kFrames + 1000; ++frame)
                    held += cache.GetCachedParameterVector(frame) != nullptr ? 1 : 0;
                EXPECT_EQ(0u, held) << c.what << ", step " << n;
                continue;
            }
            if (step == Step::kCache) cache.CacheRange(start, count);
            // Refill takes an end frame where CacheRange takes a count.
            if (step == Step::kRefill) cache.Refill(start, start + count);
            GeneratedParameters<double> block(count, kDimension);
            const uint64_t read = cache.Get(start, count, block, true);
            // A generating read is cut short only by the end of the source: from frame 690, a
            // request for 30 gives 10.
            const uint64_t expected = start < kFrames ? std::min(count, kFrames - start) : 0;
            ASSERT_EQ(expected, read) << c.what << ", step " << n;
            uint64_t wrong = 0;
            for (uint64_t i = 0; i < read; ++i)
                for (uint64_t col = 0; col < kDimension; ++col)
                    wrong += block.GetVector(i)[col] != source.ValueOf(start + i, col) ? 1 : 0;
            EXPECT_EQ(0u, wrong) << c.what << ", step " << n << ": frames " << start << " to " << start + count;
        }
    }
}

namespace {
namespace window_release {

// The source above, failing the read that follows a given number of reads.
class FailingSource : public ChangingSource {
public:
    // FailAfter(1) lets one read through and makes the second throw; FailAfter(0) fails the very
    // next one. The failure switches itself off, so the source can be read normally afterwards.
    void FailAfter(int reads) { readsLeft_ = reads; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        if (readsLeft_ == 0) {
            readsLeft_ = -1;
            throw SynthesizerException("FailingSource::Read() Failing as told.");
        }
        if (readsLeft_ > 0) --readsLeft_;
        return ChangingSource::Read(count, out);
    }

private:
    int readsLeft_ = -1;
};

}  // namespace window_release
}  // namespace

TEST(WindowCacheRelease, AFailedReadAroundTheWindowLeavesNoFrameOutsideIt) {
    using namespace window_release;
    struct Case {
        const char* what;
        uint64_t windowStart;
        uint64_t windowCount;
        uint64_t requestStart;
        uint64_t requestCount;
        // Extending the window 10 to 20 to the request 5 to 25 takes one read before it and one
        // after it. A value of 1 lets the first pass and fails the second; 0 fails the first.
        int readsBeforeTheFailure;
    };
    const Case cases[] = {
        {"frames after the window fail once those before it are read", 10, 10, 5, 20, 1},
        {"frames before the window fail", 10, 10, 5, 20, 0},
        {"frames after the window fail, none before it", 10, 10, 12, 20, 0},
        {"a long head read, then the tail fails", 300, 40, 20, 400, 1},
    };
    for (const Case& c : cases) {
        FailingSource source;
        ParameterCache<double> cache(&source, kDimension);
        ASSERT_EQ(c.windowCount, cache.CacheRange(c.windowStart, c.windowCount)) << c.what;
        source.FailAfter(c.readsBeforeTheFailure);
        // The cache must pass the source's exception on, yet remain usable for the checks below.
        EXPECT_THROW(cache.CacheRange(c.requestStart, c.requestCount), SynthesizerException) << c.what;
        const auto range = cache.GetRange();
        uint64_t outside = 0;
        for (uint64_t frame = 0; frame < kFrames + 1000; ++frame) {
            // The end of the range is exclusive. Where the window stands after the failure is left
            // open; only frames beyond it count as wrong.
            const bool inside = range.first <= frame && frame < range.second;
            outside += !inside && cache.GetCachedParameterVector(frame) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(0u, outside) << c.what;

        // Frames handed out before the release must not come back from it.
        cache.ReleaseCache();
        source.Change();
        // Starting at the earlier of the two and taking both counts together covers the old window
        // and the failed request: for the first case, frames 5 to 34.
        const uint64_t start = std::min(c.windowStart, c.requestStart);
        const uint64_t count = c.requestCount + c.windowCount;
        ASSERT_EQ(count, cache.CacheRange(start, count)) << c.what;
        GeneratedParameters<double> block(count, kDimension);
        // Without generating, the block can come only from the cache, so this compares the frames
        // it really holds.
        ASSERT_EQ(count, cache.Get(start, count, block, false)) << c.what;
        uint64_t wrong = 0;
        for (uint64_t i = 0; i < count; ++i)
            for (uint64_t col = 0; col < kDimension; ++col)
                wrong += block.GetVector(i)[col] != source.ValueOf(start + i, col) ? 1 : 0;
        EXPECT_EQ(0u, wrong) << c.what;
    }
}
