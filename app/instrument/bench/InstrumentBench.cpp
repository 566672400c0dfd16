#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "app/common/TickTime.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/instrument/SingerPluginProcessor.h"
#include "app/instrument/tests/MusicalPlayHead.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// The instrument over a three-minute song of 600 notes with the tiny voice at 48 kHz:
// the time of each 512-sample block the host plays through the whole song, median and
// 99.9th percentile, as an offline host asks (each block rendered whole, the next one
// asked at once) and as a live host asks (one block per 512 samples of real time,
// rendered from what the engine has ready); and the time to save the instrument's
// state and to restore it into a new instance.

namespace cantelo {

namespace {

using namespace SongTrackTesting;
using Clock = std::chrono::steady_clock;

constexpr double kBenchRate = 48000.0;
constexpr int kBenchBlock = 512;
constexpr int kBenchPhrases = 60;
constexpr int kBenchNotesPerPhrase = 10;
constexpr int kBenchQuarter = TickTime::kTicksPerQuarterNote;
constexpr double kBenchTempo = 190.0;

const char* const kBenchKana[] = {"\xe3\x81\x8b", "\xe3\x81\x95", "\xe3\x81\x9f", "\xe3\x81\xaa", "\xe3\x81\xaf",
                                  "\xe3\x81\xbe", "\xe3\x82\x84", "\xe3\x82\x89", "\xe3\x81\x82", "\xe3\x81\x84"};

struct BenchInstrument {
    explicit BenchInstrument(bool withSong, bool offline = true) {
        juce::MessageManager::getInstance();
        processor = std::make_unique<SingerPluginProcessor>();
        Singer& track = *processor->GetSinger();
        processor->GetVoiceCatalogue() = CatalogueOf({TinyVoice()});
        if (withSong) {
            track.GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, kBenchTempo), nullptr);
            int clock = 0;
            for (int phrase = 0; phrase < kBenchPhrases; ++phrase) {
                for (int n = 0; n < kBenchNotesPerPhrase; ++n) {
                    const int length = n % 3 == 0 ? kBenchQuarter : kBenchQuarter * 3 / 4;
                    track.GetScore().noteTrack.Add(NoteTrack::MakeEvent(clock, length, kBenchKana[n],
                                                                        60 + (n * 5) % 12, 0, 3, false, false, false,
                                                                        1, false),
                                                   nullptr);
                    clock += length;
                }
                clock += kBenchQuarter;
            }
        }
        processor->setPlayHead(&head);
        processor->setPlayConfigDetails(0, 2, kBenchRate, kBenchBlock);
        processor->setNonRealtime(offline);
        processor->prepareToPlay(kBenchRate, kBenchBlock);
        ready = PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }) && track.HasVoiceAndAnalyzer();
    }
    std::unique_ptr<SingerPluginProcessor> processor;
    MusicalPlayHead head{kBenchRate};
    bool ready = false;
};

double At(std::vector<double>& times, double fraction) {
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, static_cast<size_t>(std::ceil(fraction * times.size())) - 1)];
}

void BM_InstrumentBlockOverTheSong(benchmark::State& state) {
    BenchInstrument bench(true);
    if (!bench.ready) return state.SkipWithError("the tiny voice does not load");
    const auto length = static_cast<juce::int64>(bench.processor->GetSinger()->GetLengthInSamples());
    juce::AudioBuffer<float> buffer(2, kBenchBlock);
    juce::MidiBuffer midi;
    std::vector<double> times;
    for (auto _ : state) {
        double total = 0.0;
        for (juce::int64 position = 0; position < length; position += kBenchBlock) {
            bench.head.MoveTo(true, position, kBenchTempo);
            const Clock::time_point start = Clock::now();
            bench.processor->processBlock(buffer, midi);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            total += times.back();
        }
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["blocks"] = static_cast<double>(times.size());
    state.counters["median_ms"] = At(times, 0.5);
    state.counters["p999_ms"] = At(times, 0.999);
    state.counters["song_s"] = static_cast<double>(length) / kBenchRate;
}
BENCHMARK(BM_InstrumentBlockOverTheSong)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Counts the "preparing playback" notices: about one per second of audio the engine
// delivered short.
struct LagNotices : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override {
        if (id == ProcessorCommandIDs::PreparingPlayback) ++count;
    }
    int count = 0;
};

// Takes as long as the song.
void BM_InstrumentLiveBlockOverTheSong(benchmark::State& state) {
    BenchInstrument bench(true, false);
    if (!bench.ready) return state.SkipWithError("the tiny voice does not load");
    const auto length = static_cast<juce::int64>(bench.processor->GetSinger()->GetLengthInSamples());
    LagNotices lag;
    bench.processor->AddCommandListener(&lag);
    juce::AudioBuffer<float> buffer(2, kBenchBlock);
    juce::MidiBuffer midi;
    std::vector<double> times;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBenchBlock / kBenchRate));
    for (auto _ : state) {
        double total = 0.0;
        Clock::time_point due = Clock::now();
        for (juce::int64 position = 0; position < length; position += kBenchBlock) {
            std::this_thread::sleep_until(due);
            due += period;
            bench.head.MoveTo(true, position, kBenchTempo);
            const Clock::time_point start = Clock::now();
            bench.processor->processBlock(buffer, midi);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            total += times.back();
            bench.processor->DeliverAudioThreadNews();
        }
        state.SetIterationTime(total / 1000.0);
    }
    bench.processor->RemoveCommandListener(&lag);
    state.counters["blocks"] = static_cast<double>(times.size());
    state.counters["median_ms"] = At(times, 0.5);
    state.counters["p999_ms"] = At(times, 0.999);
    state.counters["lag_notices"] = lag.count;
}
BENCHMARK(BM_InstrumentLiveBlockOverTheSong)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_InstrumentSaveState(benchmark::State& state) {
    BenchInstrument bench(true);
    if (!bench.ready) return state.SkipWithError("the tiny voice does not load");
    for (auto _ : state) {
        juce::MemoryBlock saved;
        bench.processor->getStateInformation(saved);
        benchmark::DoNotOptimize(saved.getData());
    }
}
BENCHMARK(BM_InstrumentSaveState)->Unit(benchmark::kMillisecond);

// A new instance takes the saved state: the song, its voice and its analysis. With
// another instance singing (the voice already loaded in the process, as in a host's
// project of several) or alone (the voice's models loaded from disk as well).
void BM_InstrumentRestoreState(benchmark::State& state) {
    juce::MemoryBlock saved;
    auto source = std::make_unique<BenchInstrument>(true);
    if (!source->ready) return state.SkipWithError("the tiny voice does not load");
    source->processor->getStateInformation(saved);
    if (state.range(0) == 0) source.reset();
    for (auto _ : state) {
        state.PauseTiming();
        BenchInstrument target(false);
        state.ResumeTiming();
        target.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        benchmark::DoNotOptimize(target.processor->GetSinger()->GetScore().noteTrack.GetNumEvents());
        state.PauseTiming();
        target.processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstrumentRestoreState)->Unit(benchmark::kMillisecond)->ArgName("voice_in_use")->Arg(1)->Arg(0);

}  // namespace

}  // namespace cantelo
