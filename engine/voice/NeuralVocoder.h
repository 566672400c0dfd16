#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamForward.h"
#include "engine/voice/INeuralVocoderModule.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2 {

class Configuration;

// The optional neural vocoder of a voice: its settings, the runtime that runs
// its network (ONNX models stored in the voice, or a library shipped with it)
// and the model the waveform nodes run. Type 0 means the voice has none.
class NeuralVocoder {
public:
    static constexpr const char* kTypeKey = "NEURAL_VOCODER_TYPE";
    static constexpr const char* kGammaKey = "GAMMA";
    static constexpr const char* kAlphaKey = "ALPHA";
    static constexpr const char* kMinAlphaKey = "MIN_ALPHA";
    static constexpr const char* kMaxAlphaKey = "MAX_ALPHA";
    static constexpr const char* kAcousticFeaturesKey = "ACOUSTIC_FEATURES";
    static constexpr const char* kAcousticFeatureDimensionsKey = "ACOUSTIC_FEATURE_DIMENSIONS";
    static constexpr const char* kFrameFeatureDimensionKey = "FRAME_FEATURE_DIMENSION";
    static constexpr const char* kSampleFeatureDimensionKey = "SAMPLE_FEATURE_DIMENSION";
    static constexpr const char* kRecurrentFeatureDimensionKey = "RECURRENT_FEATURE_DIMENSION";
    static constexpr const char* kSamplingFrequencyKey = "SAMPLING_FREQUENCY";
    static constexpr const char* kFramePeriodKey = "FRAME_PERIOD";
    static constexpr const char* kSegmentLengthKey = "SEGMENT_LENGTH";
    static constexpr const char* kLeftMarginLengthKey = "LEFT_MARGIN_LENGTH";
    static constexpr const char* kRightMarginLengthKey = "RIGHT_MARGIN_LENGTH";
    static constexpr const char* kRuntimeTypeKey = "RUNTIME_TYPE";
    static constexpr const char* kLibraryNameKey = "LIBRARY_NAME";
    static constexpr const char* kOnnxRuntime = "onnxruntime";
    static constexpr const char* kDynamicLibrary = "dynamic_library";

    static constexpr double kDefaultAlpha = 0.55;
    static constexpr double kDefaultMinAlpha = 0.5;
    // The sum, not the literal 0.6: voices compare it with the DNN voice's.
    static constexpr double kDefaultMaxAlpha = 0.55 + 0.05;

    NeuralVocoder() = default;
    virtual ~NeuralVocoder();
    NeuralVocoder(const NeuralVocoder&) = delete;
    NeuralVocoder& operator=(const NeuralVocoder&) = delete;

    // Reads the vocoder part of a voice stream: a settings record, then for
    // ONNX models one model-set record. A library is looked for in the folders
    // only. 0, also for a voice without a vocoder; 2 for settings or data that
    // cannot make a working vocoder, with the vocoder left empty. A number
    // that is not one raises the standard conversion's error (vocoder empty).
    StatusCode Load(IInputStream& stream, const std::vector<std::string>& folders);
    void Clear();

    uint8_t GetType() const { return type_; }
    uint64_t GetGamma() const { return gamma_; }
    double GetAlpha() const { return alpha_; }
    double GetMinAlpha() const { return minAlpha_; }
    double GetMaxAlpha() const { return maxAlpha_; }
    const std::vector<std::string>& GetAcousticFeatures() const { return acousticFeatures_; }
    const std::vector<uint64_t>& GetAcousticFeatureDimensions() const { return acousticFeatureDimensions_; }
    const INeuralVocoderModule* GetModule() const { return module_.get(); }
    NeuralVocoderModel& GetModel() { return model_; }
    const NeuralVocoderModel& GetModel() const { return model_; }

    // The machine's share: ONNX sessions spin their threads on machines with
    // more than 11 hardware threads; a library gets at most 4 threads, 1 when
    // the count is unknown (0).
    static bool AllowsSpinning(unsigned hardwareThreads);
    static uint32_t GetLibraryThreadCount(unsigned hardwareThreads);

private:
    StatusCode LoadSettingsAndModule(const Configuration& settings, IInputStream& stream,
                                     const std::vector<std::string>& folders);
    StatusCode ReadAcousticFeatures(const Configuration& settings);

    uint8_t type_ = 0;
    uint64_t gamma_ = 0;
    double alpha_ = kDefaultAlpha;
    double minAlpha_ = kDefaultMinAlpha;
    double maxAlpha_ = kDefaultMaxAlpha;
    std::vector<std::string> acousticFeatures_;
    std::vector<uint64_t> acousticFeatureDimensions_;
    std::unique_ptr<INeuralVocoderModule> module_;
    NeuralVocoderModel model_;
};

}  // namespace nwsinger2
