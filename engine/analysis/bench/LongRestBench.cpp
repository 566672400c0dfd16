#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/analysis/StructuredScore.h"
#include "engine/score/ScoreNote.h"

using namespace nwsinger2;

namespace {

constexpr uint64_t kMeasureTicks = 3840;

ScoreNote Sung(int32_t step, uint64_t ticks) {
    ScoreNote note;
    note.rest = false;
    note.pitch = ScorePitch(step, 4);
    note.duration = ticks;
    note.lyric = "a";
    return note;
}

ScoreNote Rest(uint64_t ticks) {
    ScoreNote note;
    note.duration = ticks;
    return note;
}

// A sung note, then a rest of as many measures as the range asks with a
// tempo mark in every measure (the rest reaches the analysis cut into one
// part a mark), then another sung note: splitting the long rest at its bar
// lines walks the parts.
void BM_LongRestCutByTempoMarks(benchmark::State& state) {
    const auto measures = static_cast<int64_t>(state.range(0));
    for (auto _ : state) {
        StructuredScore score;
        score.SetSplitLongRests(true);
        score.AddTempoMark(120.0);
        score.AddNote(Sung(0, kMeasureTicks));
        for (int64_t i = 0; i < measures; ++i) {
            score.AddTempoMark(i % 2 == 0 ? 96.5 : 133.25);
            score.AddNote(Rest(kMeasureTicks));
        }
        score.AddNote(Sung(2, kMeasureTicks));
        score.Fix();
        benchmark::DoNotOptimize(score.GetNotes().size());
    }
    state.SetItemsProcessed(state.iterations() * measures);
}

}  // namespace

BENCHMARK(BM_LongRestCutByTempoMarks)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(90000)
    ->Unit(benchmark::kMillisecond);
