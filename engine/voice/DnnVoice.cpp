#include "engine/voice/DnnVoice.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <thread>

#include "engine/core/Languages.h"
#include "engine/core/NumberConversions.h"
#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/SynthesizerException.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/OnnxRuntimeModule.h"
#include "engine/voice/VoiceSettingReader.h"
#include "engine/voice/XlaModule.h"

namespace nwsinger2 {

namespace {

constexpr double kLowestSpeedRatio = 0.01;
constexpr double kHighestSpeedRatio = 100.0;
constexpr double kHighestWeight = 10.0;
constexpr uint64_t kDurationMeanOffset = 0;
constexpr uint64_t kPhonemeDurationBlock = 1;

constexpr const char* kNoLanguageSettings =
    "Language settings not found for none language. Please specify a valid language or use the default.";

}  // namespace

void DnnVoice::Compressor::Load(const Configuration& configuration) {
    const VoiceSettingReader reader(configuration, 0);
    threshold_ = reader.GetReal("COMPRESSOR_THRESHOLD", 0.0);
    shift_ = reader.GetReal("COMPRESSOR_SHIFT", 0.0);
    rate_ = reader.GetReal("COMPRESSOR_RATE", 1.0);
}

void DnnVoice::FirstHarmonicSuppression::Load(const Configuration& configuration) {
    const VoiceSettingReader reader(configuration, 0);
    const FirstHarmonicSuppression defaults;
    const double unbounded = std::numeric_limits<double>::infinity();
    factor_ = reader.GetClampedReal("FIRST_HARMONIC_SUPPRESSION_FACTOR", defaults.factor_, 0.0, 1.0);
    threshold_ = reader.GetClampedReal("FIRST_HARMONIC_SUPPRESSION_THRESHOLD", defaults.threshold_, 0.0, unbounded);
    margin_ = reader.GetClampedReal("FIRST_HARMONIC_SUPPRESSION_MARGIN", defaults.margin_, 0.0, unbounded);
}

DnnVoice::DnnVoice(const LabelAnalyzer& analyzer) : analyzer_(analyzer), patterns_(analyzer) {}

DnnVoice::~DnnVoice() {
    Clear();
}

void DnnVoice::Clear() {
    modules_.Clear();
    if (loader_ != nullptr) {
        loader_->Unload();
        loader_.reset();
    }
    durationModifiers_.clear();
    phonemeDurationModifiers_.clear();
    settings_.clear();
    patterns_.Clear();
    configuration_.Clear();

    majorVersion_ = minorVersion_ = 0;
    samplingFrequency_ = 48000;
    framePeriod_ = 240;
    numStates_ = 5;
    languageIds_.clear();
    gamma_ = 0;
    pitchReproducibility_ = maxPitchReproducibility_ = timingReproducibility_ = 1.0;
    padeOrder_ = 0;
    cnnMinFrames_ = 1;
    bapShiftBeginIndex_ = 2;
    bapShiftEndIndex_ = 11;
    voicedNoiseWeight_ = voicedPitchWeight_ = unvoicedNoiseWeight_ = 1.0;
    ralCorePhonemes_.clear();
    basicTimingGaps_.clear();
    defaultInterpolationRatio_.clear();
    lf0ContextDimensions_ = styleContextDimensions_ = emotionContextDimensions_ = 0;
    speakerContextDimensions_ = frameContextDimensions_ = stateContextDimensions_ = phonemeContextDimensions_ = 0;
    acousticFeatures_.clear();
    acousticFeatureDimensions_.clear();
    speedRatios_.clear();
    huskyShifts_.clear();
    mgcMultipliers_.clear();
    mgcShifts_.clear();
    excitationType_ = kMixedExcitation;
    bapThresholds_.clear();
    bapSigmoidGains_.clear();
    lf0VuvMajorityFilterSize_ = vibratoVuvMajorityFilterSize_ = 0;
    noiseGateEnabled_ = false;
    noiseGateC0Threshold_ = 3.0;
    firstHarmonicSuppression_.Reset();
    compressor_.Reset();
    mlsaTimeInterpolationType_ = 0;
    defaultMlsaType_ = kStandardMlsa;
    skippingPatterns_.clear();
    inputEditableParameterType_ = 0;
    durationExtensionType_ = kAllStateDist;
    useStyleForDuration_ = false;
}

const DnnVoice::Settings& DnnVoice::GetDefaultSettings() const {
    if (settings_.empty()) throw SynthesizerException(kNoLanguageSettings);
    const auto none = settings_.find(0);
    return none != settings_.end() ? *none->second : *settings_.begin()->second;
}

const DnnVoice::Settings& DnnVoice::GetLanguageSettings(int32_t languageId) const {
    const auto found = settings_.find(languageId);
    return found != settings_.end() ? *found->second : GetDefaultSettings();
}

std::pair<uint64_t, uint64_t> DnnVoice::GetFeatureRange(const std::string& name) const {
    uint64_t begin = 0;
    for (size_t i = 0; i < acousticFeatures_.size(); ++i) {
        if (acousticFeatures_[i] == name) return {begin, begin + acousticFeatureDimensions_[i]};
        begin += acousticFeatureDimensions_[i];
    }
    return {0, 0};
}

StatusCode DnnVoice::Load(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    Clear();
    try {
        return LoadSettings(stream, libraryFolders);
    } catch (const StreamException& error) {
        std::cerr << "Failed to load graph: " << error.what() << std::endl;
        return StatusCode::IoError;
    }
}

StatusCode DnnVoice::LoadSettings(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    configuration_.FromStream(stream);
    ReadVoiceWideKeys();
    StatusCode status = ReadLanguages();
    if (status != StatusCode::Success) return status;
    status = ReadFeatureLists();
    if (status != StatusCode::Success) return status;
    status = ReadDurationModifiers();
    if (status != StatusCode::Success) return status;
    status = ReadWords();
    if (status != StatusCode::Success) return status;
    status = LoadModels(stream, libraryFolders);
    if (status != StatusCode::Success) return status;
    if (!HasConsistentDimensions()) {
        Clear();
        return StatusCode::IoError;
    }
    return StatusCode::Success;
}

void DnnVoice::ReadVoiceWideKeys() {
    const VoiceSettingReader reader(configuration_, 0);
    majorVersion_ = reader.GetUnsigned("MAJOR_VERSION", 0);
    minorVersion_ = reader.GetUnsigned("MINOR_VERSION", 0);
    samplingFrequency_ = reader.GetUnsigned("SAMPLING_FREQUENCY", samplingFrequency_);
    framePeriod_ = reader.GetUnsigned("FRAME_PERIOD", framePeriod_);
    gamma_ = reader.GetUnsigned("GAMMA", gamma_);
    padeOrder_ = reader.GetUnsigned("PADE_ORDER", padeOrder_);
    cnnMinFrames_ = reader.GetUnsigned("CNN_MIN_FRAMES", cnnMinFrames_);
    bapShiftBeginIndex_ = reader.GetUnsigned("BAP_SHIFT_BEGIN_INDEX", bapShiftBeginIndex_);
    bapShiftEndIndex_ = reader.GetUnsigned("BAP_SHIFT_END_INDEX", bapShiftEndIndex_);
    const std::string noiseGate = reader.GetWord("NOISE_GATE_TYPE", "none");
    if (noiseGate == "none") noiseGateEnabled_ = false;
    if (noiseGate == "c0_threshold") {
        noiseGateEnabled_ = true;
        noiseGateC0Threshold_ = reader.GetReal("NOISE_GATE_C0_THRESHOLD", noiseGateC0Threshold_);
    }
    const std::string excitation = reader.GetWord("EXCITATION_TYPE", "mixed");
    if (excitation == "mixed") excitationType_ = kMixedExcitation;
    if (excitation == "mlsa_filter_based") excitationType_ = kMlsaFilterBasedExcitation;
    const std::string mlsa = reader.GetWord("DEFAULT_MLSA_TYPE", "standard");
    if (mlsa == "standard") defaultMlsaType_ = kStandardMlsa;
    if (mlsa == "twoband") defaultMlsaType_ = kTwoBandMlsa;
    lf0VuvMajorityFilterSize_ = reader.GetUnsigned("LF0_VUV_MAJORITY_FILTER_SIZE", 0);
    vibratoVuvMajorityFilterSize_ = reader.GetUnsigned("VIB_VUV_MAJORITY_FILTER_SIZE", 0);
    maxPitchReproducibility_ = reader.GetClampedReal("MAX_PITCH_REPRODUCIBILITY", 1.0, 0.0, 1.0);
    pitchReproducibility_ =
        reader.GetClampedReal("PITCH_REPRODUCIBILITY", maxPitchReproducibility_, 0.0, maxPitchReproducibility_);
    timingReproducibility_ = reader.GetClampedReal("TIMING_REPRODUCIBILITY", 1.0, 0.0, 1.0);
    voicedPitchWeight_ = reader.GetClampedReal("VOICED_EXCITATION_PITCH_WEIGHT", 1.0, 0.0, kHighestWeight);
    voicedNoiseWeight_ = reader.GetClampedReal("VOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, kHighestWeight);
    unvoicedNoiseWeight_ = reader.GetClampedReal("UNVOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, kHighestWeight);
    lf0ContextDimensions_ = reader.GetUnsigned("LF0_CONTEXT_DIMENSIONS", 0);
    speakerContextDimensions_ = reader.GetUnsigned("SPEAKER_CONTEXT_DIMENSIONS", 0);
    emotionContextDimensions_ = reader.IsEmpty("EMOTION_CONTEXT_DIMENSIONS")
                                    ? reader.GetUnsigned("ID_CONTEXT_DIMENSIONS", 0)
                                    : reader.GetUnsigned("EMOTION_CONTEXT_DIMENSIONS", 0);
    styleContextDimensions_ = reader.GetUnsigned("STYLE_CONTEXT_DIMENSIONS", 0);
    useStyleForDuration_ = IsTrueString(reader.Get("USE_STYLE_FOR_DUR"));
    frameContextDimensions_ = reader.GetUnsigned("FRAME_CONTEXT_DIMENSIONS", 0);
    stateContextDimensions_ = reader.GetUnsigned("STATE_CONTEXT_DIMENSIONS", 0);
    phonemeContextDimensions_ = reader.GetUnsigned("PHONEME_CONTEXT_DIMENSIONS", 0);
    numStates_ = reader.GetUnsigned("NUM_STATES", numStates_);
}

StatusCode DnnVoice::ReadLanguages() {
    const VoiceSettingReader reader(configuration_, 0);
    std::vector<std::string> codes;
    if (!reader.GetTexts("LANGUAGE", ',', codes, true)) return StatusCode::IoError;
    for (const std::string& code : codes) {
        const int32_t id = GetLanguageId(code);
        // A language listed twice would be read twice for nothing, and a long
        // list of one language would make a small voice file load for minutes.
        if (std::find(languageIds_.begin(), languageIds_.end(), id) != languageIds_.end()) return StatusCode::IoError;
        languageIds_.push_back(id);
    }
    const std::vector<int32_t> ids = languageIds_.empty() ? std::vector<int32_t>{0} : languageIds_;
    for (int32_t id : ids) {
        auto settings = std::make_unique<Settings>();
        const StatusCode status = settings->Load(configuration_, id, styleContextDimensions_, emotionContextDimensions_,
                                                 speakerContextDimensions_);
        if (status != StatusCode::Success) return status;
        settings_[id] = std::move(settings);
    }
    const Settings& defaults = GetLanguageSettings(0);
    for (int32_t id : languageIds_) {
        const Settings& settings = *settings_.at(id);
        if (settings.GetNumStyleCodes() != defaults.GetNumStyleCodes() ||
            settings.GetNumEmotionCodes() != defaults.GetNumEmotionCodes()) {
            return StatusCode::IoError;
        }
    }
    return StatusCode::Success;
}

StatusCode DnnVoice::ReadFeatureLists() {
    const VoiceSettingReader reader(configuration_, 0);
    std::vector<std::string> dimensions;
    if (!reader.GetTexts("ACOUSTIC_FEATURES", ',', acousticFeatures_, true) ||
        !reader.GetTexts("ACOUSTIC_FEATURE_DIMENSIONS", ',', dimensions, false) ||
        dimensions.size() != acousticFeatures_.size()) {
        return StatusCode::IoError;
    }
    for (const std::string& dimension : dimensions) {
        acousticFeatureDimensions_.push_back(ConvertToUInt64(dimension));
    }

    std::vector<double> ratios;
    if (!reader.GetReals("SPEED_RATIO", ratios)) return StatusCode::IoError;
    for (double& ratio : ratios) ratio = std::clamp(ratio, kLowestSpeedRatio, kHighestSpeedRatio);
    const uint64_t emotions = GetNumEmotionCodes();
    if (ratios.size() > emotions) return StatusCode::IoError;
    if (ratios.size() == 1 && emotions >= 2) ratios.assign(emotions, ratios.front());
    if (!ratios.empty() && ratios.size() != emotions) return StatusCode::IoError;
    speedRatios_ = ratios;

    std::vector<double> husky;
    if (!reader.GetReals("HUSKY_SHIFT", husky) || !reader.GetVectors("MGC_MULTIPLY", mgcMultipliers_) ||
        !reader.GetVectors("MGC_SHIFT", mgcShifts_) || !reader.GetReals("BAP_THRESHOLD", bapThresholds_) ||
        !reader.GetReals("BAP_SIGMOID_GAIN", bapSigmoidGains_)) {
        return StatusCode::IoError;
    }
    for (double value : husky) huskyShifts_.push_back({value});
    firstHarmonicSuppression_.Load(configuration_);
    compressor_.Load(configuration_);
    mlsaTimeInterpolationType_ = reader.GetUnsigned("MLSA_TIME_INTERPOLATION_TYPE", 0);
    return StatusCode::Success;
}

StatusCode DnnVoice::ReadDurationModifiers() {
    const VoiceSettingReader reader(configuration_, 0);
    struct Kind {
        const char* key;
        uint64_t block;
        DurationModifierList* list;
    };
    const Kind kinds[] = {
        {"DUR_MODIFICATION", numStates_, &durationModifiers_},
        {"PDUR_MODIFICATION", kPhonemeDurationBlock, &phonemeDurationModifiers_},
    };
    for (const Kind& kind : kinds) {
        std::vector<std::string> rules;
        if (!reader.GetTexts(kind.key, ';', rules, true)) return StatusCode::IoError;
        for (const std::string& text : rules) {
            auto modifier = std::make_unique<DnnDurationModifier>(patterns_);
            // A rule must stay within the means and variances it is applied to.
            if (!modifier->Parse(text, kDurationMeanOffset, kind.block) || !modifier->FitsVector(2 * kind.block)) {
                return StatusCode::IoError;
            }
            kind.list->push_back(std::move(modifier));
        }
    }

    if (!reader.GetTexts("RAL_CORE_PHONEMES", ',', ralCorePhonemes_, true) ||
        !reader.GetTexts("BASIC_TIMING_GAPS", ',', basicTimingGaps_, false)) {
        return StatusCode::IoError;
    }
    std::vector<double> ratios;
    if (!reader.GetReals("DEFAULT_INTERPOLATION_RATIO", ratios)) return StatusCode::IoError;
    const uint64_t emotions = GetNumEmotionCodes();
    if (ratios.empty()) {
        ratios.assign(emotions, 0.0);
        if (!ratios.empty()) ratios.front() = 1.0;
    } else {
        for (double& ratio : ratios) ratio = std::clamp(ratio, 0.0, 1.0);
        if (ratios.size() != emotions) return StatusCode::IoError;
    }
    defaultInterpolationRatio_ = ratios;
    return StatusCode::Success;
}

StatusCode DnnVoice::ReadWords() {
    const VoiceSettingReader reader(configuration_, 0);
    const std::string input = reader.GetWord("INPUT_EDITABLE_PARAMETER_TYPE", "original");
    if (input == "original") {
        inputEditableParameterType_ = 0;
    } else if (input == "edited") {
        inputEditableParameterType_ = 1;
    } else {
        return StatusCode::IoError;
    }
    skippingPatterns_ = reader.Get("SKIPPING_PATTERNS");
    const std::string extension = reader.GetWord("DUR_EXTENSION_TYPE", "all_state_dist_with_bug");
    if (extension == "all_state_dist_with_bug") {
        durationExtensionType_ = kAllStateDistWithBug;
    } else if (extension == "all_state_dist") {
        durationExtensionType_ = kAllStateDist;
    } else if (extension == "one_state_dist") {
        durationExtensionType_ = kOneStateDist;
    } else {
        return StatusCode::IoError;
    }
    return StatusCode::Success;
}

StatusCode DnnVoice::LoadModels(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    const std::string& runtime = configuration_.Get("RUNTIME_TYPE");
    StatusCode status = StatusCode::Success;
    if (runtime == "onnxruntime") {
        loader_ = std::make_unique<OnnxRuntimeModule>(stream, analyzer_, patterns_);
        status = modules_.Load(configuration_, *loader_, languageIds_);
    } else if (runtime == "dynamic_library" || runtime.empty()) {
        const std::string& library = configuration_.Get("LIBRARY_NAME");
        if (library.empty()) {
            Clear();
            return StatusCode::IoError;
        }
        auto module = std::make_unique<XlaModule>(stream, analyzer_, patterns_);
        const unsigned hardware = std::thread::hardware_concurrency();
        if (module->Load(library, hardware == 0 ? 1 : hardware, libraryFolders) != StatusCode::Success) {
            Clear();
            return StatusCode::IoError;
        }
        loader_ = std::move(module);
        status = modules_.Load(configuration_, *loader_, {});
    } else {
        return StatusCode::IoError;
    }
    if (status != StatusCode::Success) Clear();
    return status;
}

bool DnnVoice::HasConsistentDimensions() const {
    const DnnModel* ffnn = modules_.GetModel(DnnModuleKind::FFNN, 0);
    const DnnModel* cnn1 = modules_.GetModel(DnnModuleKind::CNN1, 0);
    const DnnModel* cnn2 = modules_.GetModel(DnnModuleKind::CNN2, 0);
    if (ffnn == nullptr || cnn1 == nullptr || cnn2 == nullptr) return true;

    uint64_t context = phonemeContextDimensions_ + stateContextDimensions_;
    if (const DnnModel* common = modules_.GetModel(DnnModuleKind::COMMON_CTXNN, 0)) {
        context += common->GetOutputDimensions();
    }
    // Every language's unique context model gives the same width, counted
    // once; without any such model the languages add nothing.
    bool first = true;
    uint64_t unique = 0;
    for (int32_t id : languageIds_) {
        const DnnModel* model = modules_.GetModel(DnnModuleKind::UNIQUE_CTXNN, id);
        const uint64_t width = model != nullptr ? model->GetOutputDimensions() : 0;
        if (!first && width != unique) return false;
        unique = width;
        first = false;
    }
    context += unique;
    if (ffnn->GetInputDimensions() != context) return false;

    const uint64_t codes = emotionContextDimensions_ + frameContextDimensions_ + speakerContextDimensions_ +
                           lf0ContextDimensions_ + styleContextDimensions_;
    if (cnn1->GetInputDimensions() != codes + ffnn->GetOutputDimensions()) return false;
    if (cnn2->GetInputDimensions() != ffnn->GetOutputDimensions() + codes + cnn1->GetOutputDimensions()) {
        return false;
    }
    uint64_t features = 0;
    for (uint64_t dimension : acousticFeatureDimensions_) features += dimension;
    if (features != cnn1->GetOutputDimensions() + cnn2->GetOutputDimensions()) return false;
    // A minimum of 0 frames admits only segments of 0 frames.
    const auto fits = [this](uint64_t segment) {
        return cnnMinFrames_ == 0 ? segment == 0 : segment % cnnMinFrames_ == 0;
    };
    return fits(cnn1->GetSegmentLength()) && fits(cnn2->GetSegmentLength());
}

}  // namespace nwsinger2
