// The neural vocoder path with the small test model: what our segmenting,
// feature gathering and buffering cost around the network, as a real-time
// factor (seconds of work per second of sound), beside the bare model runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/BasicNeuralVocoder.h"
#include "engine/vocoder/tests/TinyVocoder.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/OnnxRuntimeLibrary.h"

using namespace nwsinger2;

namespace {

using namespace nwsinger2::testing::tiny_vocoder;

constexpr uint64_t kFrames = 1000;  // five seconds at 48 kHz
constexpr double kSeconds = kFrames * kPeriod / 48000.0;

void LoadVocoder(NeuralVocoder& vocoder) {
    OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
    std::ifstream file(std::string(CANTELO_BENCH_MODEL_DIR) + "/" + kVocoderModel, std::ios::binary);
    const std::vector<uint8_t> model((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (testing::LoadTinyVocoder(vocoder, "1", model, kFrameDimension, kSampleDimension) != StatusCode::Success)
        throw std::runtime_error("tiny vocoder did not load");
}

// Seconds of work per second of sound.
void SetRealTimeFactor(benchmark::State& state, std::chrono::steady_clock::duration worked) {
    state.counters["real_time_factor"] =
        std::chrono::duration<double>(worked).count() / (kSeconds * static_cast<double>(state.iterations()));
}

void NeuralVocoderPath(benchmark::State& state) {
    NeuralVocoder vocoder;
    LoadVocoder(vocoder);
    const testing::TinyVocoderPhrase phrase(kFrames);
    testing::MatrixParameterReader<double> logF0(phrase.logF0), continuous(phrase.continuousLogF0),
        melCepstrum(phrase.melCepstrum), band(phrase.band), alpha(phrase.alpha);
    BasicNeuralVocoder node(vocoder.GetModel(), logF0, continuous, melCepstrum, band, alpha, nullptr,
                            kMelCepstrumDimension, kBandDimension, 0);
    const uint64_t block = static_cast<uint64_t>(state.range(0));
    std::vector<double> wave(kFrames * kPeriod);
    std::chrono::steady_clock::duration worked{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        node.ReleaseCache();
        node.Open();
        for (uint64_t done = 0; done < kFrames; done += block) {
            VectorParameterWrapper<double> out(wave.data() + done * kPeriod, kPeriod);
            node.Read(std::min(block, kFrames - done), out);
        }
        node.Close();
        benchmark::DoNotOptimize(wave.data());
        worked += std::chrono::steady_clock::now() - start;
    }
    SetRealTimeFactor(state, worked);
}

// The same number of network runs on ready buffers.
void NeuralVocoderModelOnly(benchmark::State& state) {
    NeuralVocoder vocoder;
    LoadVocoder(vocoder);
    NeuralVocoderModel& model = vocoder.GetModel();
    const uint64_t perRun = kSegment - 2 * kMargin;
    const uint64_t runs = (kFrames + perRun - 1) / perRun;
    std::vector<float> frames(kSegment * kFrameDimension, 0.1f), samples(kSegment * kPeriod * 3, 0.2f), recurrent;
    std::vector<float> output(perRun * kPeriod);
    std::chrono::steady_clock::duration worked{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (uint64_t r = 0; r < runs; ++r) model.Run(r > 0, frames, samples, recurrent, output);
        benchmark::DoNotOptimize(output.data());
        worked += std::chrono::steady_clock::now() - start;
    }
    SetRealTimeFactor(state, worked);
}

}  // namespace

// Read block sizes in frames: one frame at a time, as a vocoder prefetcher's
// block, and the whole song at once.
BENCHMARK(NeuralVocoderPath)->Arg(1)->Arg(32)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NeuralVocoderModelOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
