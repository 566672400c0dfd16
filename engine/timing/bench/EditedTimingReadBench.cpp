/*
 * Measures how long the whole song's end frames take to come back after one phoneme's duration row
 * changes. Matrix rows feed a DurationDecider, and a TimingDecider combines its durations with the
 * end frames pinned through a TimingOverwriter. An iteration changes one mean, opens the decider,
 * hands over the pinned frames, reads the end frames and closes again, so the opening and closing
 * are part of the measured time.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PlainLabel;

namespace {

constexpr uint64_t kEditedStates = 5;
constexpr uint64_t kPhonemesPerNote = 3;
constexpr uint64_t kEditsPerSong = 200;

// The default timing read after each edit of a song of notes of three
// phonemes, their onsets pinned: one phoneme's duration rows change, edit
// after edit further into the song, and the whole song's end frames are read.
void EditedSongTimingRead(benchmark::State& state) {
    const uint64_t notes = static_cast<uint64_t>(state.range(0));
    const uint64_t phonemes = notes * kPhonemesPerNote;
    std::vector<std::vector<double>> rows;
    for (uint64_t p = 0; p < phonemes; ++p) {
        std::vector<double> row;
        // Five consecutive values modulo 5 are 0 to 4 in some order, so the means of a phoneme
        // start out adding up to 20 frames and those of a note to 60. The pins below are 40 frames
        // apart, so the states have to be shortened.
        for (uint64_t m = 0; m < kEditedStates; ++m) row.push_back(2.0 + static_cast<double>((p * 3 + m) % 5));
        for (uint64_t m = 0; m < kEditedStates; ++m) row.push_back(0.5 + static_cast<double>((p + m) % 3));
        rows.push_back(row);
    }
    std::vector<uint64_t> known(phonemes * kEditedStates, ITimingDecider::kNotDecided);
    // Pins the last state before note n, the onset of that note: n = 1 gives state (3 - 1) * 5 + 4
    // = 14, ending at frame 40. The end of the last note stays undecided.
    for (uint64_t n = 1; n < notes; ++n) known[(n * kPhonemesPerNote - 1) * kEditedStates + kEditedStates - 1] = n * 40;

    nwsinger2::testing::TimingTestLabel label = PlainLabel(phonemes);
    LabelHolder holder;
    holder.SetLabel(&label);
    GlobalInterpolationRatio ratio;
    ratio.SetRatios({1.0});
    MatrixParameterReader<double> source(MakeMatrix(rows), &holder);
    DurationDecider durations(&source, &ratio, kEditedStates, false);
    NotSpecifiedTimingDecider inner(&holder);
    TimingOverwriter overwriter(&holder, &inner);
    TimingDecider decider(&durations, kEditedStates, false, &overwriter);

    std::vector<uint64_t> endFrames;
    uint64_t edit = 0;
    for (auto _ : state) {
        // Multiplying before dividing spreads the 200 edits over the song: with 300 phonemes,
        // edits 0, 1 and 2 fall on phonemes 0, 1 and 3, and edit 199 on 298.
        const uint64_t phoneme = (edit++ % kEditsPerSong) * phonemes / kEditsPerSong;
        source.GetFrames()(phoneme, 0) += edit % 2 == 0 ? 1.0 : -1.0;
        if (!decider.Open()) return state.SkipWithError("the decider does not open");
        overwriter.SetOverwriteList(known);
        if (!decider.ReadEndFrames(endFrames)) return state.SkipWithError("the song is not decided");
        decider.Close();
        // Keeps the compiler from dropping a read whose result is not used.
        benchmark::DoNotOptimize(endFrames.data());
    }
    state.counters["states"] = static_cast<double>(endFrames.size());
}
BENCHMARK(EditedSongTimingRead)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
