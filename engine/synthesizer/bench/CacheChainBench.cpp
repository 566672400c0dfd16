#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/TaskManager.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;

namespace {

constexpr uint64_t kFrames = 20000;   // 100 seconds at 200 frames a second
constexpr uint64_t kDimension = 60;   // about a spectrum frame
constexpr uint64_t kOneSecond = 200;  // the full cache's task span
constexpr uint64_t kHorizon = 800;    // four seconds ahead

// The reader pulls one frame at a time, as the output stage does, through a
// full cache filled by its own tasks and a prefetcher running ahead of it.
void CacheAndPrefetcherChain(benchmark::State& state) {
    TaskManager manager;
    manager.Initialize(static_cast<uint64_t>(state.range(0)));
    // Costs next to nothing per frame, so what is measured is the graph.
    testing::CountingSource source(kFrames, kDimension);
    LabelHolder labels;
    ExclusiveFullParameterCache<double> cache(&source, kDimension, &manager, kOneSecond);
    ParameterCacheReader<double> reader(&cache, &labels, &source);
    ParameterPrefetcher<double> prefetcher(&reader, kDimension, &manager, kHorizon);
    std::vector<double> frame(kDimension);
    VectorParameterWrapper<double> block(frame.data(), kDimension);
    for (auto _ : state) {
        prefetcher.Open();
        for (uint64_t f = 0; f < kFrames; ++f) benchmark::DoNotOptimize(prefetcher.Read(1, block));
        prefetcher.Close();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(CacheAndPrefetcherChain)->Arg(1)->Arg(4)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
