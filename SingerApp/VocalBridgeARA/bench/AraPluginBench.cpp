#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"
#include "app/document/NoteTrack.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// The bundle in the tests' ARA host, a document of eight tracks of 600 notes each (about
// three minutes of song at 48 kHz): the time to store the document archive and to restore
// one into the document (two archives in turn, so every restore changes every track), and
// the time of each 512-sample block the eight bound instances play (each block rendered
// whole, as an offline host asks), median and 99.9th percentile.

namespace cantelo {

namespace {

using namespace AraHosting;
using Clock = std::chrono::steady_clock;

constexpr int kTracks = 8;
constexpr int kBlock = 512;
constexpr int kPhrases = 60;
constexpr int kNotesPerPhrase = 10;
constexpr int kQuarter = 960;

const char* const kKana[] = {"\xe3\x81\x8b", "\xe3\x81\x95", "\xe3\x81\x9f", "\xe3\x81\xaa", "\xe3\x81\xaf",
                             "\xe3\x81\xbe", "\xe3\x82\x84", "\xe3\x82\x89", "\xe3\x81\x82", "\xe3\x81\x84"};

// A song of 600 notes; shift moves every pitch, so two shifts give two different songs.
juce::MemoryBlock LongSongState(int shift) {
    ReferenceSong song(0);
    NoteTrack& notes = song.track->GetScore().noteTrack;
    while (notes.GetNumEvents() > 0) notes.Remove(0, nullptr);
    int clock = 0;
    for (int phrase = 0; phrase < kPhrases; ++phrase) {
        for (int n = 0; n < kNotesPerPhrase; ++n) {
            const int length = n % 3 == 0 ? kQuarter : kQuarter * 3 / 4;
            notes.Add(NoteTrack::MakeEvent(clock, length, kKana[n], 60 + (n * 5 + shift) % 12, 0, 3, false, false,
                                           false, 1, false),
                      nullptr);
            clock += length;
        }
        clock += kQuarter;
    }
    song.track->SyncScoreToEngine();
    return song.State();
}

// The songs are made first: they install the tiny voice and list it in the saved
// catalogue, which the plug-in's document reads as it is made.
struct EightTracks {
    EightTracks() : states{LongSongState(0), LongSongState(1)}, document({{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}}) {
        for (int k = 0; k < kTracks; ++k) {
            BoundInstance* bound = document.BindInstance(document.AddRegionSequence(), kBlock);
            if (bound != nullptr) bound->SetState(states[0]);
        }
        document.Store(archives[0]);
        for (auto& bound : document.instances) bound->SetState(states[1]);
        document.Store(archives[1]);
    }
    std::vector<juce::MemoryBlock> states;
    AraDocument document;
    HostArchive archives[2];
};

// Made once and kept to the end of the process: the document's tracks and JUCE are not
// torn down after the benchmark library's main has returned.
EightTracks& Tracks() {
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* tracks = new EightTracks();
    juce::ignoreUnused(juce);
    return *tracks;
}

void BM_StoreArchive(benchmark::State& state) {
    EightTracks& tracks = Tracks();
    HostArchive archive;
    for (auto _ : state) benchmark::DoNotOptimize(tracks.document.Store(archive));
    state.counters["bytes"] = static_cast<double>(archive.bytes.size());
}
BENCHMARK(BM_StoreArchive)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RestoreArchive(benchmark::State& state) {
    EightTracks& tracks = Tracks();
    int which = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracks.document.Restore(tracks.archives[which]));
        which = 1 - which;
    }
}
BENCHMARK(BM_RestoreArchive)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every block of the song for all eight instances: the time of each block, over all
// eight. The instances must sing: a run whose blocks are all silent measures nothing.
void BM_BlockOfEightInstances(benchmark::State& state) {
    EightTracks& tracks = Tracks();
    if (tracks.document.instances.size() != kTracks) return state.SkipWithError("an instance did not bind");
    std::vector<double> times;
    int64_t sung = 0;
    for (auto _ : state) {
        times.clear();
        sung = 0;
        for (juce::int64 position = 0; position < static_cast<juce::int64>(kRate * 180.0); position += kBlock) {
            const auto start = Clock::now();
            for (auto& bound : tracks.document.instances) {
                const juce::AudioBuffer<float> block = bound->Play(position, kBlock);
                if (block.getMagnitude(0, 0, kBlock) > 0.0f) ++sung;
            }
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    if (sung == 0) return state.SkipWithError("every block is silent");
    std::sort(times.begin(), times.end());
    state.counters["blocks"] = static_cast<double>(times.size());
    state.counters["sung_blocks"] = static_cast<double>(sung);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p999_ms"] = times[std::min(times.size() - 1, times.size() * 999 / 1000)];
    state.counters["period_ms"] = 1000.0 * kBlock / kRate;
}
BENCHMARK(BM_BlockOfEightInstances)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace cantelo
