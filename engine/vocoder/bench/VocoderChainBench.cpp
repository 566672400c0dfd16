/*
 * Times the excitation generator and the vocoder with its MLSA filter as one chain, fed from
 * matrices filled before the timed loop. Vocoder::Read pulls ten frames at a time, and through it
 * the excitation, cepstra and alphas; Open puts the chain back to frame 0 for each iteration.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/Vocoder.h"
#include "engine/vocoder/tests/VocoderTestSignals.h"

using namespace nwsinger2;

namespace {

constexpr uint64_t kFrame = 240;
constexpr uint64_t kFrames = 1000;
constexpr uint64_t kOrder = 59;
constexpr double kAlpha = 0.58;

// Excitation generator and vocoder over five seconds of a gliding voice with
// the given excitation type and band count.
void ExcitationAndVocoder(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const uint64_t bands = type == 3 ? 24 : 22;
    // Cepstra of order 59 have 60 coefficients, counting the zeroth, so the matrix, the filter and
    // the vocoder all take kOrder + 1.
    Matrix<double> logF0(kFrames, 1), bap(kFrames, bands), mgc(kFrames, kOrder + 1), alpha(kFrames, 1);
    const auto cepstra = testing::VariedMelCepstra(kFrames, kOrder, kAlpha, 9);
    for (uint64_t i = 0; i < kFrames; ++i) {
        // The pitch stays between 50 and 250 Hz; of each 100 frames the last 20 are unvoiced,
        // written as -1e10.
        logF0(i, 0) = i % 100 < 80 ? std::log(150.0 + 100.0 * std::sin(0.02 * i)) : -1e10;
        for (uint64_t b = 0; b < bands; ++b) bap(i, b) = type == 3 ? -0.5 / (b + 1) : (b < 11 ? 0.7 : 0.1);
        std::copy(cepstra[i].begin(), cepstra[i].end(), mgc.GetRow(i));
        alpha(i, 0) = kAlpha;
    }
    testing::MatrixParameterReader<double> logF0Reader(logF0), bapReader(bap), mgcReader(mgc), alphaReader(alpha);
    ExcitationGenerator excitation(logF0Reader, bapReader, 48000, type, true, 0, bands);
    MlsaFilter filter(kOrder + 1);
    filter.SetAlpha(kAlpha);
    filter.SetPadeOrder(5);
    // A null timing getter needs a filter that reports no latency; with any latency Vocoder::Read
    // throws without one.
    Vocoder vocoder(filter, excitation, mgcReader, alphaReader, kOrder + 1, nullptr);
    std::vector<double> wave(kFrames * kFrame);
    for (auto _ : state) {
        vocoder.Open();
        for (uint64_t done = 0; done < kFrames; done += 10) {
            VectorParameterWrapper<double> block(wave.data() + done * kFrame, kFrame);
            vocoder.Read(10, block);
        }
        vocoder.Close();
        benchmark::DoNotOptimize(wave.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kFrame);
}

}  // namespace

// Excitation types: 0 simple, 1 mixed, 2 fast mixed, 3 MLSA-filter-based.
BENCHMARK(ExcitationAndVocoder)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
