/*
 * Checks the full and the partial cache, which can fill themselves on a task manager's workers,
 * and the readers that share such a cache. A generating read computes missing frames within the
 * call; any other read returns what is held and queues a task for the rest. Most fixtures start
 * with no workers, so a test can look at the queue before it lets tasks run. Tests that start
 * workers stop generation before they count reads, since a running task would change the counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/TaskManager.h"
#include "engine/core/tests/threads/TaskPolling.h"
#include "engine/synthesizer/ClassFunctionTaskWithoutArgument.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/ExclusivePartialParameterCache.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;
using nwsinger2::testing::CountingSource;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::Eventually;
using nwsinger2::testing::HoldsSourceFrames;

namespace {

constexpr uint64_t kDimension = 3;
// The full cache takes this as the most frames a missed read may have a worker compute.
constexpr uint64_t kOneSecond = 200;

// A task manager whose workers are not started yet: queued tasks wait until
// StartWorkers, so a test can look at what was queued.
class HeldWorkers : public ::testing::Test {
protected:
    // The source and the manager live in this base class and the caches in derived fixtures, so a
    // cache is always destroyed before what it points to.
    CountingSource source{500, kDimension};
    TaskManager manager;
    GeneratedParameters<double> block{1000, kDimension};

    void SetUp() override { ASSERT_TRUE(manager.Initialize(0)); }
    // The identifier the next task gets tells how many were queued before.
    uint64_t TasksQueuedSoFar() {
        // A task that does nothing, queued only to learn the next identifier.
        struct Probe : TaskManager::ITask {
            uint64_t id = 0;
            void SetId(uint64_t value) override { id = value; }
            uint64_t GetId() override { return id; }
            void Run() override {}
        };
        const uint64_t id = manager.AddTask(new Probe);
        manager.RemoveTask(id);
        // Identifiers start at 1, so a probe that gets 2 means one task was queued before it. The
        // probe uses up an identifier itself, and withdrawn tasks count as well, so each test
        // calls this once at most.
        return id - 1;
    }
    // Initializing the manager a second time, now with two workers, sets the tasks queued so far
    // going.
    void StartWorkers() { ASSERT_TRUE(manager.Initialize(2)); }
};

class FullCache : public HeldWorkers {
protected:
    ExclusiveFullParameterCache<double> cache{&source, kDimension, &manager, kOneSecond};
};

// A span between the smallest and the largest pass of a worker, so that the
// first pass covers exactly the span.
constexpr uint64_t kShortSpan = 60;

// Tells how many frames were read while a worker is still reading.
class WatchedSource : public CountingSource {
public:
    using CountingSource::CountingSource;
    // The count grows only after the frames have been read, so a test that sees it reach a number
    // knows those reads are done.
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        const uint64_t read = CountingSource::Read(count, out);
        framesRead += read;
        return read;
    }
    // Atomic because a worker adds to it while the test thread polls it.
    std::atomic<uint64_t> framesRead{0};
};

class ShortSpanFullCache : public HeldWorkers {
protected:
    // This cache reads from the watched source, so read counts must be taken from it and not from
    // the inherited one.
    WatchedSource watched{500, kDimension};
    ExclusiveFullParameterCache<double> cache{&watched, kDimension, &manager, kShortSpan};
};

class PartialCache : public HeldWorkers {
protected:
    ExclusivePartialParameterCache<double> cache{&source, kDimension, &manager};
};

}  // namespace

TEST_F(FullCache, GeneratingGetStopsWhereTheSourceEnds) {
    // No worker runs here, so the frames come from the calling thread. Frames 450 to 499 exist,
    // which makes 50 of the 100 asked for.
    EXPECT_EQ(cache.Get(450, 100, block, true), 50u);
    EXPECT_TRUE(HoldsSourceFrames(block, 450, 50));
    cache.StopGeneration();
    // Counting before the next read lets the last check show that serving cached frames adds no
    // reads.
    const int reads = source.ReadsIn(0, 500);
    EXPECT_EQ(cache.Get(450, 50, block, false), 50u) << "frames 450 to 499 are cached";
    EXPECT_EQ(source.ReadsIn(0, 500), reads);
}

TEST_F(FullCache, ChunksWhollyBehindTheKeptMarginGoAndComeBackTheSame) {
    constexpr uint64_t kChunk = ExclusiveFullParameterCache<double>::kChunkFrames;
    ASSERT_EQ(cache.Get(0, 300, block, true), 300u);
    // Frames are held in whole chunks of 256, so 300 frames take two chunks and count as 512.
    EXPECT_EQ(cache.CountHeldFrames(), 2 * kChunk) << "as built every frame stays";
    cache.SetKeepBehind(10);
    // Frames 0 to 255 lie wholly behind 390 - 10; the chunk of frame 256 stays.
    ASSERT_EQ(cache.Get(390, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 390, 100));
    // Frames 390 to 489 lie in the second chunk as well, so no new chunk was needed and only the
    // first one went.
    EXPECT_EQ(cache.CountHeldFrames(), kChunk);
    EXPECT_EQ(cache.Get(0, 50, block, false), 0u) << "what went is not served without computing it";
    // The missed read above asked for work in the background; stopping drops that request.
    cache.StopGeneration();
    EXPECT_EQ(cache.Get(kChunk, 40, block, false), 40u) << "what stayed is served";
    EXPECT_EQ(source.ReadsIn(kChunk, kChunk + 40), 40);

    // A run across the chunk border, computed again where it went.
    ASSERT_EQ(cache.Get(kChunk - 50, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, kChunk - 50, 100));
    // Frames 206 to 255 were read once at the start and again now, which makes 100 reads for 50
    // frames.
    EXPECT_EQ(source.ReadsIn(kChunk - 50, kChunk), 100) << "read once more";
    EXPECT_EQ(source.ReadsIn(kChunk, kChunk + 50), 50) << "not read again";
}

TEST(FullCacheSlots, TheChunkSlotsFollowTheKeptChunksAndFramesAskedAgainComeBackTheSame) {
    constexpr uint64_t kChunk = ExclusiveFullParameterCache<double>::kChunkFrames;
    // With 256 frames to a chunk, this source has 102400 frames.
    constexpr uint64_t kFrames = 400 * kChunk;
    CountingSource source(kFrames, kDimension);
    TaskManager manager;
    ExclusiveFullParameterCache<double> cache(&source, kDimension, &manager, kOneSecond);
    cache.SetKeepBehind(10);
    GeneratedParameters<double> block(100, kDimension);
    for (uint64_t start = 0; start < kFrames; start += 100) ASSERT_EQ(cache.Get(start, 100, block, true), 100u);
    // The limit is 100 slots for 400 chunks, so the slot list must give up its front as reading
    // moves on.
    EXPECT_LT(cache.CountChunkSlots(), kFrames / kChunk / 4) << "no slot for every chunk of the song";
    EXPECT_EQ(cache.Get(kFrames - 100, 100, block, false), 100u);

    // Going back to the start asks for frames that lie before the first slot still kept.
    ASSERT_EQ(cache.Get(0, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 0, 100));
    EXPECT_EQ(source.ReadsIn(0, 100), 200) << "computed again";
    ASSERT_EQ(cache.Get(kFrames / 2, 100, block, true), 100u) << "a jump ahead of the base";
    EXPECT_TRUE(HoldsSourceFrames(block, kFrames / 2, 100));
    // The jump to the middle left frame 0 more than ten frames behind, so its chunk went once
    // more.
    EXPECT_EQ(cache.Get(0, 100, block, false), 0u) << "given back once far behind";
}

TEST_F(FullCache, CachedFramesAreNotReadAgain) {
    cache.CacheRange(0, 100);
    // Frames 50 to 99 come from the cache and 100 to 149 are read, so 150 frames have been read
    // once each.
    ASSERT_EQ(cache.Get(50, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 50, 100));
    EXPECT_EQ(source.ReadsIn(0, 150), 150);
    // Frames 20 to 119 are all held: the full count comes back and the source is not touched.
    EXPECT_EQ(cache.CacheRange(20, 100), 100u);
    EXPECT_EQ(source.ReadsIn(0, 150), 150);
}

TEST_F(FullCache, AMissedReadQueuesOneTaskForAtMostOneSecond) {
    EXPECT_EQ(cache.Get(0, 400, block, false), 0u);
    // The second miss finds a task already waiting for these frames and must not add another.
    EXPECT_EQ(cache.Get(0, 400, block, false), 0u);
    EXPECT_EQ(TasksQueuedSoFar(), 1u);
    StartWorkers();
    // Each poll is a read of its own that asks for no more than the first second, so polling does
    // not widen the target.
    ASSERT_TRUE(Eventually([&] { return cache.Get(0, kOneSecond, block, false) == kOneSecond; }));
    cache.StopGeneration();
    EXPECT_EQ(source.ReadsIn(0, kOneSecond), static_cast<int>(kOneSecond));
    // The missed read asked for 400 frames, but the task may compute only the first 200.
    EXPECT_EQ(source.ReadsIn(kOneSecond, 500), 0) << "the task stays within its target";
    EXPECT_TRUE(HoldsSourceFrames(block, 0, kOneSecond));
}

TEST_F(ShortSpanFullCache, AMissedReadSendsTheWorkerNoFurtherThanTheSpan) {
    EXPECT_EQ(cache.Get(0, 400, block, false), 0u);
    StartWorkers();
    // Waiting on the source's counter avoids reading from the cache, as a miss there could ask for
    // more work and blur what the first one caused.
    ASSERT_TRUE(Eventually([&] { return watched.framesRead.load() >= kShortSpan; }));
    cache.StopGeneration();
    // Once the manager is finalized no worker can still be reading, so the counts below are final.
    manager.Finalize();
    EXPECT_EQ(watched.ReadsIn(0, kShortSpan), static_cast<int>(kShortSpan));
    EXPECT_EQ(watched.ReadsIn(kShortSpan, 500), 0) << "the task stays within one span of the missed read";
    EXPECT_EQ(cache.Get(0, kShortSpan, block, false), kShortSpan);
}

TEST_F(FullCache, StopWithdrawsAQueuedTask) {
    cache.Get(0, 100, block, false);
    cache.StopGeneration();
    // The withdrawn task still used up an identifier, so this shows that one had been queued at
    // all. That it never ran is shown by the read count at the end.
    EXPECT_EQ(TasksQueuedSoFar(), 1u);
    StartWorkers();
    manager.Finalize();
    EXPECT_EQ(source.ReadsIn(0, 500), 0);
}

TEST_F(FullCache, ReleasedFramesAreComputedAgain) {
    cache.Get(0, 10, block, true);
    cache.ReleaseCache();
    EXPECT_EQ(cache.Get(0, 10, block, false), 0u);
    EXPECT_EQ(cache.Get(0, 10, block, true), 10u);
    // Ten reads before the release and ten after it; the plain read in between only missed.
    EXPECT_EQ(source.ReadsIn(0, 10), 20);
}

TEST_F(FullCache, AReleaseKeepsTheFramesOutsideTheDroppedSpanUntilToldOtherwise) {
    constexpr uint64_t kChunk = ExclusiveFullParameterCache<double>::kChunkFrames;
    constexpr uint64_t kNone = ExclusiveFullParameterCache<double>::Unlimited;
    // Kept before: within a chunk, at a chunk's end, beyond what is held, and
    // none; then kept after as well, within a chunk, from a chunk's start, in
    // the chunk of the frames kept before, and all but the span.
    const struct {
        // Frames below before and frames at or after from survive a release, and what lies between
        // is dropped. With from set to kNone nothing is kept after the gap.
        uint64_t before;
        uint64_t from;
    } cases[] = {
        {kChunk + 44, kNone},     {kChunk, kNone},   {450, kNone}, {0, kNone}, {0, 300}, {0, kChunk}, {10, 20},
        {kChunk + 1, kChunk + 2}, {100, kChunk * 3}, {0, 0},
    };
    for (const auto& c : cases) {
        // At this point the rule is to keep nothing, as at the start or as reset at the end of the
        // previous case, so each case begins with an empty cache.
        cache.ReleaseCache();
        ASSERT_EQ(cache.Get(0, 400, block, true), 400u);
        cache.KeepOnRelease(c.before, c.from);
        cache.ReleaseCache();
        // Both limits are cut to the 400 frames cached. For 10 and 20, the gap is frames 10 to 19.
        // For 450 and kNone both limits become 400, so there is no gap.
        const uint64_t held = std::min<uint64_t>(c.before, 400);
        const uint64_t heldFrom = std::min<uint64_t>(std::max(c.before, c.from), 400);
        // A plain read ends at the gap. With both values 0 there is no gap and all 400 frames come
        // back.
        EXPECT_EQ(cache.Get(0, 400, block, false), heldFrom == 0 ? 400 : held) << c.before << " " << c.from;
        if (heldFrom < 400) {
            EXPECT_EQ(cache.Get(heldFrom, 400 - heldFrom, block, false), 400 - heldFrom) << c.before << " " << c.from;
            EXPECT_TRUE(HoldsSourceFrames(block, heldFrom, 400 - heldFrom));
        }
        const int before = source.ReadsIn(0, 500);
        ASSERT_EQ(cache.Get(0, 400, block, true), 400u);
        EXPECT_TRUE(HoldsSourceFrames(block, 0, 400));
        // Only the gap may be read again: 1 frame for 257 and 258, and 300 for 100 and 768, since
        // that tail starts beyond the cached frames.
        EXPECT_EQ(source.ReadsIn(0, 500) - before, static_cast<int>(heldFrom - held)) << c.before << " " << c.from;
        cache.KeepOnRelease(0, kNone);
    }
    cache.ReleaseCache();
    EXPECT_EQ(cache.Get(0, 10, block, false), 0u) << "(0, none) keeps nothing";
    // An empty cache must give up its slots too, not only the frames in them.
    EXPECT_EQ(cache.CountChunkSlots(), 0u);
}

TEST_F(FullCache, ATaskErrorReachesTheReader) {
    // Requests that reach frame 100 or beyond make the source throw, here inside a worker.
    source.FailFrom(100);
    StartWorkers();
    // The worker may fail before or after the first read returns, so that read
    // may already report the error.
    const auto readReportsTheError = [&] {
        // A read that just finds nothing returns normally and counts as not reported; only an
        // exception with the source's own message ends the wait.
        try {
            cache.Get(100, 50, block, false);
        } catch (const std::runtime_error& error) {
            return std::string(error.what()) == "CountingSource: failure on request";
        }
        return false;
    };
    const bool reported = readReportsTheError() || Eventually(readReportsTheError);
    EXPECT_TRUE(reported);
    // Generation stops before the failure is lifted, so no worker is reading while the source
    // changes its behaviour.
    cache.StopGeneration();
    source.FailFrom(CountingSource::kNoFailure);
    // The error was handed to one reader and is gone, so this read computes its frames and does
    // not throw again.
    EXPECT_EQ(cache.Get(100, 50, block, true), 50u) << "the error is reported once";
}

TEST_F(FullCache, VectorsAreNotLentOut) {
    EXPECT_EQ(ErrorOf([&] { cache.GetCachedParameterVector(0); }),
              "ExclusiveFullParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
}

TEST_F(PartialCache, GeneratingGetFillsWhatIsMissing) {
    ASSERT_EQ(cache.Get(100, 50, block, true), 50u);
    // Frames 100 to 149 are held already, so only 80 to 99 and 150 to 179 are read: 50 + 50 over
    // both calls.
    ASSERT_EQ(cache.Get(80, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 80, 100));
    EXPECT_EQ(source.ReadsIn(80, 180), 100) << "each frame once";
    EXPECT_EQ(cache.Get(480, 100, block, true), 20u);
    EXPECT_EQ(TasksQueuedSoFar(), 0u) << "generating reads queue nothing";
}

TEST_F(PartialCache, AMissedReadQueuesOneTaskUpToItsEnd) {
    EXPECT_EQ(cache.Get(0, 300, block, false), 0u);
    EXPECT_EQ(cache.Get(0, 300, block, false), 0u);
    // As in the full cache, the repeated miss is covered by the task already queued.
    EXPECT_EQ(TasksQueuedSoFar(), 1u);
    StartWorkers();
    // This cache has no limit of one second: the task fills all 300 frames of the missed read.
    ASSERT_TRUE(Eventually([&] { return cache.Get(0, 300, block, false) == 300; }));
    cache.StopGeneration();
    EXPECT_TRUE(HoldsSourceFrames(block, 0, 300));
    // Nothing past frame 299 was computed, and no frame was computed twice.
    EXPECT_EQ(source.ReadsIn(0, 500), 300);
}

TEST_F(PartialCache, KeepsOnlyTheMarginsAroundTheLastRequest) {
    // After the request for frames 100 to 109, ten frames on either side may stay. Frames 0 to 49
    // end well before 90 and are dropped.
    cache.SetKeepMargins(10, 10);
    cache.Get(0, 50, block, true);
    cache.Get(100, 10, block, true);
    EXPECT_EQ(cache.Get(0, 50, block, false), 0u) << "given back: more than ten frames behind";
    EXPECT_EQ(cache.Get(100, 10, block, false), 10u);
}

TEST(PartialCacheSlots, TheSlotsFollowTheKeptFramesAndFramesAskedAgainComeBackTheSame) {
    constexpr uint64_t kFrames = 6000;
    CountingSource source(kFrames, kDimension);
    TaskManager manager;
    ExclusivePartialParameterCache<double> cache(&source, kDimension, &manager);
    // Only the margin behind is limited, so frames ahead of a request stay however far away they
    // are.
    cache.SetKeepMargins(10, ExclusivePartialParameterCache<double>::Unlimited);
    GeneratedParameters<double> block(100, kDimension);
    for (uint64_t start = 0; start < kFrames; start += 100) ASSERT_EQ(cache.Get(start, 100, block, true), 100u);
    // Reading through the song leaves all but the latest frames behind the margin, so fewer than
    // 3000 slots may remain for 6000 frames.
    EXPECT_LT(cache.CountSlots(), kFrames / 2) << "no slot for every frame of the song";
    EXPECT_EQ(cache.Get(kFrames - 100, 100, block, false), 100u);

    // The request lies before the first slot still kept, so room has to be made in front of the
    // frames held at the end of the song.
    ASSERT_EQ(cache.Get(0, 100, block, true), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 0, 100));
    EXPECT_EQ(source.ReadsIn(0, 100), 200) << "computed again";
    ASSERT_EQ(cache.Get(kFrames - 100, 100, block, false), 100u) << "what lies ahead stays";
    EXPECT_TRUE(HoldsSourceFrames(block, kFrames - 100, 100));
}

// A release leaves no frame and no slot, wherever the reads before it left
// the kept frames and the scratch run; frames asked again are read again.
TEST(PartialCacheRelease, LeavesNothingHeldAndFramesAskedAgainAreReadAgain) {
    struct Case {
        const char* what;
        uint64_t behind;
        uint64_t ahead;
        // Also the size of the block, so no random read can overrun it.
        uint64_t longestRead;
    };
    const Case cases[] = {
        {"every frame kept", ExclusivePartialParameterCache<double>::Unlimited,
         ExclusivePartialParameterCache<double>::Unlimited, 120},
        {"narrow margins", 10, 10, 40},
        {"nothing kept behind", 0, 50, 200},
    };
    constexpr uint64_t kFrames = 3000;
    constexpr int kReadsInARow = 60;
    uint32_t seed = 17;
    for (const Case& c : cases) {
        std::mt19937 random(++seed);
        const auto below = [&random](uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(random); };
        CountingSource source(kFrames, kDimension);
        TaskManager manager;
        ExclusivePartialParameterCache<double> cache(&source, kDimension, &manager);
        cache.SetKeepMargins(c.behind, c.ahead);
        GeneratedParameters<double> block(c.longestRead, kDimension);
        for (int n = 0; n < kReadsInARow; ++n) {
            const uint64_t start = below(kFrames);
            // The count is limited to what is left of the source: from frame 2990 at most 10. A
            // full read is therefore expected every time.
            const uint64_t count = 1 + below(std::min(c.longestRead, kFrames - start));
            ASSERT_EQ(cache.Get(start, count, block, true), count) << c.what;
            EXPECT_TRUE(HoldsSourceFrames(block, start, count)) << c.what << ", read " << n;
            // About one read in four is followed by a release, so frames from several reads can
            // pile up before it.
            if (below(4) != 0) continue;
            cache.ReleaseCache();
            EXPECT_EQ(0u, cache.CountSlots()) << c.what << ", read " << n;
            EXPECT_EQ(0u, cache.Get(start, count, block, false)) << c.what << ", read " << n;
            // The plain read above missed and asked for a task; stopping drops that before the
            // read counts are compared.
            cache.StopGeneration();
            // Earlier random reads may have touched the same frames, so the check compares the
            // growth of the count, not its total.
            const int readsBefore = source.ReadsIn(start, start + count);
            ASSERT_EQ(cache.Get(start, count, block, true), count) << c.what;
            EXPECT_TRUE(HoldsSourceFrames(block, start, count)) << c.what << ", read " << n;
            EXPECT_EQ(readsBefore + static_cast<int>(count), source.ReadsIn(start, start + count))
                << c.what << ", read " << n;
        }
    }
}

TEST_F(PartialCache, VectorsAreNotLentOut) {
    EXPECT_EQ(
        ErrorOf([&] { cache.GetCachedParameterVector(0); }),
        "ExclusivePartialParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
}

TEST(ParameterCacheReader, ReadersShareOneCacheWithTheirOwnPositions) {
    CountingSource source(500, kDimension);
    TaskManager manager;
    ExclusiveFullParameterCache<double> cache(&source, kDimension, &manager, kOneSecond);
    LabelHolder labels;
    ParameterCacheReader<double> first(&cache, &labels, &source);
    // Only the first reader is given the source; the second one knows just the cache and the
    // labels.
    ParameterCacheReader<double> second(&cache, &labels);
    GeneratedParameters<double> block(100, kDimension);
    ASSERT_TRUE(first.Open());
    EXPECT_EQ(first.Read(100, block), 100u);
    // The second reader starts at its own position 0, although the first already stands at 100.
    EXPECT_EQ(second.Read(50, block), 50u);
    EXPECT_TRUE(HoldsSourceFrames(block, 0, 50));
    second.Seek(450, FROM_BEGIN);
    // From 450 only 50 frames are left in the source, and the first reader's position must not
    // move with this one.
    EXPECT_EQ(second.Read(100, block), 50u);
    EXPECT_EQ(first.GetPosition(), 100u);
    // Both readers took frames 0 to 49, yet the source was read once for them.
    EXPECT_EQ(source.ReadsIn(0, 100), 100);
    // Closing this reader empties the cache for everyone who shares it, so a reader still in use
    // would have its frames computed again.
    first.Close();
    EXPECT_EQ(first.GetPosition(), 0u);
    EXPECT_EQ(cache.Get(0, 10, block, false), 0u) << "closing released the cache";
}

TEST(ClassFunctionTaskWithoutArgument, NeedsAFunction) {
    struct Owner {
        void Work() {}
    } owner;
    using Task = TaskManager::ClassFunctionTaskWithoutArgument<Owner>;
    // The constructor itself refuses the null function, so such a task can never reach a queue.
    EXPECT_EQ(ErrorOf([&] { Task(&owner, nullptr); }), "TaskManager::AddTask() Function pointer is nullptr.");
    Task task(&owner, &Owner::Work);
    task.SetId(7);
    EXPECT_EQ(task.GetId(), 7u);
}
