/*
 * Checks how a parameter prefetcher shares the reading of one frame source between the calling
 * thread and a task manager's worker. A test seeks and reads through the prefetcher, then asks the
 * counting source which thread read a frame and how often, and compares the block with the
 * source's own frames. Blocking reads must deliver at once, while non-blocking ones are polled
 * until the worker has caught up. Generation is stopped before the counts are inspected, so that
 * no worker is still adding to them. Where the order of two threads matters, a gated source holds
 * a read until the test lets it go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/StopSignal.h"
#include "engine/core/TaskManager.h"
#include "engine/core/tests/threads/TaskPolling.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/WindowParameterCache.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;
using nwsinger2::testing::CountingSource;
using nwsinger2::testing::Eventually;
using nwsinger2::testing::HoldsSourceFrames;

namespace {

constexpr uint64_t kPrefetchDimension = 2;
constexpr uint64_t kHorizon = 300;

// The prefetcher is declared after the source and the manager it points to, so it is destroyed
// before them. One worker is enough here and keeps the reads made off the test's thread in a
// single sequence.
class Prefetcher : public ::testing::Test {
protected:
    CountingSource source{1000, kPrefetchDimension};
    TaskManager manager;
    ParameterPrefetcher<double> prefetcher{&source, kPrefetchDimension, &manager, kHorizon};
    GeneratedParameters<double> block{200, kPrefetchDimension};

    void SetUp() override {
        ASSERT_TRUE(manager.Initialize(1));
        ASSERT_TRUE(prefetcher.Open());
    }
    // Stops the worker while the source and the manager are still alive, also when an assertion
    // has ended a test early.
    void TearDown() override { prefetcher.StopGeneration(); }

    // The frames from `first` that a non-blocking read finds, once the worker
    // has had the chance to compute them.
    bool EventuallyReads(uint64_t first, uint64_t count) {
        // Each try seeks back to the first frame, because a try that got only part of the frames
        // has moved the position. The contents are compared only after a full count, as a shorter
        // read leaves the rest of the block unfilled.
        return Eventually([&] {
            prefetcher.Seek(static_cast<int32_t>(first), FROM_BEGIN);
            return prefetcher.Read(count, block) == count && HoldsSourceFrames(block, first, count);
        });
    }
};

}  // namespace

TEST_F(Prefetcher, BlockingReadsComputeWhatIsMissing) {
    ASSERT_EQ(prefetcher.Read(100, block), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 0, 100));
    // No seek in between: the second read must go on at frame 100, which leaves the position at
    // 200.
    ASSERT_EQ(prefetcher.Read(100, block), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 100, 100));
    EXPECT_EQ(prefetcher.GetPosition(), 200u);
}

TEST_F(Prefetcher, KeptFromBlockingReadsTheWorkerRunsOnlyAheadOfNonBlockingOnes) {
    prefetcher.SetAheadOfBlockingReads(false);
    // Reads 0 to 199, 200 to 399 and 400 to 599, so a worker running ahead would show up from
    // frame 600 on.
    for (uint64_t first = 0; first < 600; first += 200) {
        ASSERT_EQ(prefetcher.Read(200, block), 200u);
        EXPECT_TRUE(HoldsSourceFrames(block, first, 200));
    }
    prefetcher.StopGeneration();
    EXPECT_EQ(source.ReadsIn(600, 1000), 0) << "no worker read ahead of the blocking reader";
    // Finding no reads past 600 is not enough, since a worker could also have computed frames
    // inside the range; so the reader of each frame is checked too.
    for (uint64_t frame = 0; frame < 600; ++frame) {
        ASSERT_EQ(source.ReaderOf(frame), std::this_thread::get_id()) << frame;
    }
    prefetcher.SetBlockingRead(false);
    EXPECT_TRUE(EventuallyReads(600, 50)) << "a non-blocking reader still has the worker";
    EXPECT_NE(source.ReaderOf(600), std::this_thread::get_id());
}

TEST_F(Prefetcher, NonBlockingReadReturnsNothingFirstAndEverythingAfterItsTask) {
    prefetcher.SetBlockingRead(false);
    EXPECT_EQ(prefetcher.Read(50, block), 0u);
    // An empty read must leave the position alone, or the later frames would be taken for the
    // first ones.
    EXPECT_EQ(prefetcher.GetPosition(), 0u);
    EXPECT_TRUE(EventuallyReads(0, 50));
}

TEST_F(Prefetcher, WorkerStaysWithinTheHorizon) {
    prefetcher.SetBlockingRead(false);
    prefetcher.Read(10, block);
    ASSERT_TRUE(EventuallyReads(0, 10));
    // Moves the furthest read to frame 200, which sets the limit checked below: 200 + 300 = 500,
    // so frames 500 to 999 must stay unread.
    ASSERT_TRUE(Eventually([&] {
        prefetcher.Seek(0, FROM_BEGIN);
        return prefetcher.Read(200, block) == 200;
    }));
    prefetcher.StopGeneration();
    EXPECT_EQ(source.ReadsIn(200 + kHorizon, 1000), 0) << "nothing beyond the horizon of the furthest read";
}

TEST_F(Prefetcher, RewindReleasesTheCacheAndPrefetchesFromTheNewPosition) {
    prefetcher.Seek(500, FROM_BEGIN);
    ASSERT_EQ(prefetcher.Read(20, block), 20u);
    prefetcher.StopGeneration();
    // The count taken before the rewind is the baseline. If the frames were still cached at the
    // second visit to 500, that read would not touch the source and the count would stay the same.
    const int before = source.ReadsIn(500, 520);
    prefetcher.SetBlockingRead(false);
    prefetcher.Seek(100, FROM_BEGIN);
    EXPECT_TRUE(EventuallyReads(100, 50));
    prefetcher.StopGeneration();
    prefetcher.SetBlockingRead(true);
    prefetcher.Seek(500, FROM_BEGIN);
    ASSERT_EQ(prefetcher.Read(20, block), 20u);
    prefetcher.StopGeneration();
    EXPECT_GT(source.ReadsIn(500, 520), before) << "the frames after the rewind were released";
}

TEST_F(Prefetcher, ABlockingSeekWhereNothingIsCachedLeavesTheFirstFramesToTheReader) {
    prefetcher.Seek(500, FROM_BEGIN);
    ASSERT_EQ(prefetcher.Read(20, block), 20u);
    prefetcher.StopGeneration();
    EXPECT_TRUE(HoldsSourceFrames(block, 500, 20));
    for (uint64_t frame = 500; frame < 520; ++frame) {
        EXPECT_EQ(source.ReaderOf(frame), std::this_thread::get_id()) << frame;
        // Exactly one read per frame shows that the worker did not compute again what the reader
        // had already taken.
        EXPECT_EQ(source.ReadCounts()[frame], 1) << frame;
    }
}

// The source has 1000 frames, so 100 frames asked for at 950 give 50, and the next read gives
// none. The last read, 900 to 999, shows that knowing the end does not cut off frames before it.
TEST_F(Prefetcher, TheEndIsLearnedFromAShortRead) {
    prefetcher.Seek(950, FROM_BEGIN);
    EXPECT_EQ(prefetcher.Read(100, block), 50u);
    EXPECT_TRUE(HoldsSourceFrames(block, 950, 50));
    EXPECT_EQ(prefetcher.Read(100, block), 0u);
    prefetcher.Seek(900, FROM_BEGIN);
    EXPECT_EQ(prefetcher.Read(100, block), 100u);
}

namespace {

// Gives up its reads, as a worker's split excitation read does, once the pass
// they serve on this thread is stopped.
class SourceGivingUpOnStops : public CountingSource {
public:
    using CountingSource::CountingSource;

    // Returns 0 without calling the base class, so the source stays where it was. To the caller
    // this looks just like the read at the end of a song, which is the confusion the test below is
    // about.
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        if (StopSignal::Current().Requested()) return 0;
        return CountingSource::Read(count, out);
    }
};

}  // namespace

// Another prefetcher's stopped worker may read this one and find its source
// giving up: the song goes on there, and this worker prefetches it later.
TEST(ParameterPrefetcher, AReadCutShortByAStoppedPassIsNotTheEnd) {
    SourceGivingUpOnStops source(1000, kPrefetchDimension);
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(1));
    ParameterPrefetcher<double> prefetcher(&source, kPrefetchDimension, &manager, kHorizon);
    GeneratedParameters<double> block(50, kPrefetchDimension);
    ASSERT_TRUE(prefetcher.Open());
    // Nothing is cached there, so the read computes on this thread.
    prefetcher.Seek(600, FROM_BEGIN);
    {
        std::atomic<uint64_t> stops{0};
        // Raising the counter after the scope opens turns the pass on this thread into a stopped
        // one. The scope ends with the block, so the reads further down are no longer under the
        // stop.
        const StopSignal::Scope pass(&stops);
        stops.fetch_add(1);
        ASSERT_EQ(prefetcher.Read(50, block), 0u);
    }
    // Had the position moved, the frames from 600 on would be skipped by the reads that follow.
    EXPECT_EQ(prefetcher.GetPosition(), 600u);
    prefetcher.SetBlockingRead(false);
    // The worker's first passes after the seek are short, so the reader may take the
    // frames in several parts.
    uint64_t taken = 0;
    // Kept across tries, because the polled condition only tells how many frames came; one wrong
    // part must not be hidden by a correct one after it.
    bool sourceFrames = true;
    EXPECT_TRUE(Eventually([&] {
        // Sized to what is left: after 20 frames the next part asks for 30, compared with the
        // source from frame 620. There is no seek, as each read continues where the last one
        // ended.
        GeneratedParameters<double> part(50 - taken, kPrefetchDimension);
        const uint64_t read = prefetcher.Read(50 - taken, part);
        sourceFrames = sourceFrames && HoldsSourceFrames(part, 600 + taken, read);
        taken += read;
        return taken == 50;
    })) << "the worker prefetches past where the stopped read gave up";
    EXPECT_TRUE(sourceFrames);
    prefetcher.StopGeneration();
}

TEST_F(Prefetcher, RefusesBlocksOfAnotherDimension) {
    GeneratedParameters<double> wide(1, kPrefetchDimension + 1);
    try {
        prefetcher.Read(1, wide);
        FAIL() << "expected an error";
    } catch (const SynthesizerException& error) {
        EXPECT_STREQ(error.what(), "ParameterPrefetcher::Read() Vector length is wrong.");
    }
}

TEST_F(Prefetcher, ATaskErrorReachesTheReader) {
    prefetcher.SetBlockingRead(false);
    source.FailFrom(0);
    // The worker may fail before or after the first read returns, so that read
    // may already report the error.
    const auto readReportsTheError = [&] {
        // A read that returns without an error counts as not reported yet, and so does an error
        // with another text; the poll then tries again.
        try {
            prefetcher.Read(10, block);
        } catch (const std::runtime_error& error) {
            return std::string(error.what()) == "CountingSource: failure on request";
        }
        return false;
    };
    const bool reported = readReportsTheError() || Eventually(readReportsTheError);
    EXPECT_TRUE(reported);
    // The failure is lifted only after generation has stopped. The full blocking read that follows
    // shows that a reported error does not stick to the prefetcher.
    prefetcher.StopGeneration();
    source.FailFrom(CountingSource::kNoFailure);
    prefetcher.SetBlockingRead(true);
    EXPECT_EQ(prefetcher.Read(10, block), 10u);
}

TEST(ParameterPrefetcher, WorksWithoutRunningWorkers) {
    CountingSource source(100, kPrefetchDimension);
    // Initialize is not called on this manager, so the frames 5 to 14 have to be computed by the
    // reading thread itself.
    TaskManager stopped;
    ParameterPrefetcher<double> prefetcher(&source, kPrefetchDimension, &stopped, kHorizon);
    GeneratedParameters<double> block(10, kPrefetchDimension);
    ASSERT_TRUE(prefetcher.Open());
    prefetcher.Seek(5, FROM_BEGIN);
    EXPECT_EQ(prefetcher.Read(10, block), 10u);
    EXPECT_TRUE(HoldsSourceFrames(block, 5, 10));
    prefetcher.StopGeneration();
}

namespace {

// A source that holds the worker inside a read until released.
class GatedSource : public CountingSource {
public:
    using CountingSource::CountingSource;

    // Reads from before this frame pass the gate.
    void GateFrom(uint64_t frame) { gateFrom_ = frame; }

    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        // Only the position at the start of a read decides. With the default gate at frame 0 no
        // read passes, since an unsigned position is never below 0.
        if (GetPosition() < gateFrom_) return CountingSource::Read(count, out);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            inside_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, so the test's thread can call WaitUntilInside, IsInside
            // and Release meanwhile.
            changed_.wait(lock, [&] { return open_; });
        }
        // The read itself runs without the lock, and inside_ stays true until it is done, so
        // IsInside also covers the time after the release.
        const uint64_t read = CountingSource::Read(count, out);
        std::lock_guard<std::mutex> lock(mutex_);
        inside_ = false;
        return read;
    }
    void WaitUntilInside() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return inside_; });
    }
    // Nothing closes the gate again: reads after the release go through without waiting.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool IsInside() {
        std::lock_guard<std::mutex> lock(mutex_);
        return inside_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool open_ = false;
    uint64_t gateFrom_ = 0;
};

// Queued behind the held worker, it tells when a stop looks for its owner's
// task to withdraw: the task manager then asks every queued task for its
// identifier. The manager calls it under its lock, one call at a time.
class QueueSearchWitness : public TaskManager::ITask {
public:
    explicit QueueSearchWitness(std::promise<void>& searched) : searched_(searched) {}
    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override {
        // A promise can be set only once and a second set_value throws, while the manager may ask
        // for the identifier repeatedly.
        if (!told_) searched_.set_value();
        told_ = true;
        return id_;
    }
    void Run() override {}

private:
    std::promise<void>& searched_;
    bool told_ = false;
    uint64_t id_ = 0;
};

}  // namespace

TEST(ParameterPrefetcher, StopWaitsForTheRunningTask) {
    // Declared before the manager, so the promise outlives a witness that is still queued there,
    // which holds a reference to it.
    std::promise<void> searched;
    std::future<void> stopStarted = searched.get_future();
    GatedSource source(100, kPrefetchDimension);
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(1));
    ParameterPrefetcher<double> prefetcher(&source, kPrefetchDimension, &manager, kHorizon);
    ASSERT_TRUE(prefetcher.Open());
    prefetcher.SetBlockingRead(false);
    prefetcher.Seek(10, FROM_BEGIN);
    // The worker must be held in its read before the witness is queued, or it could take the
    // witness from the queue itself.
    source.WaitUntilInside();
    manager.AddTask(new QueueSearchWitness(searched));
    // Starts as true and is sampled right after StopGeneration returns: a stop that did not wait
    // would find the source still inside its read.
    std::atomic<bool> insideWhenStopped{true};
    std::thread stopper([&] {
        prefetcher.StopGeneration();
        insideWhenStopped = source.IsInside();
    });
    // The stop has withdrawn the pending task and holds the task mutex until
    // it waits, so the released task cannot end before the stop waits for it.
    stopStarted.wait();
    source.Release();
    stopper.join();
    EXPECT_FALSE(insideWhenStopped);
}

namespace {

// Queued while the only worker is held: it runs on a thread that waits for
// that worker's progress, and tells when it has.
class WaitingWitness : public TaskManager::ITask {
public:
    explicit WaitingWitness(std::promise<void>& ran) : ran_(ran) {}
    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override { ran_.set_value(); }
    // Lets a thread that is waiting for other work pick this task up. With the only worker held at
    // the gate, that is the one way it can run before the release.
    bool MayRunWhileWaiting() const override { return true; }

private:
    std::promise<void>& ran_;
    uint64_t id_ = 0;
};

}  // namespace

TEST(ParameterPrefetcher, ABlockingReadWaitsForTheWorkerComputingItsFramesAndLendsAHand) {
    GatedSource source(200, kPrefetchDimension);
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(1));
    ParameterPrefetcher<double> prefetcher(&source, kPrefetchDimension, &manager, kHorizon);
    ASSERT_TRUE(prefetcher.Open());
    // A non-blocking seek starts the worker.
    prefetcher.SetBlockingRead(false);
    prefetcher.Seek(10, FROM_BEGIN);
    source.WaitUntilInside();
    // Switched only once the worker is inside its read, so the reader meets frames that are
    // already being computed.
    prefetcher.SetBlockingRead(true);
    GeneratedParameters<double> block(50, kPrefetchDimension);
    uint64_t read = 0;
    std::thread::id readerId;
    std::thread reader([&] {
        readerId = std::this_thread::get_id();
        read = prefetcher.Read(50, block);
    });
    std::promise<void> witnessRan;
    manager.AddTask(new WaitingWitness(witnessRan));
    // Only a reader waiting for the held worker can run the witness.
    const bool waited = witnessRan.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    source.Release();
    reader.join();
    prefetcher.StopGeneration();
    EXPECT_TRUE(waited) << "the reader stopped the worker instead of waiting for it";
    ASSERT_EQ(read, 50u);
    EXPECT_TRUE(HoldsSourceFrames(block, 10, 50));
    // Frames 10 to 59 were read once each and not by the reader, so it got them from the worker's
    // pass. The reader's id may be used here because its thread has been joined.
    for (uint64_t frame = 10; frame < 60; ++frame) {
        EXPECT_EQ(source.ReadCounts()[frame], 1) << frame;
        EXPECT_NE(source.ReaderOf(frame), readerId) << "frame " << frame << " was computed by the reader";
    }
}

TEST(ExclusiveParameterCache, CachedFramesAreCopiedWhileAWorkerFillsMore) {
    GatedSource source(100, kPrefetchDimension);
    source.GateFrom(20);
    ExclusiveParameterCache<double> cache(&source, kPrefetchDimension);
    // Starts at frame 0, below the gate at 20, and so passes. The filler's wider range already has
    // these frames and first needs frame 20, where its read is held.
    ASSERT_EQ(cache.CacheRange(0, 20), 20u);
    std::thread filler([&] { cache.CacheRange(0, 40); });
    source.WaitUntilInside();
    // Runs on a thread of its own so that a copy blocked by the filler shows as a timeout. The
    // gate is opened before get(), which would otherwise wait forever in that case.
    auto copied = std::async(std::launch::async, [&] {
        GeneratedParameters<double> frames(20, kPrefetchDimension);
        return cache.Get(0, 20, frames, true) == 20 && HoldsSourceFrames(frames, 0, 20);
    });
    const bool returned = copied.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    source.Release();
    filler.join();
    EXPECT_TRUE(returned) << "the copy waited for the filling worker";
    EXPECT_TRUE(copied.get());
}
