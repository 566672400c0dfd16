#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWNeuralVoice.h"
#include "engine/api/NWScore.h"
#include "engine/api/bench/ThreeMinuteSong.h"
#include "engine/controller/SynthesisOptionDefaults.h"
#include "engine/core/Configuration.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/tests/TinyVoice.h"

// The tiny voice singing a three-minute song of 600 notes: the whole render
// with no worker and with four ("rt_factor" is seconds sung per second
// spent), the time from a note edit to the first 100 ms of new audio at the
// edited note, and the peak memory of the process ("peak_mb").

namespace {

using namespace nwsinger2;
using Options = ScoreLabelMaker::LabelOutputOptions;

constexpr uint64_t kFramePeriod = 240;
constexpr double kFramesPerSecond = 200.0;
// The raised note: the first of phrase 30, in the middle of the song.
constexpr int kEditedNote = 30 * testing::kSongNotesPerPhrase;

AnalyzedLabel SongLabel(int raisedNote) {
    testing::JapanesePackage package;
    NWAnalyzer analyzer;
    analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0);
    NWScore score;
    testing::WriteThreeMinuteSong(score, testing::kSongPhrases, raisedNote);
    NWAnalyzedScore analysed;
    analyzer.Analyze(score, analysed);
    AnalyzedLabel label;
    const Options options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
    SingerLabelMaker(NeuralVoice::kSinger).MakeLabel(analysed.GetAnalyzedScore(), options, label);
    return label;
}

struct Song {
    Song() {
        OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
        testing::TinyVoice::Make(CANTELO_TEST_MODEL_DIR).WriteFile(path);
        loaded = voice.Load(path, {}) == 0;
        std::remove(path.c_str());
    }
    std::string path = "/tmp/cantelo-bench-tiny-voice.bin";
    NWNeuralVoice voice;
    bool loaded = false;
    AnalyzedLabel label = SongLabel(-1);
    AnalyzedLabel edited = SongLabel(kEditedNote);
};

Song& TheSong() {
    static Song song;
    return song;
}

Configuration SingerOptions(uint64_t threads) {
    Configuration options;
    SetSingerDefaultOptions(options);
    options.Set("SYNTHESIZER_NUM_THREADS", std::to_string(threads));
    const char* prefetching = threads == 0 ? "0" : "1.0";
    for (const char* key : {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "SYNTHESIZER_PRENET_INPUT_PREFETCHING_TIME",
                            "SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "SYNTHESIZER_VOCODER_PREFETCHING_TIME"}) {
        options.Set(key, prefetching);
    }
    return options;
}

uint64_t ReadFrames(ISynthesizer& synthesizer, uint64_t frames, std::vector<double>& block) {
    block.resize(frames * kFramePeriod);
    VectorParameterWrapper<double> out(block.data(), kFramePeriod);
    return synthesizer.Read(frames, out);
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Renders the whole song, 50 frames a read, from a fresh label each time.
void BM_RenderSong(benchmark::State& state) {
    Song& song = TheSong();
    if (!song.loaded) return state.SkipWithError("the tiny voice does not load");
    const auto threads = static_cast<uint64_t>(state.range(0));
    std::unique_ptr<ISynthesizer> synthesizer(song.voice.GetVoice().CreateSynthesizer(SingerOptions(threads)));
    if (!synthesizer) return state.SkipWithError("no synthesizer");
    std::vector<double> block;
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        synthesizer->SetLabel(song.edited, nullptr);
        synthesizer->SetLabel(song.label, nullptr);
        state.ResumeTiming();
        synthesizer->Open();
        frames = 0;
        for (uint64_t read; (read = ReadFrames(*synthesizer, 50, block)) != 0;) frames += read;
    }
    const double seconds = static_cast<double>(frames) / kFramesPerSecond;
    state.counters["song_s"] = seconds;
    state.counters["rt_factor"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(BM_RenderSong)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A note in the middle of the rendered song is raised (or put back): the
// new label is set, and the 100 ms from the edited note's start are read.
void BM_EditToFirst100Milliseconds(benchmark::State& state) {
    Song& song = TheSong();
    if (!song.loaded) return state.SkipWithError("the tiny voice does not load");
    const auto threads = static_cast<uint64_t>(state.range(0));
    std::unique_ptr<ISynthesizer> synthesizer(song.voice.GetVoice().CreateSynthesizer(SingerOptions(threads)));
    if (!synthesizer) return state.SkipWithError("no synthesizer");
    // The playhead: where the edited note begins, the first entry whose own
    // note differs.
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    const LabelContextExtractor note(analyzer, "/E:", "]");
    double playhead = 0.0;
    for (uint64_t entry = 0; entry < song.label.GetSize(); ++entry) {
        if (song.label.GetBeginTime(entry) >= 0.0) playhead = song.label.GetBeginTime(entry);
        if (std::string(note.Extract(song.label.GetContexts(entry))) != note.Extract(song.edited.GetContexts(entry))) break;
    }
    const auto frame = static_cast<int32_t>(playhead * kFramesPerSecond);
    std::vector<double> block;
    synthesizer->SetLabel(song.label, nullptr);
    synthesizer->Open();
    for (uint64_t read; (read = ReadFrames(*synthesizer, 50, block)) != 0;) {
    }
    bool raised = false;
    for (auto _ : state) {
        raised = !raised;
        synthesizer->SetLabel(raised ? song.edited : song.label, nullptr);
        synthesizer->Open();
        synthesizer->Seek(frame, 0);
        if (ReadFrames(*synthesizer, 20, block) != 20) state.SkipWithError("short read at the playhead");
    }
    state.counters["playhead_s"] = playhead;
}
BENCHMARK(BM_EditToFirst100Milliseconds)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
