#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/api/NWNeuralVoice.h"
#include "engine/api/tests/JapaneseSongLabel.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/BasicNeuralVocoder.h"
#include "engine/vocoder/tests/TinyVocoder.h"
#include "engine/voice/DnnEngine.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/IDnnLabelCompiler.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoice.h"

// The tiny voice as later work uses it: it loads in every variant, a label
// that the singer label maker makes from a real Japanese song compiles into
// the widths its models take, and every model runs on that input.

using namespace nwsinger2;
using nwsinger2::testing::JapaneseSongLabel;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::TinyVoiceWriter;
using Timing = ITimingInfoGetter::TimingInfo;

namespace {

const std::string kModelFolder = CANTELO_TEST_MODEL_DIR;
const std::string kTinyLibraryFolder = CANTELO_TEST_LIBRARY_DIR;

// A phoneme of 5 states of 4 frames: the record of one frame.
Timing FrameOf(uint16_t phoneme, uint32_t frame) {
    Timing timing;
    timing.phonemeIndex = phoneme;
    timing.stateIndex = static_cast<uint8_t>(frame / 4);
    timing.frameInPhoneme = frame;
    timing.frameInState = frame % 4;
    timing.phonemeLength = 20;
    timing.stateLength = 4;
    timing.stateCount = 5;
    return timing;
}

// State k of a phoneme on the sequence of states, one position each.
Timing StateOf(uint16_t phoneme, uint8_t state) {
    Timing timing;
    timing.phonemeIndex = phoneme;
    timing.stateIndex = state;
    timing.frameInPhoneme = state;
    timing.frameInState = 0;
    timing.phonemeLength = 5;
    timing.stateLength = 1;
    timing.stateCount = 5;
    return timing;
}

std::string KindText(DnnModuleKind kind) {
    return "model kind " + std::to_string(static_cast<int>(kind));
}

bool IsOneOf(const std::string& text, const std::vector<std::string>& texts) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The log amplitude at a frequency of the spectrum that a mel-cepstrum of the
// tiny voice's warping describes, in dB.
double EnvelopeDecibels(const std::vector<double>& cepstrum, double hertz) {
    constexpr double kAlpha = 0.55;
    const double omega = 2.0 * M_PI * hertz / 48000.0;
    const double warped = omega + 2.0 * std::atan(kAlpha * std::sin(omega) / (1.0 - kAlpha * std::cos(omega)));
    double sum = 0.0;
    for (size_t m = 0; m < cepstrum.size(); ++m) sum += cepstrum[m] * std::cos(static_cast<double>(m) * warped);
    return sum * 20.0 / std::log(10.0);
}

void ExpectFinite(const std::vector<float>& values, const std::string& what) {
    for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(std::isfinite(values[i])) << what << " at " << i;
}

class TinyVoiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { label_ = new AnalyzedLabel(JapaneseSongLabel()); }
    static void TearDownTestSuite() {
        delete label_;
        label_ = nullptr;
    }

    void SetUp() override {
        const std::vector<uint8_t> bytes =
            TinyVoice::Make(kModelFolder, TinyVoice::Runtime::kOnnx, TinyVoice::Vocoder::kOnnx).Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        ASSERT_EQ(voice_.Load(stream, {kTinyLibraryFolder}), StatusCode::Success);
    }

    const DnnModuleManager& Modules() const { return voice_.GetDnnVoice().GetModuleManager(); }

    IDnnLabelCompiler& Compiler(DnnModuleKind kind, int32_t language = 0) const {
        IDnnLabelCompiler* compiler = Modules().GetLabelCompiler(kind, language);
        EXPECT_NE(compiler, nullptr);
        return *compiler;
    }

    // Rows of one compiler's features, one per label entry and position.
    std::vector<double> Compile(IDnnLabelCompiler& compiler, const std::vector<Timing>& positions) const {
        const uint64_t width = compiler.GetSize();
        std::vector<double> rows(positions.size() * width, -1.0);
        for (size_t i = 0; i < positions.size(); ++i) {
            const FixedLengthStringList& contexts = label_->GetContexts(positions[i].phonemeIndex);
            EXPECT_EQ(compiler.Compile(contexts, positions[i], rows.data() + i * width, 0, width), StatusCode::Success)
                << "position " << i;
        }
        return rows;
    }

    // The model of (kind, language) through an engine: frames of its input
    // width in, frames of its output width out.
    std::vector<float> Run(DnnModuleKind kind, const std::vector<float>& input, int32_t language = 0) const {
        DnnModel* model = Modules().GetModel(kind, language);
        EXPECT_NE(model, nullptr);
        if (model == nullptr) return {};
        DnnEngine engine;
        EXPECT_EQ(engine.Set(model), StatusCode::Success);
        std::vector<float> output;
        EXPECT_EQ(engine.Run(input, output), StatusCode::Success) << KindText(kind);
        const uint64_t frames = input.size() / model->GetInputDimensions();
        EXPECT_EQ(output.size(), frames * model->GetOutputDimensions()) << KindText(kind);
        ExpectFinite(output, KindText(kind));
        return output;
    }

    // The FFNN output of every state of the song, from the Japanese and the
    // common context models joined into its input.
    std::vector<float> StateLevelOutput() const {
        const std::vector<Timing> states = States(label_->GetSize());
        const std::vector<float> unique =
            Run(DnnModuleKind::UNIQUE_CTXNN, Floats(Compile(Compiler(DnnModuleKind::UNIQUE_CTXNN, 1), states)), 1);
        const std::vector<float> common =
            Run(DnnModuleKind::COMMON_CTXNN, Floats(Compile(Compiler(DnnModuleKind::COMMON_CTXNN), states)));
        std::vector<float> joined;
        for (size_t i = 0; i < states.size(); ++i) {
            joined.insert(joined.end(), unique.begin() + i * TinyVoice::kUniqueOutputs,
                          unique.begin() + (i + 1) * TinyVoice::kUniqueOutputs);
            joined.insert(joined.end(), common.begin() + i * TinyVoice::kCommonOutputs,
                          common.begin() + (i + 1) * TinyVoice::kCommonOutputs);
        }
        return Run(DnnModuleKind::FFNN, joined);
    }

    // CNN1 input for the given label entries, 20 frames each: per frame
    // [note log F0 | frame positions | FFNN output of its state].
    std::vector<float> FrameLevelInput(const std::vector<uint16_t>& entries, const std::vector<float>& ffnn) const {
        const std::vector<double> notes = Compile(Compiler(DnnModuleKind::COMMON_CTXNN), States(label_->GetSize()));
        std::vector<float> input;
        for (size_t slot = 0; slot < entries.size(); ++slot) {
            const uint16_t p = entries[slot];
            const double note = notes[p * TinyVoice::kNumStates * TinyVoice::kCommonFeatures] * 120.0;
            const float lf0 = static_cast<float>(std::log(16.351597831287414) + note * std::log(2.0) / 12.0);
            for (uint32_t f = 0; f < 20; ++f) {
                const Timing frame = FrameOf(p, f);
                input.push_back(lf0);
                const std::vector<double> positions = Compile(Compiler(DnnModuleKind::CNN1), {frame});
                input.insert(input.end(), positions.begin(), positions.end());
                const auto row =
                    ffnn.begin() + (p * TinyVoice::kNumStates + frame.stateIndex) * TinyVoice::kFfnnOutputs;
                input.insert(input.end(), row, row + TinyVoice::kFfnnOutputs);
            }
        }
        return input;
    }

    // CNN2 input: per frame the CNN1 output, then the CNN1 input.
    static std::vector<float> Cnn2Input(const std::vector<float>& cnn1, const std::vector<float>& cnn1Input) {
        std::vector<float> input;
        for (uint64_t f = 0; f < TinyVoice::kCnnSegment; ++f) {
            input.insert(input.end(), cnn1.begin() + f * TinyVoice::kCnn1Outputs,
                         cnn1.begin() + (f + 1) * TinyVoice::kCnn1Outputs);
            input.insert(input.end(), cnn1Input.begin() + f * TinyVoice::kCnn1Inputs,
                         cnn1Input.begin() + (f + 1) * TinyVoice::kCnn1Inputs);
        }
        return input;
    }

    // The current phoneme of a label entry.
    static std::string PhonemeOf(uint64_t entry) {
        LabelAnalyzer analyzer(kSingerLabelTemplate);
        const LabelContextExtractor current(analyzer, "-", "+");
        return current.Extract(label_->GetContexts(entry));
    }

    static std::vector<Timing> States(uint64_t phonemes) {
        std::vector<Timing> positions;
        for (uint16_t p = 0; p < phonemes; ++p)
            for (uint8_t s = 0; s < TinyVoice::kNumStates; ++s) positions.push_back(StateOf(p, s));
        return positions;
    }

    static std::vector<float> Floats(const std::vector<double>& values) {
        return std::vector<float>(values.begin(), values.end());
    }

    static inline AnalyzedLabel* label_ = nullptr;
    NeuralVoice voice_;
};

}  // namespace

TEST(TinyVoiceVariants, EachLoadsThroughTheFacadeWithItsModels) {
    using Runtime = TinyVoice::Runtime;
    using Vocoder = TinyVoice::Vocoder;
    struct Case {
        const char* what;
        Runtime runtime;
        Vocoder vocoder;
        std::vector<DnnModuleKind> kinds;
    };
    const std::vector<DnnModuleKind> onnxKinds = {DnnModuleKind::UNIQUE_CTXNN, DnnModuleKind::COMMON_CTXNN,
                                                  DnnModuleKind::FFNN,         DnnModuleKind::CNN1,
                                                  DnnModuleKind::CNN2,         DnnModuleKind::DURNN};
    const std::vector<DnnModuleKind> libraryKinds = {DnnModuleKind::FFNN, DnnModuleKind::CNN1, DnnModuleKind::CNN2,
                                                     DnnModuleKind::DURNN};
    const Case cases[] = {
        {"ONNX models", Runtime::kOnnx, Vocoder::kNone, onnxKinds},
        {"model library", Runtime::kModelLibrary, Vocoder::kNone, libraryKinds},
        {"ONNX vocoder", Runtime::kOnnx, Vocoder::kOnnx, onnxKinds},
        {"library vocoder", Runtime::kOnnx, Vocoder::kLibrary, onnxKinds},
        {"library models and vocoder", Runtime::kModelLibrary, Vocoder::kLibrary, libraryKinds},
    };
    const nwsinger2::testing::ScratchFolder folder;
    const std::string path = folder.File("tiny-voice-variant.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinyVoice::Make(kModelFolder, c.runtime, c.vocoder).WriteFile(path);
        NWNeuralVoice facade;
        ASSERT_EQ(facade.Load(path, {kTinyLibraryFolder}), 0);
        const NeuralVoice& voice = facade.GetVoice();
        EXPECT_EQ(voice.GetLabelType(), NeuralVoice::kSinger);
        const DnnVoice& dnn = voice.GetDnnVoice();
        EXPECT_EQ(dnn.GetSamplingFrequency(), 48000u);
        EXPECT_EQ(dnn.GetFramePeriod(), 240u);
        EXPECT_EQ(dnn.GetFeatureRange("LF0"), (std::pair<uint64_t, uint64_t>{0, 2}));
        EXPECT_EQ(dnn.GetFeatureRange("MGC1"), (std::pair<uint64_t, uint64_t>{7, 38}));
        EXPECT_EQ(dnn.GetFeatureRange("BAP1"), (std::pair<uint64_t, uint64_t>{38, 42}));
        EXPECT_EQ(
            NeuralVoice::GetFeatureDimension("MGC", dnn.GetAcousticFeatures(), dnn.GetAcousticFeatureDimensions()),
            TinyVoice::kMelCepstrumWidth);
        for (DnnModuleKind kind : c.kinds) {
            const int32_t language = kind == DnnModuleKind::UNIQUE_CTXNN ? 1 : 0;
            EXPECT_NE(dnn.GetModuleManager().GetModel(kind, language), nullptr) << KindText(kind);
        }
        EXPECT_EQ(dnn.GetModuleManager().GetModel(DnnModuleKind::UNIQUE_CTXNN, 1) != nullptr,
                  c.runtime == Runtime::kOnnx);
        EXPECT_EQ(voice.GetNeuralVocoder().GetType(), c.vocoder == Vocoder::kNone ? 0 : 1);
        EXPECT_EQ(voice.IsVocoderCompatible(), true);
        std::vector<std::string> languages;
        EXPECT_EQ(facade.GetLanguages(languages), 0);
        EXPECT_EQ(languages,
                  c.runtime == Runtime::kOnnx ? std::vector<std::string>{"ja_JP"} : std::vector<std::string>{});
    }
    std::remove(path.c_str());
}

TEST(TinyVoiceVariants, FeatureWidthsThatNoLongerFitTheModelsFailWithAnEmptyVoice) {
    struct Case {
        const char* what;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"features one column short", "ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,30,4"},
        {"features one column over", "ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,31,5"},
        {"one more frame context than CNN1 takes", "FRAME_CONTEXT_DIMENSIONS", "5"},
        {"no note log F0 for CNN1", "LF0_CONTEXT_DIMENSIONS", "0"},
        {"a state context the FFNN does not take", "STATE_CONTEXT_DIMENSIONS", "1"},
        {"CNN segments not whole minimum runs", "CNN_MIN_FRAMES", "7"},
        {"FFNN said to take another width", "FFNN_NUM_INPUT_DIMENSIONS", "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinyVoiceWriter writer = TinyVoice::Make(kModelFolder);
        writer.dnnSettings[c.key] = c.value;
        const std::vector<uint8_t> bytes = writer.Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        NeuralVoice voice;
        EXPECT_EQ(voice.Load(stream, {kTinyLibraryFolder}), StatusCode::IoError);
        EXPECT_EQ(voice.GetLabelType(), 0);
        EXPECT_EQ(voice.GetDnnVoice().GetModuleManager().GetModel(DnnModuleKind::FFNN, 0), nullptr);
        EXPECT_EQ(voice.GetHmmVoiceSetManager().GetModuleCount(), 0u);
    }
}

TEST_F(TinyVoiceTest, ARealJapaneseLabelCompilesIntoTheWidthsOfTheModels) {
    ASSERT_EQ(label_->GetSize(), 32u);
    const FixedLengthStringList& first = label_->GetContexts(0);
    ASSERT_EQ(first.GetCount(), kSingerContextCount);

    struct Case {
        DnnModuleKind kind;
        int32_t language;
        uint64_t width;
    };
    const Case cases[] = {
        {DnnModuleKind::UNIQUE_CTXNN, 1, TinyVoice::kJapaneseFeatures},
        {DnnModuleKind::COMMON_CTXNN, 0, TinyVoice::kCommonFeatures},
        {DnnModuleKind::DURNN, 0, TinyVoice::kDurationFeatures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindText(c.kind));
        IDnnLabelCompiler& compiler = Compiler(c.kind, c.language);
        EXPECT_EQ(compiler.GetSize(), c.width);
        EXPECT_EQ(Modules().GetModel(c.kind, c.language)->GetInputDimensions(), c.width);
        const std::vector<double> rows = Compile(compiler, States(label_->GetSize()));
        for (double value : rows) {
            ASSERT_GE(value, 0.0);
            ASSERT_LE(value, 1.0);
        }
    }
    // The acoustic compiler gives the frame positions that CNN1 reads.
    IDnnLabelCompiler& frames = Compiler(DnnModuleKind::CNN1);
    EXPECT_EQ(frames.GetSize(), TinyVoice::kFrameContexts);
    EXPECT_EQ(&frames, &Compiler(DnnModuleKind::FFNN));
    const std::vector<double> positions = Compile(frames, {FrameOf(0, 0), FrameOf(0, 19)});
    EXPECT_EQ(positions,
              (std::vector<double>{0.0, 1.0, 0.05, std::log(20.0) / 6.0, 1.0, 0.0, 0.2, std::log(20.0) / 6.0}));
}

TEST_F(TinyVoiceTest, TheQuestionsReadTheRightContextsOfTheSong) {
    // Entries 0 to 2 are "pau", "a" and "k": the rest before the song, "a"
    // on C5, then the "k" of "ka" on D5; each asked in another state.
    const std::vector<double> unique =
        Compile(Compiler(DnnModuleKind::UNIQUE_CTXNN, 1), {StateOf(0, 0), StateOf(1, 4), StateOf(2, 2)});
    const uint64_t u = TinyVoice::kJapaneseFeatures;
    // State positions, then silence, breath, vowel, moraic nasal, voiced and
    // unvoiced consonant, geminate, a, i, u, e, o, left silence, left vowel,
    // right silence, right vowel, vowel type, consonant type.
    const std::vector<double> pau = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    const std::vector<double> a = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<double> k = {0.5, 0.5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(std::vector<double>(unique.begin(), unique.begin() + u), pau);
    EXPECT_EQ(std::vector<double>(unique.begin() + u, unique.begin() + 2 * u), a);
    EXPECT_EQ(std::vector<double>(unique.begin() + 2 * u, unique.end()), k);

    const std::vector<double> common = Compile(Compiler(DnnModuleKind::COMMON_CTXNN), {StateOf(1, 0)});
    // "a" sings C5 after a rest, before D5, dynamics "n", a note of 60 at
    // tempo 100, two semitones up to the next note.
    EXPECT_DOUBLE_EQ(common[0], 60.0 / 120.0);
    EXPECT_DOUBLE_EQ(common[1], 0.0);
    EXPECT_DOUBLE_EQ(common[2], 62.0 / 120.0);
    EXPECT_DOUBLE_EQ(common[3], 5.0 / 11.0);
    EXPECT_DOUBLE_EQ(common[4], 0.0);
    EXPECT_DOUBLE_EQ(common[5], 21.0 / 39.0);
    EXPECT_DOUBLE_EQ(common[6], 60.0 / 400.0);
    EXPECT_DOUBLE_EQ(common[7], 100.0 / 240.0);
    EXPECT_DOUBLE_EQ(common[8], 0.0);
}

TEST_F(TinyVoiceTest, EveryModelRunsOnTheCompiledSong) {
    const uint64_t phonemes = label_->GetSize();
    const std::vector<float> ffnn = StateLevelOutput();
    ASSERT_EQ(ffnn.size(), phonemes * TinyVoice::kNumStates * TinyVoice::kFfnnOutputs);

    // Frame level over one CNN segment: the first 20 phonemes of 20 frames.
    std::vector<uint16_t> entries(TinyVoice::kCnnSegment / 20);
    for (uint16_t p = 0; p < entries.size(); ++p) entries[p] = p;
    const std::vector<float> cnn1Input = FrameLevelInput(entries, ffnn);
    const std::vector<float> cnn1 = Run(DnnModuleKind::CNN1, cnn1Input);
    ASSERT_EQ(cnn1.size(), TinyVoice::kCnnSegment * TinyVoice::kCnn1Outputs);
    for (uint64_t f = 0; f < TinyVoice::kCnnSegment; ++f) {
        SCOPED_TRACE(f);
        // Log F0 is the note's; vowels and voiced consonants are voiced,
        // silences and unvoiced consonants are not.
        EXPECT_FLOAT_EQ(cnn1[f * TinyVoice::kCnn1Outputs], cnn1Input[f * TinyVoice::kCnn1Inputs]);
        const std::string phoneme = PhonemeOf(entries[f / 20]);
        const bool voiced =
            !IsOneOf(phoneme, {"pau", "sil", "br", "cl", "k", "s", "sh", "t", "ch", "ts", "h", "f", "p"});
        EXPECT_EQ(cnn1[f * TinyVoice::kCnn1Outputs + 1] > 0.5f, voiced) << phoneme;
        // The first band value: a voiced sound's bands take pitch pulses
        // (a high value), an unvoiced one's noise.
        EXPECT_EQ(cnn1[f * TinyVoice::kCnn1Outputs + 6] > 0.0f, voiced) << phoneme;
    }
    Run(DnnModuleKind::CNN2, Cnn2Input(cnn1, cnn1Input));

    // Durations, one row per phoneme: positive state means and variances,
    // then the phoneme's shift from its note onset (none: the vowels sit on
    // the beat) with a positive variance.
    std::vector<Timing> perPhoneme;
    for (uint16_t p = 0; p < phonemes; ++p) perPhoneme.push_back(StateOf(p, 0));
    const std::vector<float> durations =
        Run(DnnModuleKind::DURNN, Floats(Compile(Compiler(DnnModuleKind::DURNN), perPhoneme)));
    ASSERT_EQ(durations.size(), phonemes * TinyVoice::kDurationOutputs);
    // A vowel lasts long and may stretch to fill its note; a consonant is
    // short and keeps its length.
    for (uint16_t p = 0; p < phonemes; ++p) {
        const float* row = durations.data() + p * TinyVoice::kDurationOutputs;
        float length = 0.0f, spread = 0.0f;
        for (uint64_t s = 0; s < TinyVoice::kNumStates; ++s) {
            EXPECT_GT(row[s], 0.0f) << p;
            EXPECT_GT(row[TinyVoice::kNumStates + s], 0.0f) << p;
            length += row[s];
            spread += row[TinyVoice::kNumStates + s];
        }
        EXPECT_EQ(row[2 * TinyVoice::kNumStates], 0.0f) << p;
        EXPECT_GT(row[2 * TinyVoice::kNumStates + 1], 0.0f) << p;
        const std::string phoneme = PhonemeOf(p);
        if (IsOneOf(phoneme, {"a", "i", "u", "e", "o"})) {
            EXPECT_GE(length, 30.0f) << p;
            EXPECT_GE(spread, 50.0f) << p;
        } else if (IsOneOf(phoneme, {"k", "s", "t", "h", "n", "g", "y", "r", "m", "sh"})) {
            EXPECT_LE(length, 15.0f) << p << " " << phoneme;
            EXPECT_LE(spread, 10.0f) << p << " " << phoneme;
        }
    }

    // The neural vocoder turns one segment of frame features into samples.
    const NeuralVocoderModel& vocoder = voice_.GetNeuralVocoder().GetModel();
    ASSERT_EQ(vocoder.GetFrameFeatureDimension(), TinyVoice::kVocoderFrameFeatures);
    const uint64_t segment = vocoder.GetSegmentLength();
    std::vector<float> frameFeatures(segment * vocoder.GetFrameFeatureDimension(), 0.25f);
    std::vector<float> sampleFeatures(segment * vocoder.GetFramePeriod() * vocoder.GetSampleFeatureDimension(), 0.5f);
    std::vector<float> samples((segment - 2 * TinyVoice::kVocoderMargin) * vocoder.GetFramePeriod());
    EXPECT_EQ(voice_.GetNeuralVocoder().GetModel().Run(false, frameFeatures, sampleFeatures, {}, samples),
              StatusCode::Success);
    ExpectFinite(samples, "vocoder");
}

TEST_F(TinyVoiceTest, EachVowelsSpectrumHasItsFormants) {
    // One entry of each vowel, 20 frames each, repeated over a CNN segment.
    const char* vowels[] = {"a", "i", "u", "e", "o"};
    std::vector<uint16_t> entries;
    for (const char* vowel : vowels) {
        for (uint16_t p = 0; p < label_->GetSize(); ++p) {
            if (PhonemeOf(p) == vowel) {
                entries.push_back(p);
                break;
            }
        }
    }
    ASSERT_EQ(entries.size(), 5u) << "the song sings every vowel";
    while (entries.size() < TinyVoice::kCnnSegment / 20) entries.push_back(entries[entries.size() - 5]);
    const std::vector<float> ffnn = StateLevelOutput();
    const std::vector<float> cnn1Input = FrameLevelInput(entries, ffnn);
    const std::vector<float> cnn1 = Run(DnnModuleKind::CNN1, cnn1Input);
    const std::vector<float> cnn2 = Run(DnnModuleKind::CNN2, Cnn2Input(cnn1, cnn1Input));

    // The mel-cepstrum of a frame in the middle of each: C0 from CNN1, the
    // rest from CNN2.
    std::map<std::string, std::vector<double>> spectra;
    for (size_t v = 0; v < 5; ++v) {
        const uint64_t f = v * 20 + 10;
        std::vector<double> cepstrum = {cnn1[f * TinyVoice::kCnn1Outputs + 5]};
        cepstrum.insert(cepstrum.end(), cnn2.begin() + f * TinyVoice::kCnn2Outputs,
                        cnn2.begin() + f * TinyVoice::kCnn2Outputs + TinyVoice::kMelCepstrumWidth - 1);
        spectra[vowels[v]] = cepstrum;
    }
    // /a/ is loud where its first formant lies (800 Hz), /i/ is not, /u/
    // less so (its second formant lies close by, at 700 Hz); /i/ and /e/ are
    // loud at their second formant (about 2100 Hz), /a/, /u/ and /o/ are not;
    // the back vowels /u/ and /o/ peak low (below 700 Hz).
    const double a800 = EnvelopeDecibels(spectra["a"], 800.0);
    EXPECT_GT(a800 - EnvelopeDecibels(spectra["i"], 800.0), 10.0);
    EXPECT_GT(a800 - EnvelopeDecibels(spectra["u"], 800.0), 6.0);
    for (const char* front : {"i", "e"}) {
        for (const char* back : {"a", "u", "o"}) {
            EXPECT_GT(EnvelopeDecibels(spectra[front], 2100.0) - EnvelopeDecibels(spectra[back], 2100.0), 10.0)
                << front << " against " << back;
        }
    }
    for (const char* back : {"u", "o"}) {
        EXPECT_GT(EnvelopeDecibels(spectra[back], 500.0) - EnvelopeDecibels(spectra[back], 1500.0), 15.0) << back;
    }
    // Vowels are all about equally loud: C0 within 1 (a factor of e).
    for (const char* vowel : vowels) EXPECT_NEAR(spectra[vowel][0], spectra["a"][0], 1.0) << vowel;
}

TEST_F(TinyVoiceTest, ItsNeuralVocoderSingsEveryFrameFinitelyAndTheSameOnEveryRun) {
    // 157 frames: several segments and a short last one. The vocoder reads
    // voicing, log F0, the mel-cepstra, the bands and alpha per frame.
    constexpr uint64_t kFrames = 157;
    constexpr uint64_t kMelCepstra = TinyVoice::kMelCepstrumWidth;
    constexpr uint64_t kBands = TinyVoice::kBandWidth;
    NeuralVocoderModel& model = voice_.GetNeuralVocoder().GetModel();
    ASSERT_EQ(model.GetFramePeriod(), nwsinger2::testing::tiny_vocoder::kPeriod);
    const nwsinger2::testing::TinyVocoderPhrase phrase(kFrames, kMelCepstra, kBands);
    auto sing = [&](uint64_t block, int runs) {
        using nwsinger2::testing::MatrixParameterReader;
        MatrixParameterReader<double> logF0(phrase.logF0), continuousLogF0(phrase.continuousLogF0),
            melCepstrum(phrase.melCepstrum), band(phrase.band), alpha(phrase.alpha);
        BasicNeuralVocoder node(model, logF0, continuousLogF0, melCepstrum, band, alpha, nullptr, kMelCepstra, kBands,
                                0);
        std::vector<std::vector<double>> songs;
        for (int run = 0; run < runs; ++run) {
            EXPECT_TRUE(node.Open());
            songs.push_back(nwsinger2::testing::ReadTinyVocoderSong(node, block));
            node.Close();
            node.ReleaseCache();
        }
        return songs;
    };
    const std::vector<std::vector<double>> first = sing(16, 2);
    ASSERT_EQ(first[0].size(), kFrames * model.GetFramePeriod());
    for (double sample : first[0]) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_NE(std::count(first[0].begin(), first[0].end(), 0.0), static_cast<std::ptrdiff_t>(first[0].size()))
        << "the model sings something";
    EXPECT_TRUE(nwsinger2::testing::SameBytes(first[1], first[0])) << "reopened";
    EXPECT_TRUE(nwsinger2::testing::SameBytes(sing(kFrames, 1)[0], first[0])) << "another node, one block";
}
