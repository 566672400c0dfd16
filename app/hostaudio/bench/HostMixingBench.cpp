#include <benchmark/benchmark.h>

#include "app/hostaudio/tests/AudioTracksRig.h"

namespace cantelo {

// One device block of 512 samples at 48 kHz (10.7 ms) with 16 audio tracks playing
// their events through their volume-and-pan nodes, and the metronome.
static void BM_HostMixingBlock(benchmark::State& state) {
    AudioTracksRig rig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rig.Block();
        benchmark::DoNotOptimize(rig.Peak());
    }
    state.SetLabel("block of 512 at 48 kHz");
}
BENCHMARK(BM_HostMixingBlock)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace cantelo
