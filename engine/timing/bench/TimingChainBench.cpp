#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/timing/TimingGenerator.h"
#include "engine/timing/tests/TimingChainFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingChainFixture;

namespace {

// About a four-minute song: 2000 phonemes of five states.
constexpr uint64_t kPhonemes = 2000;
constexpr uint64_t kStates = 5;

std::vector<std::vector<double>> SongMeans() {
    std::vector<std::vector<double>> means;
    for (uint64_t p = 0; p < kPhonemes; ++p) {
        means.push_back({2.0 + p % 3, 4.0 + p % 7, 6.0 + p % 5, 3.0 + p % 4, 2.0 + p % 2});
    }
    return means;
}

TimingChainSettings Settings(int64_t threads) {
    TimingChainSettings settings;
    settings.numThreads = static_cast<uint64_t>(threads);
    return settings;
}

// Deciding the whole song and filling its frame records, frame by frame in
// order, as the reading thread does after every edit.
void DecideAndReadWholeSong(benchmark::State& state) {
    TimingChainFixture chain(PlainLabel(kPhonemes), SongMeans());
    auto generator = chain.Make(kStates);
    generator->Construct(Settings(state.range(0)), false);
    generator->Open();
    uint64_t frames = 0;
    for (auto _ : state) {
        generator->ReleaseCache();
        frames = 0;
        while (generator->GetTimingInfo(frames).IsFilled()) ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.SetItemsProcessed(static_cast<int64_t>(frames) * state.iterations());
}
BENCHMARK(DecideAndReadWholeSong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Looking up frames already generated: one table access (one lock when locked).
void LookUpGeneratedFrames(benchmark::State& state) {
    TimingChainFixture chain(PlainLabel(kPhonemes), SongMeans());
    auto generator = chain.Make(kStates);
    generator->Construct(Settings(state.range(0)), false);
    generator->Open();
    uint64_t frames = 0;
    while (generator->GetTimingInfo(frames).IsFilled()) ++frames;
    for (auto _ : state) {
        for (uint64_t f = 0; f < frames; ++f) benchmark::DoNotOptimize(generator->GetTimingInfo(f).stateLength);
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames) * state.iterations());
}
BENCHMARK(LookUpGeneratedFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
