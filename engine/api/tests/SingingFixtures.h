#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis/ScoreLabelMaker.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWNeuralVoice.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/JapaneseSongLabel.h"
#include "engine/controller/SynthesisOptionDefaults.h"
#include "engine/core/Configuration.h"
#include "engine/core/StatusCode.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/NoteName.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoice.h"

// The tiny voice singing the Japanese test song, as the facade's callers do
// it: the song read from MusicXML, analysed, labelled and sung.
namespace nwsinger2::testing::singing {

// The Japanese test song analysed with the Japanese test package.
class AnalysedSong {
public:
    AnalysedSong() {
        std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/songs/japanese-song.musicxml",
                           std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string document = text.str();
        EXPECT_EQ(score_.LoadMusicXml(document.data(), document.size()), 0);
        EXPECT_EQ(analyzer_.Initialize("ja_JPr", package_.Blocks(), nullptr, 0), 0);
        EXPECT_EQ(analyzer_.Analyze(score_, analysed_), 0);
    }

    NWAnalyzedScore& Analysed() { return analysed_; }

    // The singer label of the song as a singer sets it: times in seconds,
    // each phoneme carrying the bounds of its note.
    static AnalyzedLabel Label() {
        return JapaneseSongLabel(ScoreLabelMaker::LabelOutputOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                                                      ScoreLabelMaker::LabelOutputOptions::kNoteEnds));
    }

private:
    JapanesePackage package_;
    NWScore score_;
    NWAnalyzer analyzer_;
    NWAnalyzedScore analysed_;
};

// The tiny voice written to a file and loaded through the facade, with some of its
// settings changed when asked.
class LoadedTinyVoice {
public:
    explicit LoadedTinyVoice(TinyVoice::Vocoder vocoder = TinyVoice::Vocoder::kNone,
                             const std::string& name = "singing-tiny-voice.bin",
                             const TinyVoiceWriter::Settings& changes = {})
        : path_(folder_.File(name)) {
        TinyVoiceWriter writer = TinyVoice::Make(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kOnnx, vocoder);
        for (const auto& [key, value] : changes) writer.dnnSettings[key] = value;
        writer.WriteFile(path_);
        EXPECT_EQ(voice_.Load(path_, {CANTELO_TEST_LIBRARY_DIR}), 0);
    }
    ~LoadedTinyVoice() { std::remove(path_.c_str()); }

    NWNeuralVoice& Facade() { return voice_; }
    NeuralVoice& Voice() { return voice_.GetVoice(); }

private:
    // Of this process alone: another test program may load a voice of the same name.
    ScratchFolder folder_;
    std::string path_;
    NWNeuralVoice voice_;
};

// What a singer asks for, with the worker count and prefetching given.
inline Configuration SingingOptions(uint64_t threads) {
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

inline std::unique_ptr<ISynthesizer> CreateSynthesizer(NeuralVoice& voice, const Configuration& options) {
    return std::unique_ptr<ISynthesizer>(voice.CreateSynthesizer(options));
}

// Every sample of the set label, read in blocks of frames until a short read.
inline std::vector<double> SingAll(ISynthesizer& synthesizer, uint64_t blockFrames = 50) {
    std::vector<double> samples;
    const uint64_t period = synthesizer.GetFramePeriod();
    std::vector<double> block(blockFrames * period);
    EXPECT_TRUE(synthesizer.Open());
    for (;;) {
        VectorParameterWrapper<double> frames(block.data(), period);
        const uint64_t read = synthesizer.Read(blockFrames, frames);
        samples.insert(samples.end(), block.begin(), block.begin() + read * period);
        if (read < blockFrames) break;
    }
    return samples;
}

// The current phoneme and the note name of a label entry.
inline std::string ContextOf(const ILabel& label, uint64_t entry, const char* left, const char* right) {
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    return LabelContextExtractor(analyzer, left, right).Extract(label.GetContexts(entry));
}
inline std::string PhonemeOf(const ILabel& label, uint64_t entry) {
    return ContextOf(label, entry, "-", "+");
}
inline double NoteHertzOf(const ILabel& label, uint64_t entry) {
    return std::exp(NoteLogF0(ParseNoteName(ContextOf(label, entry, "/E:", "]"))));
}
inline bool IsVowel(const std::string& phoneme) {
    return phoneme == "a" || phoneme == "i" || phoneme == "u" || phoneme == "e" || phoneme == "o";
}

// The fundamental frequency of a stretch of voiced samples by
// autocorrelation: the first lag (from 1 ms on) whose normalised
// correlation comes within 10 % of the best, refined by a parabola.
inline double TrackPitch(const double* samples, uint64_t count, double rate) {
    const uint64_t shortest = static_cast<uint64_t>(rate / 1000.0);
    const uint64_t longest = static_cast<uint64_t>(rate / 60.0);
    if (count <= 2 * longest) return 0.0;
    const uint64_t window = count - longest;
    auto correlation = [&](uint64_t lag) {
        double product = 0.0, first = 0.0, second = 0.0;
        for (uint64_t i = 0; i < window; ++i) {
            product += samples[i] * samples[i + lag];
            first += samples[i] * samples[i];
            second += samples[i + lag] * samples[i + lag];
        }
        return first > 0.0 && second > 0.0 ? product / std::sqrt(first * second) : 0.0;
    };
    std::vector<double> values(longest + 2, 0.0);
    double best = 0.0;
    for (uint64_t lag = shortest; lag <= longest + 1; ++lag) {
        values[lag] = correlation(lag);
        if (lag <= longest) best = std::max(best, values[lag]);
    }
    for (uint64_t lag = shortest + 1; lag <= longest; ++lag) {
        const bool peak = values[lag] >= values[lag - 1] && values[lag] >= values[lag + 1];
        if (!peak || values[lag] < 0.9 * best) continue;
        const double left = values[lag - 1], centre = values[lag], right = values[lag + 1];
        const double curvature = left - 2.0 * centre + right;
        const double shift = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
        return rate / (static_cast<double>(lag) + shift);
    }
    return 0.0;
}

inline double Cents(double hertz, double reference) {
    return 1200.0 * std::log2(hertz / reference);
}

}  // namespace nwsinger2::testing::singing
