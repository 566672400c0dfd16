#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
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

// What the singing benchmarks share: the tiny voice with the engine's
// vocoder (or its neural one), the Japanese analyser, the three-minute song
// and a plan of edits spread over it.
namespace nwsinger2::bench {

using LabelOptions = ScoreLabelMaker::LabelOutputOptions;

constexpr uint64_t kFramePeriod = 240;
constexpr double kFramesPerSecond = 200.0;
// An edit is heard when the first 100 ms of new audio at the playhead are there.
constexpr uint64_t kHeardFrames = 20;
constexpr double kHeardSeconds = 0.1;

// The tiny voice loaded through the facade, the analyser, and the label maker.
struct TinySinger {
    explicit TinySinger(testing::TinyVoice::Vocoder vocoder = testing::TinyVoice::Vocoder::kNone) {
        OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
        const std::string path = "/tmp/cantelo-bench-tiny-voice-" + std::to_string(::getpid()) + ".bin";
        testing::TinyVoice::Make(CANTELO_TEST_MODEL_DIR, testing::TinyVoice::Runtime::kOnnx, vocoder).WriteFile(path);
        loaded = voice.Load(path, {}) == 0 && analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0) == 0;
        std::remove(path.c_str());
    }

    // The song with the notes that `raised` names a whole tone higher.
    AnalyzedLabel Label(const std::function<bool(int)>& raised, int phrases = testing::kSongPhrases) {
        NWScore score;
        testing::WriteThreeMinuteSong(score, phrases, raised);
        NWAnalyzedScore analysed;
        analyzer.Analyze(score, analysed);
        AnalyzedLabel label;
        const LabelOptions options(false, ScorePhonemeLabeler::kOverwriteClear, LabelOptions::kNoteEnds);
        SingerLabelMaker(NeuralVoice::kSinger).MakeLabel(analysed.GetAnalyzedScore(), options, label);
        return label;
    }

    testing::JapanesePackage package;
    NWAnalyzer analyzer;
    NWNeuralVoice voice;
    bool loaded = false;
};

inline TinySinger& TheSinger() {
    static TinySinger singer;
    return singer;
}

inline TinySinger& TheNeuralSinger() {
    static TinySinger singer(testing::TinyVoice::Vocoder::kOnnx);
    return singer;
}

// Engine options with the worker count given and one second of prefetching
// when there are workers.
inline Configuration EngineOptions(uint64_t threads) {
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

inline uint64_t ReadFrames(ISynthesizer& synthesizer, uint64_t frames, std::vector<double>& block) {
    block.resize(frames * kFramePeriod);
    VectorParameterWrapper<double> out(block.data(), kFramePeriod);
    return synthesizer.Read(frames, out);
}

// 200 edits spread evenly over the song, each raising one more note: edit i
// raises notes 1, 4, ..., 3i + 1. The playhead of an edit is the start of the
// first label entry whose note changed.
class EditPlan {
public:
    static constexpr int kEdits = 200;

    static int EditedNote(int edit) { return edit * (testing::kSongNotes / kEdits) + 1; }
    // The notes raised once edits 0 … `edit` are made (none for -1).
    static std::function<bool(int)> RaisedAfter(int edit) {
        return [edit](int note) { return note % 3 == 1 && note <= EditedNote(edit); };
    }

    explicit EditPlan(TinySinger& singer) {
        const LabelAnalyzer analyzer(kSingerLabelTemplate);
        const LabelContextExtractor note(analyzer, "/E:", "]");
        AnalyzedLabel before = singer.Label(RaisedAfter(-1));
        for (int edit = 0; edit < kEdits; ++edit) {
            AnalyzedLabel after = singer.Label(RaisedAfter(edit));
            double playhead = 0.0;
            for (uint64_t entry = 0; entry < after.GetSize(); ++entry) {
                if (after.GetBeginTime(entry) >= 0.0) playhead = after.GetBeginTime(entry);
                if (std::string(note.Extract(before.GetContexts(entry))) != note.Extract(after.GetContexts(entry)))
                    break;
            }
            playheads_.push_back(playhead);
            before = std::move(after);
        }
    }

    double Playhead(int edit) const { return playheads_[static_cast<size_t>(edit)]; }

private:
    std::vector<double> playheads_;
};

inline const EditPlan& ThePlan() {
    static const EditPlan plan(TheSinger());
    return plan;
}

// Median, 99th percentile and worst of the edits' times in milliseconds as
// counters, their sum as the iteration's time.
inline void ReportEditTimes(benchmark::State& state, std::vector<double> milliseconds) {
    if (milliseconds.empty()) return;
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double fraction) {
        const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(milliseconds.size()))) - 1;
        return milliseconds[std::min(index, milliseconds.size() - 1)];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = milliseconds.back();
    state.counters["edits"] = static_cast<double>(milliseconds.size());
}

}  // namespace nwsinger2::bench
