/*
 * Times the two costs of SpectrumChanger separately: constructing it, with 0 and 10 as its fourth
 * argument, and reading frames through one that is already built.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/synthesizer/ConstantParameterGenerator.h"
#include "engine/synthesizer/SpectrumChanger.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

using namespace nwsinger2;

namespace {

constexpr uint64_t kDimension = 60;  // a spectrum frame

// Building the changer's matrix happens once per synthesizer.
void SpectrumChangerConstruction(benchmark::State& state) {
    for (auto _ : state) {
        // No frame is read here, so the source can be null.
        SpectrumChanger changer(nullptr, kDimension, 48000.0, static_cast<uint64_t>(state.range(0)), true, 0.5);
        benchmark::DoNotOptimize(changer.GetTransform().GetData());
    }
}
BENCHMARK(SpectrumChangerConstruction)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// One second of frames through the changer.
void SpectrumChangerRead(benchmark::State& state) {
    ConstantParameterGenerator<double> source(nullptr);
    source.SetConstant(std::vector<double>(kDimension, 0.1));
    SpectrumChanger changer(&source, kDimension, 48000.0, 10, true, 0.5);
    // Allocated outside the timed loop, with 200 * 60 values laid end to end, so the loop measures
    // Read alone.
    std::vector<double> frames(200 * kDimension);
    VectorParameterWrapper<double> block(frames.data(), kDimension);
    for (auto _ : state) benchmark::DoNotOptimize(changer.Read(200, block));
}
BENCHMARK(SpectrumChangerRead)->Unit(benchmark::kMicrosecond);

}  // namespace
