#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/api/INWNotifier.h"
#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/bench/TinyVoiceSinging.h"

// Peak memory of the process while the facade sings songs of 3, 6 and 12
// minutes, the samples taken three ways: into the facade's sample buffer,
// streamed to a notifier that keeps nothing, and written to a WAV file.
// The peak is the kernel's high-water mark of resident memory, reset before
// each song ("peak_mb"); "before_mb" is what was resident then, "buffer_mb"
// the size of the sample buffer's samples. Run these alone
// (--benchmark_filter=Memory): what earlier benchmarks left resident counts.

namespace {

using namespace nwsinger2;
using namespace nwsinger2::bench;

enum class Way { kSampleBuffer, kStreaming, kFile };

double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0.0;
}

// Starts a new high-water mark at what is resident now (Linux 4.0 and later).
void ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

class DiscardingNotifier : public INWNotifier {
public:
    void NotifyBegin(uint64_t) override {}
    uint64_t NotifyData(const std::vector<double>& samples) override {
        samples_ += samples.size();
        return samples.size();
    }
    void NotifyEnd(int) override {}
    uint64_t samples_ = 0;
};

void BM_SongMemory(benchmark::State& state) {
    TinySinger& singer = TheSinger();
    if (!singer.loaded) return state.SkipWithError("the tiny voice does not load");
    const auto way = static_cast<Way>(state.range(0));
    const auto minutes = static_cast<int>(state.range(1));
    const int phrases = minutes * testing::kSongPhrases / 3;
    const std::string path = "/tmp/cantelo-bench-song-" + std::to_string(::getpid()) + ".wav";
    double before = 0.0;
    double peak = 0.0;
    double buffer = 0.0;
    for (auto _ : state) {
        ResetPeak();
        before = StatusMegabytes("VmRSS");
        {
            NWScore score;
            testing::WriteThreeMinuteSong(score, phrases, EditPlan::RaisedAfter(-1));
            NWAnalyzedScore analysed;
            NWSinger facade;
            std::vector<double> samples;
            DiscardingNotifier notifier;
            NWSynthCondition condition;
            if (way == Way::kSampleBuffer) condition.SetWaveformBuffer(&samples);
            if (way == Way::kStreaming) condition.SetNotifier(&notifier);
            if (way == Way::kFile) condition.SetOutputFile(path, 0);
            if (singer.analyzer.Analyze(score, analysed) != 0 || facade.Initialize(&singer.voice, nullptr) != 0 ||
                facade.SetAnalyzedScore(analysed) != 0 || facade.Synthesize(condition, false) != 0) {
                return state.SkipWithError("the song is not sung");
            }
            buffer = static_cast<double>(samples.size() * sizeof(double)) / (1024.0 * 1024.0);
            peak = StatusMegabytes("VmHWM");
        }
        std::remove(path.c_str());
    }
    state.counters["before_mb"] = before;
    state.counters["peak_mb"] = peak;
    state.counters["buffer_mb"] = buffer;
}
BENCHMARK(BM_SongMemory)
    ->ArgNames({"way", "minutes"})
    ->ArgsProduct({{static_cast<int64_t>(Way::kSampleBuffer), static_cast<int64_t>(Way::kStreaming),
                    static_cast<int64_t>(Way::kFile)},
                   {3, 6, 12}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
