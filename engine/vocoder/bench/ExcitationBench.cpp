#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/ExcitationGenerator.h"

using namespace nwsinger2;

namespace {

constexpr uint64_t kFrame = 240;
constexpr uint64_t kFrames = 1000;  // five seconds at 48 kHz
constexpr double kSampleRate = 48000.0;

// The excitation alone over five seconds of a gliding voice, four voiced
// frames in five, with band aperiodicity that moves from frame to frame so
// that every sample's band gains differ. Argument: the excitation type
// (0 simple, 1 mixed, 2 fast mixed, 3 MLSA-filter-based).
void Excitation(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const uint64_t bands = type == 3 ? 24 : 22;
    Matrix<double> logF0(kFrames, 1), bap(kFrames, bands);
    for (uint64_t i = 0; i < kFrames; ++i) {
        logF0(i, 0) = i % 100 < 80 ? std::log(150.0 + 100.0 * std::sin(0.02 * i)) : -1e10;
        for (uint64_t b = 0; b < bands; ++b) {
            const double moving = 0.5 + 0.4 * std::sin(0.05 * i + 0.3 * b);
            bap(i, b) = type == 3 ? -0.5 / (b + 1) * moving : (b < 11 ? moving : 0.1 * moving);
        }
    }
    testing::MatrixParameterReader<double> logF0Reader(logF0), bapReader(bap);
    ExcitationGenerator excitation(logF0Reader, bapReader, 48000, type, true, 0, bands);
    std::vector<double> wave(kFrames * kFrame);
    for (auto _ : state) {
        excitation.Open();
        for (uint64_t done = 0; done < kFrames; done += 10) {
            VectorParameterWrapper<double> block(wave.data() + done * kFrame, kFrame);
            excitation.Read(10, block);
        }
        excitation.Close();
        benchmark::DoNotOptimize(wave.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kFrame);
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFrames * kFrame) / kSampleRate, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Excitation)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
