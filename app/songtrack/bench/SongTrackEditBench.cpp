#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/NoteTrack.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// A three-minute song of 600 notes on a song track with the tiny voice: the
// time from a note edit (the track's own edit, which analyses the score and
// hands it to the engine) to the first 100 ms of new audio at the edited
// note, over 200 edits spread over the song: median, 99th percentile and
// worst, and the median of the edit alone. The engine runs with its default
// worker count. The argument: every how many phrases one note sings phonemes
// of its own (0: none does).
//
// Then the cost of an edit of one note by the song's length, in phrases of
// ten quarter notes and a quarter rest (1,260 notes: twelve minutes at 120
// BPM): on the tiny voice (edit to audio as above), and on the tests'
// stand-in engine (the edit alone). An edit that costs what it changes costs
// the same at every length. Last, on the stand-in engine, a phrase moved up a
// semitone as the piano roll moves a selected range: copied, moved and written
// back.

namespace cantelo {

namespace {

using namespace SongTrackTesting;
using Clock = std::chrono::steady_clock;

constexpr int kTrackPhrases = 60;
constexpr int kTrackNotesPerPhrase = 10;
constexpr int kQuarter = TickTime::kTicksPerQuarterNote;
constexpr int kEighth = kQuarter / 2;
constexpr double kSecondsPerTick = TickTime::kSecondsPerTickAtOneBpm / TickTime::kDefaultBpm;
constexpr int kEdits = 200;
constexpr double kHeard = 0.1;

const char* const kTrackKana[] = {"\xe3\x81\x8b", "\xe3\x81\x95", "\xe3\x81\x9f", "\xe3\x81\xaa", "\xe3\x81\xaf",
                                  "\xe3\x81\xbe", "\xe3\x82\x84", "\xe3\x82\x89", "\xe3\x81\x82", "\xe3\x81\x84"};

constexpr int kOwnPhonemesNote = 4;
constexpr const char* kOwnPhonemes = "[h,o]";

void BM_SongTrackEditToAudio(benchmark::State& state) {
    juce::MessageManager::getInstance();
    NWSingerWrapper wrapper(true, nullptr, nullptr, nullptr, nullptr);
    const int ownPhonemesEvery = static_cast<int>(state.range(0));
    int clock = 0;
    for (int phrase = 0; phrase < kTrackPhrases; ++phrase) {
        for (int n = 0; n < kTrackNotesPerPhrase; ++n) {
            const int length = n % 3 == 0 ? kQuarter : kEighth * 3 / 2;
            std::string lyric = kTrackKana[n];
            if (ownPhonemesEvery > 0 && phrase % ownPhonemesEvery == 0 && n == kOwnPhonemesNote) lyric += kOwnPhonemes;
            wrapper.GetScore().noteTrack.Add(
                NoteTrack::MakeEvent(clock, length, lyric, 60 + (n * 5) % 12, 0, 3, false, false, false, 1, false),
                nullptr);
            clock += length;
        }
        clock += kQuarter;
    }
    if (!wrapper.LoadVoice(TinyVoice()) || !wrapper.SetSampleRate(48000))
        return state.SkipWithError("the tiny voice does not load");
    std::vector<double> samples;
    SynthesisRequest whole;
    whole.buffer = &samples;
    if (wrapper.GetEngine().Synthesize(whole, false) != 0) return state.SkipWithError("the song is not sung");
    std::vector<double> times, editTimes;
    for (auto _ : state) {
        double total = 0.0;
        for (int edit = 0; edit < kEdits; ++edit) {
            const int index = edit * (kTrackPhrases * kTrackNotesPerPhrase / kEdits) + 1;
            juce::ValueTree raised = wrapper.GetScore().noteTrack.GetEvent(index).createCopy();
            raised.setProperty(ScoreIds::PitchOctave, static_cast<int>(raised[ScoreIds::PitchOctave]) + 1, nullptr);
            SynthesisRequest heard;
            heard.beginSeconds = static_cast<int>(raised[ScoreIds::Clock]) * kSecondsPerTick;
            heard.endSeconds = heard.beginSeconds + kHeard;
            heard.buffer = &samples;
            const Clock::time_point start = Clock::now();
            const bool edited = wrapper.ChangeNotes({index}, {raised});
            editTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            const bool sung = edited && wrapper.GetEngine().Synthesize(heard, false) == 0;
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            total += times.back();
            if (!sung || samples.empty()) return state.SkipWithError("the edit is not sung");
        }
        state.SetIterationTime(total / 1000.0);
    }
    const auto at = [](std::vector<double>& values, double fraction) {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<size_t>(std::ceil(fraction * values.size())) - 1)];
    };
    state.counters["median_ms"] = at(times, 0.5);
    state.counters["p99_ms"] = at(times, 0.99);
    state.counters["worst_ms"] = times.back();
    // The edit alone, up to the engine holding the new analysis.
    state.counters["edit_median_ms"] = at(editTimes, 0.5);
}
BENCHMARK(BM_SongTrackEditToAudio)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

constexpr int kLengthNotesPerPhrase = 10;

// A song of `count` quarter notes, ten to a phrase with a quarter rest after each.
void AddLengthSong(NWSingerWrapper& wrapper, int count) {
    int clock = 0;
    for (int i = 0; i < count; ++i) {
        const int n = i % kLengthNotesPerPhrase;
        wrapper.GetScore().noteTrack.Add(
            NoteTrack::MakeEvent(clock, kQuarter, kTrackKana[n], 60 + (n * 5) % 12, 0, 3, false, false, false, 1, false),
            nullptr);
        clock += kQuarter + (n == kLengthNotesPerPhrase - 1 ? kQuarter : 0);
    }
}

// The note of edit `edit` out of kEdits spread over `count` notes, raised an octave.
juce::ValueTree RaisedNote(NWSingerWrapper& wrapper, int edit, int count, int& index) {
    index = static_cast<int>(static_cast<int64_t>(edit) * count / kEdits);
    juce::ValueTree raised = wrapper.GetScore().noteTrack.GetEvent(index).createCopy();
    raised.setProperty(ScoreIds::PitchOctave, static_cast<int>(raised[ScoreIds::PitchOctave]) + 1, nullptr);
    return raised;
}

// With `singWholeSong` false the song is not sung before the edits, so that the
// edits can be profiled at every length (the whole song takes a minute natively
// at 4,000 notes); each edit is still followed by the heard 100 ms.
void RunSongTrackEditByLength(benchmark::State& state, bool singWholeSong) {
    juce::MessageManager::getInstance();
    NWSingerWrapper wrapper(true, nullptr, nullptr, nullptr, nullptr);
    const int count = static_cast<int>(state.range(0));
    AddLengthSong(wrapper, count);
    if (!wrapper.LoadVoice(TinyVoice()) || !wrapper.SetSampleRate(48000))
        return state.SkipWithError("the tiny voice does not load");
    std::vector<double> samples;
    SynthesisRequest whole;
    whole.buffer = &samples;
    if (singWholeSong && wrapper.GetEngine().Synthesize(whole, false) != 0)
        return state.SkipWithError("the song is not sung");
    std::vector<double> times, editTimes;
    for (auto _ : state) {
        double total = 0.0;
        for (int edit = 0; edit < kEdits; ++edit) {
            int index = 0;
            const juce::ValueTree raised = RaisedNote(wrapper, edit, count, index);
            SynthesisRequest heard;
            heard.beginSeconds = static_cast<int>(raised[ScoreIds::Clock]) * kSecondsPerTick;
            heard.endSeconds = heard.beginSeconds + kHeard;
            heard.buffer = &samples;
            const Clock::time_point start = Clock::now();
            const bool edited = wrapper.ChangeNotes({index}, {raised});
            editTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            const bool sung = edited && wrapper.GetEngine().Synthesize(heard, false) == 0;
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            total += times.back();
            if (!sung || samples.empty()) return state.SkipWithError("the edit is not sung");
        }
        state.SetIterationTime(total / 1000.0);
    }
    const auto at = [](std::vector<double>& values, double fraction) {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<size_t>(std::ceil(fraction * values.size())) - 1)];
    };
    state.counters["median_ms"] = at(times, 0.5);
    state.counters["p99_ms"] = at(times, 0.99);
    state.counters["worst_ms"] = times.back();
    state.counters["edit_median_ms"] = at(editTimes, 0.5);
}

void BM_SongTrackEditByLength(benchmark::State& state) {
    RunSongTrackEditByLength(state, true);
}
BENCHMARK(BM_SongTrackEditByLength)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(1260)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_SongTrackEditUnsungByLength(benchmark::State& state) {
    RunSongTrackEditByLength(state, false);
}
BENCHMARK(BM_SongTrackEditUnsungByLength)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The argument's second value: 1 draws the pitch and volume curves along the whole song
// first, as a finished song has them.
void BM_StandInEditByLength(benchmark::State& state) {
    juce::MessageManager::getInstance();
    TestTrack track;
    const int count = static_cast<int>(state.range(0));
    AddLengthSong(track.wrapper, count);
    if (!track.wrapper.SetVoice(MakeVoice("EditByLength"))) return state.SkipWithError("the stand-in voice does not load");
    if (state.range(1) != 0) {
        if (!track.wrapper.SyncScoreToEngine()) return state.SkipWithError("the song is not analysed");
        std::vector<double> drawn(static_cast<size_t>(std::max(track.wrapper.GetFrameCount(), 0)));
        if (drawn.empty()) return state.SkipWithError("the song has no length");
        for (int kind : {kPitch, kVolume}) {
            for (size_t f = 0; f < drawn.size(); ++f) drawn[f] = 0.25 + 0.001 * static_cast<double>(f % 200) + kind;
            if (!track.wrapper.ChangeFrameParameters(kind, drawn, 0)) return state.SkipWithError("no curve drawn");
        }
    }
    std::vector<double> editTimes;
    for (auto _ : state) {
        double total = 0.0;
        for (int edit = 0; edit < kEdits; ++edit) {
            int index = 0;
            const juce::ValueTree raised = RaisedNote(track.wrapper, edit, count, index);
            const Clock::time_point start = Clock::now();
            const bool edited = track.wrapper.ChangeNotes({index}, {raised});
            editTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            total += editTimes.back();
            if (!edited) return state.SkipWithError("the edit is refused");
        }
        state.SetIterationTime(total / 1000.0);
    }
    std::sort(editTimes.begin(), editTimes.end());
    state.counters["median_ms"] = editTimes[editTimes.size() / 2];
    state.counters["p99_ms"] = editTimes[std::min(editTimes.size() - 1, editTimes.size() * 99 / 100)];
    state.counters["worst_ms"] = editTimes.back();
}
BENCHMARK(BM_StandInEditByLength)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1260, 0})
    ->Args({4000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

constexpr int kRangeMoves = 20;

void BM_StandInRangeMoveByLength(benchmark::State& state) {
    juce::MessageManager::getInstance();
    TestTrack track;
    const int count = static_cast<int>(state.range(0));
    AddLengthSong(track.wrapper, count);
    if (!track.wrapper.SetVoice(MakeVoice("RangeMoveByLength")))
        return state.SkipWithError("the stand-in voice does not load");
    std::vector<double> copyTimes, moveTimes;
    constexpr int kPhraseTicks = (kLengthNotesPerPhrase + 1) * kQuarter;
    const int phrases = count / kLengthNotesPerPhrase;
    for (auto _ : state) {
        double total = 0.0;
        for (int move = 0; move < kRangeMoves; ++move) {
            const int start = (move * phrases / kRangeMoves) * kPhraseTicks;
            const std::pair<int, int> range{start, start + kLengthNotesPerPhrase * kQuarter};
            juce::ValueTree moved("Copied");
            const Clock::time_point begin = Clock::now();
            const bool copied = track.wrapper.CopyNotesAndParameters(range, moved);
            copyTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            const bool done = copied && track.wrapper.ApplyNoteChanges(moved, 0, 1, {0, 128}, {-100.0, 100.0}, true) &&
                              track.wrapper.ChangeNotesAndParameters({range}, moved, false);
            moveTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            total += moveTimes.back();
            if (!done) return state.SkipWithError("the move is refused");
        }
        state.SetIterationTime(total / 1000.0);
    }
    std::sort(copyTimes.begin(), copyTimes.end());
    std::sort(moveTimes.begin(), moveTimes.end());
    state.counters["copy_median_ms"] = copyTimes[copyTimes.size() / 2];
    state.counters["median_ms"] = moveTimes[moveTimes.size() / 2];
    state.counters["worst_ms"] = moveTimes.back();
}
BENCHMARK(BM_StandInRangeMoveByLength)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

}  // namespace cantelo
