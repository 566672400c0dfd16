#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/voice/tests/TinyVoiceWriter.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

namespace nwsinger2::testing {

// The tiny voice: a complete voice of our own that a real singer label runs
// through. 48 kHz, 240-sample frames, five states per phoneme, Japanese.
//
// Model inputs and outputs, one row per frame (or per phoneme state):
//   ja_JP_UNIQUE_CTXNN  Japanese definitions (2 state positions, 18 phoneme
//                       questions) -> 8
//   COMMON_CTXNN        common definitions (notes, dynamics, intervals,
//                       note length, tempo, rest) -> 4
//   FFNN                [unique 8 | common 4] -> 16
//   CNN1                [note log F0 1 | frame positions 4 | FFNN 16] -> 7:
//                       LF0 2 (log F0 = input column 0, voicing), VIB 3
//                       (depth, rate, voicing), MGC0 1 (C0), BAP0 1
//   CNN2                [CNN1 7 | CNN1 input 21] -> 35: MGC1 31, BAP1 4
//   DURNN               duration definitions -> 12: five state means, five
//                       state variances, the phoneme's shift from its note
//                       onset and its variance (frames)
// The neural vocoder takes 40 frame features (voicing, log F0, MGC 32, BAP 5,
// alpha) and 3 features per sample, 40-frame segments with margins of 4;
// its ONNX model sings a pulse made from each sample's sine at the pitch
// where the sample is voiced and its noise elsewhere, at the frame's
// loudness (read from its mel-cepstrum, which gives each sound class its
// level): the notes at their pitch, without the vowels.
//
// The voice sings: each phoneme belongs to one of eight sound classes (the
// five vowels, voiced consonants with the moraic nasal, unvoiced consonants,
// and silence with breath and the geminate). The Japanese context model's
// outputs mark the class and the FFNN's first eight outputs pass it on;
// CNN1 and CNN2 give the class's mel-cepstrum (for a vowel, derived from
// its published sung formants), band values and voicing at the note's log
// F0, and the duration model gives consonants about 12 frames and vowels and
// silences about 40 that stretch to fit the notes, and puts each vowel's
// start on its note.
//
// The models come from make_test_models.py (tiny_voice_models), whose
// widths must stay those named here. To extend the voice, change the
// definitions or the widths here and there together; the tests load the
// voice, compile a real label and run every model.
struct TinyVoice {
    enum class Runtime { kOnnx, kModelLibrary };
    enum class Vocoder { kNone, kOnnx, kLibrary };

    static constexpr uint64_t kNumStates = 5;
    static constexpr uint64_t kLf0Contexts = 1;
    static constexpr uint64_t kFrameContexts = 4;
    static constexpr uint64_t kStatePositions = 2;
    static constexpr uint64_t kJapaneseFeatures = 20;
    static constexpr uint64_t kUniqueOutputs = 8;
    static constexpr uint64_t kCommonFeatures = 9;
    static constexpr uint64_t kCommonOutputs = 4;
    static constexpr uint64_t kFfnnOutputs = 16;
    static constexpr uint64_t kCnn1Outputs = 7;
    static constexpr uint64_t kMelCepstrumWidth = 32;  // MGC0 1 and MGC1 31
    static constexpr uint64_t kBandWidth = 5;          // BAP0 1 and BAP1 4
    static constexpr uint64_t kCnn2Outputs = kMelCepstrumWidth - 1 + kBandWidth - 1;
    static constexpr uint64_t kDurationFeatures = 9;
    static constexpr uint64_t kDurationOutputs = 2 * kNumStates + 2;
    static constexpr uint64_t kContextSegment = 16;
    static constexpr uint64_t kCnnSegment = 400;
    static constexpr uint64_t kCnnMinFrames = 8;
    static constexpr uint64_t kCodeWidth = kLf0Contexts + kFrameContexts;
    static constexpr uint64_t kFfnnInputs = kUniqueOutputs + kCommonOutputs;
    static constexpr uint64_t kCnn1Inputs = kCodeWidth + kFfnnOutputs;
    static constexpr uint64_t kCnn2Inputs = kCnn1Outputs + kCnn1Inputs;
    static constexpr uint64_t kVocoderFrameFeatures = 2 + kMelCepstrumWidth + kBandWidth + 1;
    static constexpr uint64_t kVocoderSampleFeatures = 3;
    static constexpr uint64_t kVocoderSegment = 40;
    static constexpr uint64_t kVocoderMargin = 4;
    static constexpr const char* kLibraryName = "libcantelo_test_model_plain.so";

    // Frame positions: the frame-context columns of the model input.
    static constexpr const char* kFrameDefinitions =
        "# where the frame lies in its phoneme and state\n"
        "Pos_Percent_C-Frame_in_Phone(Fw) MIN=0 MAX=100\n"
        "Pos_Percent_C-Frame_in_Phone(Bw) MIN=0 MAX=100\n"
        "Pos_C-Frame_in_State(Fw) MIN=0 MAX=20\n"
        "Log_Phone_Duration MIN=0 MAX=6\n";

    // The Japanese context model's input: the state, then the phonemes of
    // the singer label (current, left, right and its type letter).
    static constexpr const char* kJapaneseDefinitions =
        "Pos_C-State_in_Phone(Fw) MIN=2 MAX=6\n"
        "Pos_C-State_in_Phone(Bw) MIN=2 MAX=6\n"
        "C-Silence {*-pau+*,*-sil+*}\n"
        "C-Breath {*-br+*}\n"
        "C-Vowel {*-a+*,*-i+*,*-u+*,*-e+*,*-o+*}\n"
        "C-Moraic_Nasal {*-N+*}\n"
        "C-Voiced_Consonant {*-g+*,*-z+*,*-j+*,*-d+*,*-b+*,*-m+*,*-n+*,*-r+*,*-y+*,*-w+*}\n"
        "C-Unvoiced_Consonant {*-k+*,*-s+*,*-sh+*,*-t+*,*-ch+*,*-ts+*,*-h+*,*-f+*,*-p+*}\n"
        "C-Geminate {*-cl+*}\n"
        "C-Phone_a {*-a+*}\n"
        "C-Phone_i {*-i+*}\n"
        "C-Phone_u {*-u+*}\n"
        "C-Phone_e {*-e+*}\n"
        "C-Phone_o {*-o+*}\n"
        "L-Silence {*^pau-*,*^sil-*,*^br-*}\n"
        "L-Vowel {*^a-*,*^i-*,*^u-*,*^e-*,*^o-*}\n"
        "R-Silence {*+pau=*,*+sil=*,*+br=*}\n"
        "R-Vowel {*+a=*,*+i=*,*+u=*,*+e=*,*+o=*}\n"
        "C-Type_Vowel {v@*}\n"
        "C-Type_Consonant {c@*}\n";

    // The common context model's input: the notes around the phoneme.
    static constexpr const char* kCommonDefinitions =
        "C-Note_Abs_Scale<=C0 {*/E:C0]*}\n"
        "L-Note_Abs_Scale<=C0 {*/D:C0!*}\n"
        "R-Note_Abs_Scale<=C0 {*/F:C0#*}\n"
        "C-Note_Dynamic<=p4 {*-p4^*}\n"
        "C-Note_Prev_Delta_Abs_Scale<=-19 {*~m19+*}\n"
        "C-Note_Next_Delta_Abs_Scale<=-19 {*+m19!*}\n"
        "C-Note_Length {*@%d#*} MIN=0 MAX=400\n"
        "C-Tempo {*~%d!*} MIN=0 MAX=240\n"
        "C-Rest {*/E:xx]*}\n";

    // The duration model's input: the phoneme's kind and its note's length.
    static constexpr const char* kDurationDefinitions =
        "C-Silence {*-pau+*,*-sil+*}\n"
        "C-Breath {*-br+*}\n"
        "C-Vowel {*-a+*,*-i+*,*-u+*,*-e+*,*-o+*,*-N+*}\n"
        "C-Voiced_Consonant {*-g+*,*-z+*,*-j+*,*-d+*,*-b+*,*-m+*,*-n+*,*-r+*,*-y+*,*-w+*}\n"
        "C-Unvoiced_Consonant {*-k+*,*-s+*,*-sh+*,*-t+*,*-ch+*,*-ts+*,*-h+*,*-f+*,*-p+*}\n"
        "C-Geminate {*-cl+*}\n"
        "R-Vowel {*+a=*,*+i=*,*+u=*,*+e=*,*+o=*}\n"
        "C-Note_Length {*@%d#*} MIN=0 MAX=400\n"
        "C-Tempo {*~%d!*} MIN=0 MAX=240\n";

    // Realignment puts the start of each note's core phoneme (its vowel or
    // moraic nasal) on the note onset, moved by the duration model's
    // phoneme-level value, which the timing tune pulls toward these gaps
    // (frames): the consonants are sung before the beat.
    static constexpr const char* kCorePhonemes = "*-a+*,*-i+*,*-u+*,*-e+*,*-o+*,*-N+*";
    static constexpr const char* kBasicTimingGaps =
        "*-a+*:0,*-i+*:0,*-u+*:0,*-e+*:0,*-o+*:0,*-N+*:0,*-pau+*:0,*-sil+*:0";
    // The whole voice. The ONNX runtime reads its models from modelFolder
    // (where make_test_models.py wrote them); a model library and a library
    // vocoder are the test library, found in the folders given to the load.
    static TinyVoiceWriter Make(const std::string& modelFolder, Runtime runtime = Runtime::kOnnx,
                                Vocoder vocoder = Vocoder::kNone) {
        TinyVoiceWriter writer;
        writer.dnnSettings = DnnSettings(runtime);
        writer.dnnRecords = DnnRecords(modelFolder, runtime);
        if (vocoder != Vocoder::kNone) writer.vocoderPart = VocoderPart(modelFolder, vocoder);
        return writer;
    }

    static TinyVoiceWriter::Settings DnnSettings(Runtime runtime) {
        TinyVoiceWriter::Settings settings = {
            {"SAMPLING_FREQUENCY", "48000"},
            {"FRAME_PERIOD", "240"},
            {"NUM_STATES", Text(kNumStates)},
            {"LF0_CONTEXT_DIMENSIONS", Text(kLf0Contexts)},
            {"FRAME_CONTEXT_DIMENSIONS", Text(kFrameContexts)},
            {"CNN_MIN_FRAMES", Text(kCnnMinFrames)},
            {"ACOUSTIC_FEATURES", "LF0,VIB,MGC0,BAP0,MGC1,BAP1"},
            {"ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,31,4"},
            {"USE_DURNN_QUESTION", "true"},
            {"RAL_CORE_PHONEMES", kCorePhonemes},
            {"BASIC_TIMING_GAPS", kBasicTimingGaps},
        };
        if (runtime == Runtime::kOnnx) {
            settings["RUNTIME_TYPE"] = "onnxruntime";
            settings["LANGUAGE"] = "ja_JP";
            AddModel(settings, "ja_JP_UNIQUE_CTXNN", kJapaneseFeatures, kUniqueOutputs, kContextSegment);
            AddModel(settings, "COMMON_CTXNN", kCommonFeatures, kCommonOutputs, kContextSegment);
            AddModel(settings, "FFNN", kFfnnInputs, kFfnnOutputs, kContextSegment);
        } else {
            // A library voice has no per-language models: its one compiler
            // gives the frame positions, then the state and phoneme
            // contexts that the Japanese context model reads otherwise.
            settings["RUNTIME_TYPE"] = "dynamic_library";
            settings["LIBRARY_NAME"] = kLibraryName;
            settings["STATE_CONTEXT_DIMENSIONS"] = Text(kStatePositions);
            settings["PHONEME_CONTEXT_DIMENSIONS"] = Text(kJapaneseFeatures - kStatePositions);
            AddModel(settings, "FFNN", kJapaneseFeatures, kFfnnOutputs, kContextSegment);
        }
        AddModel(settings, "CNN1", kCnn1Inputs, kCnn1Outputs, kCnnSegment);
        AddModel(settings, "CNN2", kCnn2Inputs, kCnn2Outputs, kCnnSegment);
        AddModel(settings, "DURNN", kDurationFeatures, kDurationOutputs, kContextSegment);
        return settings;
    }

    // The records after the DNN settings, in the order the module manager
    // reads them.
    static std::vector<uint8_t> DnnRecords(const std::string& modelFolder, Runtime runtime,
                                           const std::string& cnn1 = "tiny_cnn1.onnx",
                                           const std::string& cnn2 = "tiny_cnn2.onnx",
                                           const std::string& durnn = "tiny_durnn.onnx") {
        VoiceStreamWriter records;
        if (runtime == Runtime::kModelLibrary) {
            records.CompilerBlock(std::string(kFrameDefinitions) + kJapaneseDefinitions)
                .CompilerBlock(kDurationDefinitions);
            return TinyVoiceWriter::ReadAll(records.Stream());
        }
        records.CompilerBlock(kFrameDefinitions)
            .CompilerBlock(kJapaneseDefinitions)
            .ModelSet({Model(modelFolder, "tiny_unique_ctxnn.onnx")}, kOneThread)
            .CompilerBlock(kCommonDefinitions)
            .ModelSet({Model(modelFolder, "tiny_common_ctxnn.onnx")}, kOneThread)
            .ModelSet({Model(modelFolder, "tiny_ffnn.onnx")}, kOneThread)
            .ModelSet({Model(modelFolder, cnn1)}, kOneThread)
            .ModelSet({Model(modelFolder, cnn2)}, kOneThread)
            .CompilerBlock(kDurationDefinitions)
            .ModelSet({Model(modelFolder, durnn)}, kOneThread);
        return TinyVoiceWriter::ReadAll(records.Stream());
    }

    // The echo voice: the tiny ONNX voice with three styles of a 2-wide style
    // code, two emotions of a 2-wide emotion code and a speaker code of 3
    // columns (two given, one padded), whose CNN1 and CNN2 models give back
    // their input. CNN1's output is then its input:
    //   [note log F0 1 | style 2 | emotion 2 | speaker 3 | frame positions 4 |
    //    FFNN 16]
    // read as LF0 2, VIB 3, MGC0 1, BAP0 1 and ECHO1 21; CNN2's output is its
    // input [CNN1 28 | CNN1 input 28], read as MGC1 31, BAP1 4 and ECHO2 21.
    static constexpr uint64_t kEchoStyleWidth = 2;
    static constexpr uint64_t kEchoEmotionWidth = 2;
    static constexpr uint64_t kEchoSpeakerWidth = 3;
    static constexpr uint64_t kEchoCodeWidth = kLf0Contexts + kEchoStyleWidth + kEchoEmotionWidth + kEchoSpeakerWidth;
    static constexpr uint64_t kEchoCnn1 = kEchoCodeWidth + kFrameContexts + kFfnnOutputs;
    static constexpr uint64_t kEchoCnn2 = kEchoCnn1 + kEchoCodeWidth + kFrameContexts + kFfnnOutputs;
    static constexpr const char* kEchoStyleCodes = "1,0;0,1;0.5,0.5";
    static constexpr const char* kEchoEmotionCodes = "1,0;0,1";
    static constexpr const char* kEchoSpeakerCode = "0.25,0.75";

    static TinyVoiceWriter MakeEcho(const std::string& modelFolder) {
        TinyVoiceWriter writer = Make(modelFolder);
        TinyVoiceWriter::Settings& settings = writer.dnnSettings;
        settings["STYLE_CONTEXT_DIMENSIONS"] = Text(kEchoStyleWidth);
        settings["EMOTION_CONTEXT_DIMENSIONS"] = Text(kEchoEmotionWidth);
        settings["SPEAKER_CONTEXT_DIMENSIONS"] = Text(kEchoSpeakerWidth);
        settings["STYLE_CODE"] = kEchoStyleCodes;
        settings["EMOTION_CODE"] = kEchoEmotionCodes;
        settings["SPEAKER_CODE"] = kEchoSpeakerCode;
        settings["ACOUSTIC_FEATURES"] = "LF0,VIB,MGC0,BAP0,ECHO1,MGC1,BAP1,ECHO2";
        settings["ACOUSTIC_FEATURE_DIMENSIONS"] = "2,3,1,1,21,31,4,21";
        AddModel(settings, "CNN1", kEchoCnn1, kEchoCnn1, kCnnSegment);
        AddModel(settings, "CNN2", kEchoCnn2, kEchoCnn2, kCnnSegment);
        writer.dnnRecords = DnnRecords(modelFolder, Runtime::kOnnx, "tiny_echo_cnn1.onnx", "tiny_echo_cnn2.onnx");
        return writer;
    }

    // The bilingual voice: the tiny ONNX voice that sings Japanese (language
    // 1) and English (language 2), the second with the Japanese context
    // definitions and model standing in for its own and an HMM voice set of
    // its own. Per-language settings are given as "en_US_" and the key.
    static TinyVoiceWriter MakeBilingual(const std::string& modelFolder) {
        TinyVoiceWriter writer = Make(modelFolder);
        writer.dnnSettings["LANGUAGE"] = "ja_JP,en_US";
        AddModel(writer.dnnSettings, "en_US_UNIQUE_CTXNN", kJapaneseFeatures, kUniqueOutputs, kContextSegment);
        const std::vector<uint8_t> unique = Model(modelFolder, "tiny_unique_ctxnn.onnx");
        VoiceStreamWriter records;
        records.CompilerBlock(kFrameDefinitions)
            .CompilerBlock(kJapaneseDefinitions)
            .ModelSet({unique}, kOneThread)
            .CompilerBlock(kJapaneseDefinitions)
            .ModelSet({unique}, kOneThread)
            .CompilerBlock(kCommonDefinitions)
            .ModelSet({Model(modelFolder, "tiny_common_ctxnn.onnx")}, kOneThread)
            .ModelSet({Model(modelFolder, "tiny_ffnn.onnx")}, kOneThread)
            .ModelSet({Model(modelFolder, "tiny_cnn1.onnx")}, kOneThread)
            .ModelSet({Model(modelFolder, "tiny_cnn2.onnx")}, kOneThread)
            .CompilerBlock(kDurationDefinitions)
            .ModelSet({Model(modelFolder, "tiny_durnn.onnx")}, kOneThread);
        writer.dnnRecords = TinyVoiceWriter::ReadAll(records.Stream());
        writer.hmmVoiceSets.push_back(writer.hmmVoiceSets.front());
        return writer;
    }

    static TinyVoiceWriter::Settings VocoderSettings(Vocoder vocoder) {
        TinyVoiceWriter::Settings settings = {
            {"NEURAL_VOCODER_TYPE", "1"},
            {"ACOUSTIC_FEATURES", "LF0,MGC,BAP"},
            {"ACOUSTIC_FEATURE_DIMENSIONS", "2,32,5"},
            {"SAMPLE_FEATURE_DIMENSION", Text(kVocoderSampleFeatures)},
            {"SAMPLING_FREQUENCY", "48000"},
            {"FRAME_PERIOD", "240"},
            {"SEGMENT_LENGTH", Text(kVocoderSegment)},
            {"LEFT_MARGIN_LENGTH", Text(kVocoderMargin)},
            {"RIGHT_MARGIN_LENGTH", Text(kVocoderMargin)},
            {"RUNTIME_TYPE", vocoder == Vocoder::kOnnx ? "onnxruntime" : "dynamic_library"},
        };
        if (vocoder == Vocoder::kLibrary) settings["LIBRARY_NAME"] = kLibraryName;
        return settings;
    }

    static std::vector<uint8_t> VocoderPart(const std::string& modelFolder, Vocoder vocoder) {
        VoiceStreamWriter writer;
        writer.Settings(VocoderSettings(vocoder));
        if (vocoder == Vocoder::kOnnx) {
            writer.ModelSet({Model(modelFolder, "vocoder_s40_a4_z4_n240_c40_f3.onnx")}, kOneThread);
        }
        return TinyVoiceWriter::ReadAll(writer.Stream());
    }

    // Throws std::runtime_error when the file cannot be read.
    static std::vector<uint8_t> Model(const std::string& folder, const std::string& name) {
        const std::string path = folder + "/" + name;
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::runtime_error("Cannot open the model " + path + ".");
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.empty()) throw std::runtime_error("The model " + path + " is empty.");
        return bytes;
    }

    // The tiny ONNX voice with duration codes, for its duration part: a
    // duration code of a style needs a style of the voice, whose one style
    // column takes the place of the note log F0 column in the acoustic models'
    // input (so their widths stay the tiny voice's; sing with the plain one).
    // Its duration network reads the duration features, then the style's
    // duration code of 2, one emotion code of 3 and the speaker code of 4
    // columns. On the features it is the tiny duration network; code column k
    // (feature count + k) is added unchanged to output k, so a test sees each
    // column the network is given.
    static constexpr uint64_t kDurationStyleWidth = 2;
    static constexpr uint64_t kDurationEmotionWidth = 3;
    static constexpr uint64_t kDurationSpeakerWidth = 4;
    static constexpr uint64_t kDurationCodeWidth = kDurationStyleWidth + kDurationEmotionWidth + kDurationSpeakerWidth;
    static constexpr const char* kDurationStyleCode = "0.25,0.5";
    static constexpr const char* kDurationEmotionCode = "0.125,0.375,0.625";
    static constexpr const char* kDurationSpeakerCode = "0.0625,0.1875,0.3125,0.4375";

    static TinyVoiceWriter MakeWithDurationCodes(const std::string& modelFolder) {
        TinyVoiceWriter writer = Make(modelFolder);
        TinyVoiceWriter::Settings& settings = writer.dnnSettings;
        settings["STYLE_CONTEXT_DIMENSIONS"] = "1";
        settings["STYLE_CODE"] = "1";
        settings["LF0_CONTEXT_DIMENSIONS"] = "0";
        settings["DUR_STYLE_CODE"] = kDurationStyleCode;
        settings["DUR_EMOTION_CODE"] = kDurationEmotionCode;
        settings["DUR_SPEAKER_CODE"] = kDurationSpeakerCode;
        AddModel(settings, "DURNN", kDurationFeatures + kDurationCodeWidth, kDurationOutputs, kContextSegment);
        writer.dnnRecords =
            DnnRecords(modelFolder, Runtime::kOnnx, "tiny_cnn1.onnx", "tiny_cnn2.onnx", "tiny_durnn_codes.onnx");
        return writer;
    }

private:
    // The models are small enough that one thread runs each fastest.
    static inline const std::map<std::string, std::string> kOneThread = {{"NUM_THREADS", "1"}};

    static std::string Text(uint64_t value) { return std::to_string(value); }

    static void AddModel(TinyVoiceWriter::Settings& settings, const std::string& name, uint64_t inputs,
                         uint64_t outputs, uint64_t segment) {
        settings[name + "_NUM_INPUT_DIMENSIONS"] = Text(inputs);
        settings[name + "_NUM_OUTPUT_DIMENSIONS"] = Text(outputs);
        settings[name + "_SEGMENT_LENGTH"] = Text(segment);
    }
};

}  // namespace nwsinger2::testing
