#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/bench/TinyVoiceSinging.h"

// The tiny voice singing a three-minute song of 600 notes with 0, 1, 2 and 4
// workers: the whole render ("rt_factor" is seconds sung per second spent,
// with the engine's vocoder and with the neural one),
// and the time from a note edit to the first 100 ms of new audio at the
// edited note over 200 edits spread over the song (median, 99th percentile
// and worst), with the label given and with the score rebuilt, analysed and
// labelled for each edit, and that through the facade as a caller drives it.

namespace {

using namespace nwsinger2;
using namespace nwsinger2::bench;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void RenderAll(ISynthesizer& synthesizer, std::vector<double>& block, uint64_t* frames = nullptr) {
    synthesizer.Open();
    uint64_t total = 0;
    for (uint64_t read; (read = ReadFrames(synthesizer, 50, block)) != 0;) total += read;
    if (frames != nullptr) *frames = total;
}

// Renders the whole song, 50 frames a read, from a fresh label each time.
void RenderSong(benchmark::State& state, TinySinger& singer) {
    if (!singer.loaded) return state.SkipWithError("the tiny voice does not load");
    const auto threads = static_cast<uint64_t>(state.range(0));
    std::unique_ptr<ISynthesizer> synthesizer(singer.voice.GetVoice().CreateSynthesizer(EngineOptions(threads)));
    if (!synthesizer) return state.SkipWithError("no synthesizer");
    const AnalyzedLabel label = singer.Label(EditPlan::RaisedAfter(-1));
    const AnalyzedLabel other = singer.Label(EditPlan::RaisedAfter(0));
    std::vector<double> block;
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        synthesizer->SetLabel(other, nullptr);
        synthesizer->SetLabel(label, nullptr);
        state.ResumeTiming();
        RenderAll(*synthesizer, block, &frames);
    }
    const double seconds = static_cast<double>(frames) / kFramesPerSecond;
    state.counters["song_s"] = seconds;
    state.counters["rt_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderSong(benchmark::State& state) {
    RenderSong(state, TheSinger());
}
BENCHMARK(BM_RenderSong)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same with the neural vocoder, whose workers must not make it slower.
void BM_RenderSongNeural(benchmark::State& state) {
    RenderSong(state, TheNeuralSinger());
}
BENCHMARK(BM_RenderSongNeural)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 200 edits spread over the song, each timed from the label set (or, with
// the score rebuilt, from the score analysed and labelled) through the seek to
// the edited note and the read of its first 100 ms.
void EditToAudio(benchmark::State& state, bool labelTimed) {
    TinySinger& singer = TheSinger();
    if (!singer.loaded) return state.SkipWithError("the tiny voice does not load");
    const EditPlan& plan = ThePlan();
    const auto threads = static_cast<uint64_t>(state.range(0));
    std::unique_ptr<ISynthesizer> synthesizer(singer.voice.GetVoice().CreateSynthesizer(EngineOptions(threads)));
    if (!synthesizer) return state.SkipWithError("no synthesizer");
    std::vector<double> block;
    std::vector<double> times;
    for (auto _ : state) {
        synthesizer->SetLabel(singer.Label(EditPlan::RaisedAfter(-1)), nullptr);
        RenderAll(*synthesizer, block);
        double total = 0.0;
        for (int edit = 0; edit < EditPlan::kEdits; ++edit) {
            const auto frame = static_cast<int32_t>(plan.Playhead(edit) * kFramesPerSecond);
            Clock::time_point start = Clock::now();
            const AnalyzedLabel label = singer.Label(EditPlan::RaisedAfter(edit));
            if (!labelTimed) start = Clock::now();
            synthesizer->SetLabel(label, nullptr);
            synthesizer->Open();
            synthesizer->Seek(frame, 0);
            const uint64_t read = ReadFrames(*synthesizer, kHeardFrames, block);
            times.push_back(MillisecondsSince(start));
            total += times.back();
            if (read != kHeardFrames) return state.SkipWithError("short read at the playhead");
        }
        state.SetIterationTime(total / 1000.0);
    }
    ReportEditTimes(state, times);
}

void BM_EditToAudioLabelGiven(benchmark::State& state) {
    EditToAudio(state, false);
}
BENCHMARK(BM_EditToAudioLabelGiven)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// What a song track does on an edit, on the engine's own interfaces.
void BM_EditToAudioScoreRebuilt(benchmark::State& state) {
    EditToAudio(state, true);
}
BENCHMARK(BM_EditToAudioScoreRebuilt)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The same through the facade with its default worker count: the score
// rebuilt and analysed, set on the singer (which labels it), and the 100 ms
// from the edited note synthesised into a sample buffer.
void BM_EditToAudioThroughFacade(benchmark::State& state) {
    TinySinger& singer = TheSinger();
    if (!singer.loaded) return state.SkipWithError("the tiny voice does not load");
    const EditPlan& plan = ThePlan();
    NWSinger facade;
    if (facade.Initialize(&singer.voice, nullptr) != 0) return state.SkipWithError("the singer does not start");
    std::vector<double> samples;
    std::vector<double> times;
    const auto sing = [&](int edit, double begin, double end) {
        NWScore score;
        testing::WriteThreeMinuteSong(score, testing::kSongPhrases, EditPlan::RaisedAfter(edit));
        NWAnalyzedScore analysed;
        if (singer.analyzer.Analyze(score, analysed) != 0 || facade.SetAnalyzedScore(analysed) != 0) return false;
        NWSynthCondition condition;
        condition.SetWaveformBuffer(&samples);
        if (begin > 0.0) condition.SetBeginTime(begin);
        if (end > 0.0) condition.SetEndTime(end);
        return facade.Synthesize(condition, false) == 0;
    };
    for (auto _ : state) {
        if (!sing(-1, 0.0, 0.0)) return state.SkipWithError("the song is not sung");
        double total = 0.0;
        for (int edit = 0; edit < EditPlan::kEdits; ++edit) {
            const double playhead = plan.Playhead(edit);
            const Clock::time_point start = Clock::now();
            const bool sung = sing(edit, playhead, playhead + kHeardSeconds);
            times.push_back(MillisecondsSince(start));
            total += times.back();
            if (!sung || samples.empty()) return state.SkipWithError("the edit is not sung");
        }
        state.SetIterationTime(total / 1000.0);
    }
    ReportEditTimes(state, times);
}
BENCHMARK(BM_EditToAudioThroughFacade)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
