/*
 * Runs a seeded random mix of reads, seeks, stops and releases from one test thread against caches
 * and prefetchers that share a pool of workers. Graph wires these nodes to four counting sources
 * whose frames hold values computable from the frame number, so a delivered block can be checked
 * without a stored copy. Reads that must wait for their frames have to return the full count up to
 * the end of the source. The others may return fewer, but what they return must still be right.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/TaskManager.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/ExclusivePartialParameterCache.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;
using nwsinger2::testing::CountingSource;
using nwsinger2::testing::HoldsSourceFrames;

namespace {

constexpr uint64_t kFrames = 20000;
// Below the 8 by which CountingSource::ValueOf steps per frame, so no two cells share a value:
// frame 3 ends with 27 in column 3 and frame 4 starts with 32. A misplaced frame or column
// therefore shows.
constexpr uint64_t kStressDimension = 4;
constexpr uint64_t kWorkers = 4;
constexpr uint64_t kMaxRead = 300;
// A fixed number of operations, so that a slow machine or a sanitizer runs
// the same mix as a fast one; the test asserts what was delivered, never how
// fast.
constexpr int kOperations = 2000;

// The graph under stress, shaped like the synthesizer's: a full cache read
// through a cache reader by a blocking prefetcher, a partial cache, a
// non-blocking prefetcher, and a full cache whose source can be made to fail.
struct Graph {
    explicit Graph(TaskManager& manager)
        : fullCache(&fullSource, kStressDimension, &manager, 200),
          fullReader(&fullCache, &labels),
          blocking(&fullReader, kStressDimension, &manager, 400),
          partialCache(&partialSource, kStressDimension, &manager),
          nonBlocking(&prefetchSource, kStressDimension, &manager, 400),
          failingCache(&failingSource, kStressDimension, &manager, 200) {
        // Read may now return fewer frames than asked, so the test checks its count only against
        // an upper bound.
        nonBlocking.SetBlockingRead(false);
    }

    bool Open() { return blocking.Open() && nonBlocking.Open(); }

    // As the synthesizer does before an edit: stop the last created first.
    void StopGeneration() {
        failingCache.StopGeneration();
        nonBlocking.StopGeneration();
        partialCache.StopGeneration();
        // The prefetcher stops before the cache it reads from: until then its worker can still ask
        // fullCache for frames.
        blocking.StopGeneration();
        fullCache.StopGeneration();
    }
    // Called only after StopGeneration, because fullCache is also read by the blocking
    // prefetcher's worker.
    void ReleaseCaches() {
        fullCache.ReleaseCache();
        blocking.ReleaseCache();
        partialCache.ReleaseCache();
        nonBlocking.ReleaseCache();
        failingCache.ReleaseCache();
    }

    // Members are built from top to bottom and destroyed in reverse, so the sources, the labels
    // and fullCache outlive the nodes that were given their addresses.
    LabelHolder labels;
    CountingSource fullSource{kFrames, kStressDimension};
    CountingSource partialSource{kFrames, kStressDimension};
    CountingSource prefetchSource{kFrames, kStressDimension};
    CountingSource failingSource{kFrames, kStressDimension};
    ExclusiveFullParameterCache<double> fullCache;
    ParameterCacheReader<double> fullReader;
    ParameterPrefetcher<double> blocking;
    ExclusivePartialParameterCache<double> partialCache;
    ParameterPrefetcher<double> nonBlocking;
    ExclusiveFullParameterCache<double> failingCache;
};

uint64_t ExpectedCount(uint64_t start, uint64_t count) {
    // At 19900 a request for 300 expects 100. Testing the start first keeps the unsigned
    // subtraction from wrapping past the end.
    return start >= kFrames ? 0 : std::min(count, kFrames - start);
}

}  // namespace

TEST(CacheStress, EveryDeliveredFrameEqualsTheSource) {
    // Declared before the graph so that it is destroyed after the nodes that use it.
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(kWorkers));
    Graph graph(manager);
    ASSERT_TRUE(graph.Open());
    GeneratedParameters<double> block(kMaxRead, kStressDimension);
    // The fixed seed repeats the same sequence of operations with a given standard library; only
    // the thread timing differs between runs.
    std::mt19937_64 random(20240601);
    // Both bounds of the distribution are inclusive, hence the minus one; `below` must be at least
    // 1.
    auto uniform = [&](uint64_t below) { return std::uniform_int_distribution<uint64_t>(0, below - 1)(random); };

    int reportedFailures = 0;
    bool failureArmed = false;
    for (int operation = 0; operation < kOperations; ++operation) {
        // Runs from 0 to 20299, so some requests start at or past the end and expect no frames.
        const uint64_t start = uniform(kFrames + kMaxRead);
        const uint64_t count = 1 + uniform(kMaxRead);
        const bool generate = uniform(2) == 0;
        switch (uniform(10)) {
            case 0:
            case 1: {
                // Mostly reading on, sometimes jumping.
                if (uniform(4) == 0) graph.blocking.Seek(static_cast<int32_t>(start), FROM_BEGIN);
                // Taken before the read, which moves the position on.
                const uint64_t position = graph.blocking.GetPosition();
                const uint64_t read = graph.blocking.Read(count, block);
                ASSERT_EQ(read, ExpectedCount(position, count)) << "blocking prefetcher at " << position;
                ASSERT_TRUE(HoldsSourceFrames(block, position, read)) << "blocking prefetcher at " << position;
                break;
            }
            case 2:
            case 3: {
                if (uniform(4) == 0) graph.nonBlocking.Seek(static_cast<int32_t>(start), FROM_BEGIN);
                const uint64_t position = graph.nonBlocking.GetPosition();
                const uint64_t read = graph.nonBlocking.Read(count, block);
                ASSERT_LE(read, ExpectedCount(position, count)) << "non-blocking prefetcher at " << position;
                ASSERT_TRUE(HoldsSourceFrames(block, position, read)) << "non-blocking prefetcher at " << position;
                break;
            }
            case 4: {
                const uint64_t read = graph.fullCache.Get(start, count, block, generate);
                if (generate) {
                    ASSERT_EQ(read, ExpectedCount(start, count)) << "full cache at " << start;
                }
                ASSERT_TRUE(HoldsSourceFrames(block, start, read)) << "full cache at " << start;
                break;
            }
            case 5: {
                const uint64_t read = graph.partialCache.Get(start, count, block, generate);
                if (generate) {
                    ASSERT_EQ(read, ExpectedCount(start, count)) << "partial cache at " << start;
                }
                ASSERT_TRUE(HoldsSourceFrames(block, start, read)) << "partial cache at " << start;
                break;
            }
            case 6: {
                // Tasks of this cache fail while armed; the reader hears of it.
                try {
                    // While armed, the request never asks to generate. The count goes unchecked
                    // here, only the frames delivered.
                    const uint64_t read = graph.failingCache.Get(start, count, block, generate && !failureArmed);
                    ASSERT_TRUE(HoldsSourceFrames(block, start, read)) << "failing cache at " << start;
                } catch (const std::runtime_error& error) {
                    // A failure surfacing after disarming would end the test here.
                    ASSERT_TRUE(failureArmed);
                    ASSERT_EQ(std::string(error.what()), "CountingSource: failure on request");
                    ++reportedFailures;
                }
                break;
            }
            case 7:
                if (uniform(8) == 0) {
                    failureArmed = !failureArmed;
                    // Stopped first, so that the failure point changes while this cache generates
                    // nothing, then released before the next read under the new setting.
                    graph.failingCache.StopGeneration();
                    // A source read fails if it touches the chosen frame or a later one: armed at
                    // 1000, ten frames from 990 pass and ten from 991 throw.
                    graph.failingSource.FailFrom(failureArmed ? uniform(kFrames) : CountingSource::kNoFailure);
                    graph.failingCache.ReleaseCache();
                }
                // Nothing restarts the nodes explicitly; the reads that follow must still deliver
                // in full where they wait.
                graph.StopGeneration();
                break;
            case 8:
                graph.StopGeneration();
                graph.ReleaseCaches();
                break;
            default:
                // Releases without a stop first, of the caches no other
                // node's worker reads: they must stay whole.
                graph.blocking.ReleaseCache();
                graph.nonBlocking.ReleaseCache();
                graph.partialCache.ReleaseCache();
                break;
        }
    }
    graph.StopGeneration();
    // Recorded, not asserted, since how many failures reach the reader depends on timing.
    RecordProperty("reportedFailures", reportedFailures);
}
