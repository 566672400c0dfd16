/*
 * Measures how fast two ONNX models turn a block of 400 frames by 600 inputs into 200 outputs a
 * frame, with 1 and with 4 threads. Reading the file, loading the model and filling the buffers
 * come before the timed loop, so only Run is timed.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/OnnxRuntimeWrapper.h"

namespace {

constexpr int64_t kFrames = 400;
constexpr int64_t kInputs = 600;
constexpr int64_t kOutputs = 200;

std::vector<uint8_t> ReadModel(const std::string& name) {
    // A file that cannot be opened gives an empty vector and no error here.
    std::ifstream file(std::string(CANTELO_BENCH_MODEL_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One block of 400 frames through a model; the counter is frames per second.
void RunBlock(benchmark::State& state, const char* model) {
    nwsinger2::OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
    nwsinger2::OnnxRuntimeWrapper wrapper;
    if (!wrapper.Load(ReadModel(model), static_cast<int32_t>(state.range(0)), false)) {
        state.SkipWithError("model did not load");
        return;
    }
    std::vector<float> input(kFrames * kInputs);
    // The input repeats every 97 values, from -0.5 at i = 0 to about 0.49 at i = 96.
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
    std::vector<float> output(kFrames * kOutputs);
    for (auto _ : state) {
        wrapper.Run({{input.data(), input.size()}}, {{output.data(), output.size()}});
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kFrames), benchmark::Counter::kIsRate);
}

void FfnnBlock(benchmark::State& state) {
    RunBlock(state, "ffnn_400x600x200.onnx");
}
void CnnBlock(benchmark::State& state) {
    RunBlock(state, "cnn_400x600x200.onnx");
}

}  // namespace

// Real time is used because CPU time of the calling thread would miss work done on other threads.
BENCHMARK(FfnnBlock)->ArgName("threads")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(CnnBlock)->ArgName("threads")->Arg(1)->Arg(4)->UseRealTime();
