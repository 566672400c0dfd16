/*
 * Measures saving, reading and loading a song-data project as three separate benchmarks on tracks
 * built with a fake engine. The read and load benchmarks save their file once, untimed, before the
 * loop. All three use the same temporary path and delete the file at the end, so they must not run
 * at the same time.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "app/singer/ImportPreview.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

// A song of 2,000 sixteenth notes saved by the track as a song-data project, read back
// through the synthesis-data reader, and loaded into another track: each should take
// well under 200 ms.

namespace cantelo {

namespace {

constexpr int kSongNotes = 2000;
constexpr int kTicksPerSixteenth = 240;

std::unique_ptr<Singer> SongTrack(int notes) {
    auto singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    // The engine keeps a plain pointer into the track that owns it. Returning the unique_ptr moves
    // only the pointer, so the score's address stays valid.
    static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
    SongTrackTesting::UseStandInVoices();
    singer->SetVoice(SongTrackTesting::MakeVoice("QspBench"));
    static const char* const kana[] = {SongTrackTesting::kSa, SongTrackTesting::kKu, SongTrackTesting::kRa};
    // Notes touch without gaps: note i starts at i * 240, so with 2,000 notes the last one runs
    // from tick 479,760 to 480,000.
    for (int i = 0; i < notes; ++i)
        singer->GetScore().noteTrack.Add(
            SongTrackTesting::JapaneseNote(i * kTicksPerSixteenth, kTicksPerSixteenth, kana[i % 3]), nullptr);
    singer->SyncScoreToEngine();
    return singer;
}

juce::File BenchFile() {
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cantelo-qsp-bench.qsp");
}

void SaveQsp(benchmark::State& state) {
    const auto singer = SongTrack(kSongNotes);
    const juce::File file = BenchFile();
    for (auto _ : state) {
        if (!singer->SaveQSP(file, false)) state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = static_cast<double>(file.getSize());
    file.deleteFile();
}

void ReadQspBack(benchmark::State& state) {
    const auto singer = SongTrack(kSongNotes);
    const juce::File file = BenchFile();
    // An error set before the loop keeps its body from running, so no time is reported for a file
    // that was not written.
    if (!singer->SaveQSP(file, false)) state.SkipWithError("the save failed");
    for (auto _ : state) {
        const ImportPreviewData preview = GetImportPreviewData(file.getFullPathName(), ImportPreviewData::kQspXml);
        nwsynthesisdata::NWSingerData data;
        if (preview.status != ImportPreviewData::kUsable || GetImportedSingerData(preview, data) != 0)
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(data);
    }
    file.deleteFile();
}

void LoadQspIntoATrack(benchmark::State& state) {
    const auto source = SongTrack(kSongNotes);
    const juce::File file = BenchFile();
    if (!source->SaveQSP(file, false)) state.SkipWithError("the save failed");
    const auto target = SongTrack(1);
    // Reading the file is timed along with the load. From the second round on, the target already
    // holds the song from the round before, not its single starting note.
    for (auto _ : state) {
        const ImportPreviewData preview = GetImportPreviewData(file.getFullPathName(), ImportPreviewData::kQspXml);
        nwsynthesisdata::NWSingerData data;
        GetImportedSingerData(preview, data);
        if (!target->LoadQSP(data, false, false, true)) state.SkipWithError("the load failed");
        state.PauseTiming();
        // Cleared outside the timing, so undo steps from earlier rounds neither pile up in memory
        // nor add their release to the measured load.
        target->GetUndoManager().clearUndoHistory();
        state.ResumeTiming();
    }
    state.counters["notes"] = target->GetScore().noteTrack.GetNumEvents();
    file.deleteFile();
}

}  // namespace

BENCHMARK(SaveQsp)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadQspBack)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadQspIntoATrack)->Unit(benchmark::kMillisecond);

}  // namespace cantelo
