/*
 * Times three filters on one shared input of mel-cepstra and excitation: MlsaFilter at a chosen
 * instruction set, the reference library's mlsadf, and the block-based two-band filter. Input
 * builds the data once, and each benchmark fetches it before its timed loop. Each iteration then
 * starts from fresh filter state and runs all frames in order, because a filter carries memory
 * from one frame to the next.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/dsp/tests/SptkLibrary.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/TwoBandMlsaFilterAdapter.h"
#include "engine/vocoder/tests/VocoderTestSignals.h"

using namespace nwsinger2;

namespace {

// The two-band filter works on whole frames of 240 samples, so kFrame has to stay equal to its
// FrameLength.
constexpr uint64_t kFrame = 240;
constexpr uint64_t kFrames = 1000;  // five seconds at 48 kHz
constexpr uint64_t kOrder = 59;
constexpr double kAlpha = 0.58;
constexpr int kPade = 5;

struct FilterInput {
    std::vector<std::vector<double>> cepstra = testing::VariedMelCepstra(kFrames, kOrder, kAlpha, 5);
    std::vector<double> excitation = testing::VariedExcitation(kFrames * kFrame, 5);
};

const FilterInput& Input() {
    static const FilterInput input;
    return input;
}

constexpr double kSampleRate = 48000.0;

// Seconds of 48 kHz audio made per second of CPU time.
void CountRealTime(benchmark::State& state) {
    // One iteration makes 1000 * 240 = 240000 samples, which is 5 seconds at 48 kHz; kIsRate
    // divides the total by the elapsed time.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kFrames * kFrame) / kSampleRate,
                           benchmark::Counter::kIsRate);
}

// Argument: the widest instruction set (0 SSE2, 1 AVX2, 2 AVX-512), skipped
// where the processor lacks it.
void OurMlsaFilter(benchmark::State& state) {
    const auto set = static_cast<MlsaFilter::InstructionSet>(state.range(0));
    // The comparison relies on the enumerators rising with the width of the set, in the order of
    // the benchmark arguments.
    if (set > MlsaFilter::WidestSupported()) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    const FilterInput& input = Input();
    std::vector<double> samples;
    for (auto _ : state) {
        MlsaFilter filter(kOrder + 1);
        filter.SetAlpha(kAlpha);
        filter.SetPadeOrder(kPade);
        filter.LimitInstructionSet(set);
        samples = input.excitation;
        for (uint64_t f = 0; f < kFrames; ++f) {
            filter.StartOfFrame(input.cepstra[f].data(), kFrame, 0);
            filter.Apply(kFrame, samples.data() + f * kFrame);
            filter.EndOfFrame();
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kFrame);
    CountRealTime(state);
}

// The reference library's filter on the same data, with the same per-sample
// coefficient ramp its command applies between frames.
void ReferenceMlsadf(benchmark::State& state) {
    const FilterInput& input = Input();
    std::vector<double> samples(kFrames * kFrame);
    std::vector<std::vector<double>> targets(kFrames, std::vector<double>(kOrder + 1));
    // The conversion to filter coefficients is done ahead of the loop and does not count towards
    // the measured time.
    for (uint64_t f = 0; f < kFrames; ++f) {
        std::vector<double> mc = input.cepstra[f];
        mc2b(mc.data(), targets[f].data(), kOrder, kAlpha);
    }
    std::vector<double> current(kOrder + 1), increment(kOrder + 1);
    for (auto _ : state) {
        // With order 59 and kPade 5 this is 3 * 6 + 5 * 61 = 323 zeroed values of delay memory.
        std::vector<double> delays(3 * (kPade + 1) + kPade * (kOrder + 2), 0.0);
        // current starts as the first target, so frame 0 has increments of zero. From then on each
        // frame moves from the previous target to its own in 240 equal steps.
        current = targets[0];
        for (uint64_t f = 0; f < kFrames; ++f) {
            for (uint64_t j = 0; j <= kOrder; ++j) increment[j] = (targets[f][j] - current[j]) / kFrame;
            for (uint64_t s = 0; s < kFrame; ++s) {
                const uint64_t n = f * kFrame + s;
                samples[n] = mlsadf(input.excitation[n] * std::exp(current[0]), current.data(), kOrder, kAlpha, kPade,
                                    delays.data());
                for (uint64_t j = 0; j <= kOrder; ++j) current[j] += increment[j];
            }
            // Setting the target exactly drops the rounding gathered over the added increments.
            current = targets[f];
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kFrame);
    CountRealTime(state);
}

// The block-based two-band filter on the same data, for comparison.
void OurTwoBandFilter(benchmark::State& state) {
    const FilterInput& input = Input();
    std::vector<double> samples;
    for (auto _ : state) {
        TwoBandMlsaFilterAdapter filter(kOrder + 1);
        filter.SetAlpha(kAlpha);
        samples = input.excitation;
        for (uint64_t f = 0; f < kFrames; ++f) {
            filter.StartOfFrame(input.cepstra[f].data(), kFrame, 0);
            filter.Apply(kFrame, samples.data() + f * kFrame);
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kFrame);
}

}  // namespace

BENCHMARK(OurTwoBandFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(OurMlsaFilter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceMlsadf)->Unit(benchmark::kMillisecond);
