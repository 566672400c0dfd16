#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

// Loads of n notes or n tempo marks through the song track: the time per item (and the
// heap each loaded note holds) should not grow with n. Each size is loaded once untimed
// first: the heap grows to what the size needs, so the timed load pays for its own work
// and not for the system's first touch of the new pages (which, on a virtual machine,
// can double the time of a load of 100,000 items).

namespace cantelo {

namespace {

// Every song is of sixteenth notes at 120 quarters a minute, or faster, so that even
// 100,000 notes fit within the longest song a track holds.
constexpr short kFileTicksPerQuarter = 480;
constexpr double kFileTicksPerSixteenth = kFileTicksPerQuarter / 4.0;
// An SVP position unit per score tick, and the score ticks of a sixteenth.
constexpr int64_t kBlicksPerTick = 735000;
constexpr int64_t kTicksPerSixteenth = 240;

std::unique_ptr<Singer> NewTrack() {
    auto singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
    SongTrackTesting::UseStandInVoices();
    singer->SetVoice(SongTrackTesting::MakeVoice("Bench"));
    return singer;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped on their own and counted apart.
    return info.uordblks + info.hblkhd;
}

// n sixteenth notes with lyrics, each overlapping the next by half when asked.
juce::MidiMessageSequence Notes(int count, bool overlapping) {
    juce::MidiMessageSequence sung;
    for (int i = 0; i < count; ++i) {
        const double start = kFileTicksPerSixteenth * i;
        const double length = overlapping ? kFileTicksPerSixteenth * 1.5 : kFileTicksPerSixteenth;
        const int number = 48 + i % 24;
        const std::string lyric = "la";
        std::vector<juce::uint8> data{0xff, 0x05, static_cast<juce::uint8>(lyric.size())};
        data.insert(data.end(), lyric.begin(), lyric.end());
        sung.addEvent(juce::MidiMessage(data.data(), static_cast<int>(data.size()), start));
        sung.addEvent(juce::MidiMessage::noteOn(1, number, juce::uint8{90}), start);
        sung.addEvent(juce::MidiMessage::noteOff(1, number, juce::uint8{0}), start + length);
    }
    sung.updateMatchedPairs();
    return sung;
}

juce::MidiMessageSequence Tempos(int count) {
    juce::MidiMessageSequence tempos;
    for (int i = 0; i < count; ++i)
        tempos.addEvent(juce::MidiMessage::tempoMetaEvent(i % 2 == 0 ? 500000 : 400000), kFileTicksPerSixteenth * i);
    return tempos;
}

void LoadMidi(benchmark::State& state, int notes, int tempos, bool overlapping) {
    const juce::MidiMessageSequence sung = Notes(notes, overlapping);
    const juce::MidiMessageSequence tempoEvents = Tempos(tempos);
    const juce::MidiMessageSequence none;
    if (!NewTrack()->LoadMIDI(&sung, tempoEvents, none, kFileTicksPerQuarter, 40, false, false, 0, false, "", true)) {
        state.SkipWithError("the load refused");
        return;
    }
    size_t heldBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Singer> track = NewTrack();
        const size_t before = HeapInUse();
        state.ResumeTiming();
        if (!track->LoadMIDI(&sung, tempoEvents, none, kFileTicksPerQuarter, 40, false, false, 0, false, "", true)) {
            state.SkipWithError(("the load refused: " + track->GetLoadNotices().joinIntoString(" ")).toRawUTF8());
            break;
        }
        state.PauseTiming();
        heldBytes = HeapInUse() - before;
        track.reset();
        state.ResumeTiming();
    }
    const int items = std::max(notes, tempos);
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["seconds_per_item"] = benchmark::Counter(
        static_cast<double>(items) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    state.counters["heap_bytes_per_note"] = static_cast<double>(heldBytes) / std::max(notes, 1);
}

void BM_LoadMidiNotes(benchmark::State& state) {
    LoadMidi(state, static_cast<int>(state.range(0)), 1, false);
}

void BM_LoadMidiOverlappingNotes(benchmark::State& state) {
    LoadMidi(state, static_cast<int>(state.range(0)), 1, true);
}

// A tempo change on every note.
void BM_LoadMidiTempoMarks(benchmark::State& state) {
    LoadMidi(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), false);
}

// An SVP project of n notes of one track, with a tempo change on every note when asked.
std::string SvpProject(int notes, bool tempoOnEveryNote = false) {
    std::string tempos = R"({"position": 0, "bpm": 120.0})";
    for (int i = 1; tempoOnEveryNote && i < notes; ++i)
        tempos += R"(, {"position": )" + std::to_string(kTicksPerSixteenth * i * kBlicksPerTick) + R"(, "bpm": )" +
                  (i % 2 == 0 ? "120.0" : "150.0") + "}";
    std::string text = R"({"version": 153, "time": {"meter": [{"index": 0, "numerator": 4, "denominator": 4}],)"
                       R"( "tempo": [)" +
                       tempos +
                       R"(]}, "library": [], "tracks": [{"name": "voice",)"
                       R"( "mainRef": {"groupID": "main", "blickAbsoluteBegin": 0}, "mainGroup": {"notes": [)";
    for (int i = 0; i < notes; ++i) {
        if (i > 0) text += ",";
        text += R"({"onset": )" + std::to_string(kTicksPerSixteenth * i * kBlicksPerTick) + R"(, "duration": )" +
                std::to_string(kTicksPerSixteenth * kBlicksPerTick) + R"(, "pitch": )" + std::to_string(48 + i % 24) +
                R"(, "lyrics": "la"})";
    }
    return text + "]}, \"groups\": []}]}";
}

bool ReadSvp(const std::string& project, nwsynthesisdata::NWSingerData& data) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    return manager.LoadJson(project.data(), project.size()) == 0 && manager.GetSingerData(0, data) == 0;
}

void LoadSvp(benchmark::State& state, bool tempoOnEveryNote) {
    const int notes = static_cast<int>(state.range(0));
    const std::string project = SvpProject(notes, tempoOnEveryNote);
    {
        std::unique_ptr<Singer> track = NewTrack();
        nwsynthesisdata::NWSingerData data;
        if (!ReadSvp(project, data) || !track->LoadSVP(data, false, false)) {
            state.SkipWithError("the load refused");
            return;
        }
    }
    size_t heldBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Singer> track = NewTrack();
        const size_t before = HeapInUse();
        state.ResumeTiming();
        // The reader's copy of the song goes before the track takes it, as an import's does.
        nwsynthesisdata::NWSingerData data;
        if (!ReadSvp(project, data) || !track->LoadSVP(data, false, false)) {
            state.SkipWithError(("the load refused: " + track->GetLoadNotices().joinIntoString(" ")).toRawUTF8());
            break;
        }
        state.PauseTiming();
        heldBytes = HeapInUse() - before;
        track.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * notes);
    state.counters["seconds_per_item"] = benchmark::Counter(
        static_cast<double>(notes) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    state.counters["heap_bytes_per_note"] = static_cast<double>(heldBytes) / notes;
}

void BM_LoadSvpNotes(benchmark::State& state) {
    LoadSvp(state, false);
}

void BM_LoadSvpTempoMarks(benchmark::State& state) {
    LoadSvp(state, true);
}

// A saved track of n notes with a tempo change on every note, loaded into a track as
// one undo step, and that step undone.
void BM_LoadSavedTrackTempoMarks(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    juce::ValueTree saved("StateInformation");
    {
        std::unique_ptr<Singer> source = NewTrack();
        const juce::MidiMessageSequence none;
        const juce::MidiMessageSequence sung = Notes(notes, false);
        if (!source->LoadMIDI(&sung, Tempos(notes), none, kFileTicksPerQuarter, 40, false, false, 0, false, "",
                              false)) {
            state.SkipWithError("the source refused");
            return;
        }
        source->GetState(saved, false);
    }
    const bool undo = state.range(1) != 0;
    if (!NewTrack()->LoadProject(saved, SongTrackTesting::MakeVoice("Bench"), false, false, true)) {
        state.SkipWithError("the load refused");
        return;
    }
    size_t heldBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Singer> track = NewTrack();
        const size_t before = HeapInUse();
        state.ResumeTiming();
        if (!track->LoadProject(saved, SongTrackTesting::MakeVoice("Bench"), false, false, true)) {
            state.SkipWithError(("the load refused: " + track->GetLoadNotices().joinIntoString(" ")).toRawUTF8());
            break;
        }
        state.PauseTiming();
        // The loaded track with its undo step.
        heldBytes = HeapInUse() - before;
        state.ResumeTiming();
        if (undo) {
            state.PauseTiming();
            track->GetUndoManager().beginNewTransaction();
            state.ResumeTiming();
            track->GetUndoManager().undo();
        }
        state.PauseTiming();
        track.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * notes);
    state.counters["seconds_per_item"] = benchmark::Counter(
        static_cast<double>(notes) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    state.counters["heap_bytes_per_note"] = static_cast<double>(heldBytes) / notes;
}

}  // namespace

BENCHMARK(BM_LoadMidiNotes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadMidiOverlappingNotes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LoadMidiTempoMarks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadSvpNotes)->Arg(1000)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The project reader takes at most 131,072 notes and marks.
BENCHMARK(BM_LoadSvpTempoMarks)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadSavedTrackTempoMarks)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace cantelo
