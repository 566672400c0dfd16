/*
 * Reads a voice's settings and models from one stream and checks that they fit together. Load
 * clears the object, parses the configuration, then fills values_, the settings per language and
 * the duration rules in steps that build on each other, and loads the models last. The checks at
 * the end compare the models' input and output widths with the configured dimensions. Clear
 * returns everything to the defaults and is also used by the destructor and by failing model
 * loads.
 */
#include "engine/voice/DnnVoice.h"

#include <algorithm>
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

// Above zero, so a configured speed ratio of 0 becomes 0.01.
constexpr double kLowestSpeedRatio = 0.01;
constexpr double kHighestSpeedRatio = 100.0;
constexpr double kHighestWeight = 10.0;
// The duration rules address a vector that begins with the means, hence offset 0.
constexpr uint64_t kDurationMeanOffset = 0;
// A phoneme duration has a single mean, where a state duration vector has one for each state.
constexpr uint64_t kPhonemeDurationBlock = 1;

constexpr const char* kNoLanguageSettings =
    "Language settings not found for none language. Please specify a valid language or use the default.";

}  // namespace

// The fallback values leave the compressor disabled: no shift and a rate of 1.
void DnnVoice::Compressor::Load(const Configuration& configuration) {
    const VoiceSettingReader reader(configuration, 0);
    threshold_ = reader.GetReal("COMPRESSOR_THRESHOLD", 0.0);
    shift_ = reader.GetReal("COMPRESSOR_SHIFT", 0.0);
    rate_ = reader.GetReal("COMPRESSOR_RATE", 1.0);
}

void DnnVoice::FirstHarmonicSuppression::Load(const Configuration& configuration) {
    const VoiceSettingReader reader(configuration, 0);
    // A fresh object supplies the member defaults, so values from an earlier load cannot leak in
    // as fallbacks.
    const FirstHarmonicSuppression defaults;
    // Leaves the threshold and the margin without an upper limit while negative values are still
    // ruled out.
    const double unbounded = std::numeric_limits<double>::infinity();
    factor_ = reader.GetClampedReal("FIRST_HARMONIC_SUPPRESSION_FACTOR", defaults.factor_, 0.0, 1.0);
    threshold_ = reader.GetClampedReal("FIRST_HARMONIC_SUPPRESSION_THRESHOLD", defaults.threshold_, 0.0, unbounded);
    margin_ = reader.GetClampedReal("FIRST_HARMONIC_SUPPRESSION_MARGIN", defaults.margin_, 0.0, unbounded);
}

DnnVoice::DnnVoice(const LabelAnalyzer& analyzer) : analyzer_(analyzer), patterns_(analyzer) {}

// Clear takes the models down before the runtime is unloaded.
DnnVoice::~DnnVoice() {
    Clear();
}

// The order matters: the models were loaded through loader_, so they go before it is unloaded, and
// the duration rules were built on patterns_, so they go before the pool is emptied. References
// handed out by the getters into the settings, rules or values must not be used after this call.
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
    values_ = Values();
}

const DnnVoice::Settings& DnnVoice::GetDefaultSettings() const {
    if (settings_.empty()) throw SynthesizerException(kNoLanguageSettings);
    const auto none = settings_.find(0);
    // The map is sorted by id, so begin() is the smallest language: with ids 3 and 7 and no 0, the
    // settings of 3 are the default.
    return none != settings_.end() ? *none->second : *settings_.begin()->second;
}

const DnnVoice::Settings& DnnVoice::GetLanguageSettings(int32_t languageId) const {
    const auto found = settings_.find(languageId);
    return found != settings_.end() ? *found->second : GetDefaultSettings();
}

// Sums the dimensions of the features listed before the wanted one. With dimensions 50, 1 and 3,
// the second feature gets {50, 51} and the third {51, 54}. If a name is listed twice, the first
// entry wins. Both lists have the same length once ReadFeatureLists has succeeded.
std::pair<uint64_t, uint64_t> DnnVoice::GetFeatureRange(const std::string& name) const {
    uint64_t begin = 0;
    for (size_t i = 0; i < values_.acousticFeatures.size(); ++i) {
        if (values_.acousticFeatures[i] == name) return {begin, begin + values_.acousticFeatureDimensions[i]};
        begin += values_.acousticFeatureDimensions[i];
    }
    return {0, 0};
}

StatusCode DnnVoice::Load(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    // The readers append to lists in values_, so without this a second load would find its own
    // language ids already present and refuse them as duplicates.
    Clear();
    try {
        return LoadSettings(stream, libraryFolders);
    } catch (const StreamException& error) {
        throw StreamException(std::string("DnnVoice::Load() Failed to load graph: ") + error.what());
    }
}

// The steps depend on each other. The voice-wide keys supply the context dimensions for the
// language settings and the state count for the duration rules; the languages supply the number of
// emotion codes that the ratio lists are checked against; the models need the configuration and
// the language ids. The model data follows the settings record in the same stream, so nothing else
// may read from the stream in between.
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
    // Needs the models as well as the settings, so it can only come last.
    if (!HasConsistentDimensions()) {
        Clear();
        return StatusCode::IoError;
    }
    return StatusCode::Success;
}

// Fills the values that do not depend on a language. The defaults mostly come from values_ itself,
// which Clear has just reset. An unknown word for the noise gate, the excitation or the MLSA type
// is not an error here: none of the comparisons match and the default stays.
void DnnVoice::ReadVoiceWideKeys() {
    const VoiceSettingReader reader(configuration_, 0);
    values_.majorVersion = reader.GetUnsigned("MAJOR_VERSION", 0);
    values_.minorVersion = reader.GetUnsigned("MINOR_VERSION", 0);
    values_.samplingFrequency = reader.GetUnsigned("SAMPLING_FREQUENCY", values_.samplingFrequency);
    values_.framePeriod = reader.GetUnsigned("FRAME_PERIOD", values_.framePeriod);
    values_.gamma = reader.GetUnsigned("GAMMA", values_.gamma);
    values_.padeOrder = reader.GetUnsigned("PADE_ORDER", values_.padeOrder);
    values_.cnnMinFrames = reader.GetUnsigned("CNN_MIN_FRAMES", values_.cnnMinFrames);
    values_.bapShiftBeginIndex = reader.GetUnsigned("BAP_SHIFT_BEGIN_INDEX", values_.bapShiftBeginIndex);
    values_.bapShiftEndIndex = reader.GetUnsigned("BAP_SHIFT_END_INDEX", values_.bapShiftEndIndex);
    const std::string noiseGate = reader.GetWord("NOISE_GATE_TYPE", "none");
    if (noiseGate == "none") values_.noiseGateEnabled = false;
    // The threshold key is looked at only for this gate type; otherwise the default threshold
    // stays and the gate is off.
    if (noiseGate == "c0_threshold") {
        values_.noiseGateEnabled = true;
        values_.noiseGateC0Threshold = reader.GetReal("NOISE_GATE_C0_THRESHOLD", values_.noiseGateC0Threshold);
    }
    const std::string excitation = reader.GetWord("EXCITATION_TYPE", "mixed");
    if (excitation == "mixed") values_.excitationType = kMixedExcitation;
    if (excitation == "mlsa_filter_based") values_.excitationType = kMlsaFilterBasedExcitation;
    const std::string mlsa = reader.GetWord("DEFAULT_MLSA_TYPE", "standard");
    if (mlsa == "standard") values_.defaultMlsaType = kStandardMlsa;
    if (mlsa == "twoband") values_.defaultMlsaType = kTwoBandMlsa;
    values_.lf0VuvMajorityFilterSize = reader.GetUnsigned("LF0_VUV_MAJORITY_FILTER_SIZE", 0);
    values_.vibratoVuvMajorityFilterSize = reader.GetUnsigned("VIB_VUV_MAJORITY_FILTER_SIZE", 0);
    // Must be read before the next key, because it is both the fallback and the upper limit there.
    // With a maximum of 0.8, a configured 0.9 is limited to 0.8, and a voice without the second
    // key also gets 0.8.
    values_.maxPitchReproducibility = reader.GetClampedReal("MAX_PITCH_REPRODUCIBILITY", 1.0, 0.0, 1.0);
    values_.pitchReproducibility = reader.GetClampedReal("PITCH_REPRODUCIBILITY", values_.maxPitchReproducibility, 0.0,
                                                         values_.maxPitchReproducibility);
    values_.timingReproducibility = reader.GetClampedReal("TIMING_REPRODUCIBILITY", 1.0, 0.0, 1.0);
    values_.voicedPitchWeight = reader.GetClampedReal("VOICED_EXCITATION_PITCH_WEIGHT", 1.0, 0.0, kHighestWeight);
    values_.voicedNoiseWeight = reader.GetClampedReal("VOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, kHighestWeight);
    values_.unvoicedNoiseWeight = reader.GetClampedReal("UNVOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, kHighestWeight);
    values_.lf0ContextDimensions = reader.GetUnsigned("LF0_CONTEXT_DIMENSIONS", 0);
    values_.speakerContextDimensions = reader.GetUnsigned("SPEAKER_CONTEXT_DIMENSIONS", 0);
    // ID_CONTEXT_DIMENSIONS counts only when the emotion key is empty; if both are given, the
    // emotion key wins.
    values_.emotionContextDimensions = reader.IsEmpty("EMOTION_CONTEXT_DIMENSIONS")
                                           ? reader.GetUnsigned("ID_CONTEXT_DIMENSIONS", 0)
                                           : reader.GetUnsigned("EMOTION_CONTEXT_DIMENSIONS", 0);
    values_.styleContextDimensions = reader.GetUnsigned("STYLE_CONTEXT_DIMENSIONS", 0);
    values_.useStyleForDuration = IsTrueString(reader.Get("USE_STYLE_FOR_DUR"));
    values_.frameContextDimensions = reader.GetUnsigned("FRAME_CONTEXT_DIMENSIONS", 0);
    values_.stateContextDimensions = reader.GetUnsigned("STATE_CONTEXT_DIMENSIONS", 0);
    values_.phonemeContextDimensions = reader.GetUnsigned("PHONEME_CONTEXT_DIMENSIONS", 0);
    values_.numStates = reader.GetUnsigned("NUM_STATES", values_.numStates);
}

// Loads one settings record for each language and makes sure that all of them agree on the number
// of style and emotion codes.
StatusCode DnnVoice::ReadLanguages() {
    const VoiceSettingReader reader(configuration_, 0);
    std::vector<std::string> codes;
    if (!reader.GetTexts("LANGUAGE", ',', codes, true)) return StatusCode::IoError;
    for (const std::string& code : codes) {
        // Duplicates are found by id, so two codes that map to the same id are refused as well.
        const int32_t id = GetLanguageId(code);
        // A language listed twice would be read twice for nothing, and a long
        // list of one language would make a small voice file load for minutes.
        if (std::find(values_.languageIds.begin(), values_.languageIds.end(), id) != values_.languageIds.end())
            return StatusCode::IoError;
        values_.languageIds.push_back(id);
    }
    // A voice that lists no language still gets one record, under id 0, while values_.languageIds
    // stays empty. Later steps rely on that empty list to see that there are no languages.
    const std::vector<int32_t> ids = values_.languageIds.empty() ? std::vector<int32_t>{0} : values_.languageIds;
    for (int32_t id : ids) {
        auto settings = std::make_unique<Settings>();
        const StatusCode status = settings->Load(configuration_, id, values_.styleContextDimensions,
                                                 values_.emotionContextDimensions, values_.speakerContextDimensions);
        if (status != StatusCode::Success) return status;
        settings_[id] = std::move(settings);
    }
    // Language 0 if it is listed, else the smallest id. If ids 2 and 5 have 3 and 4 emotion codes,
    // the load fails. Equal counts are what lets GetNumEmotionCodes and GetNumStyleCodes answer
    // for the whole voice.
    const Settings& defaults = GetLanguageSettings(0);
    for (int32_t id : values_.languageIds) {
        const Settings& settings = *settings_.at(id);
        if (settings.GetNumStyleCodes() != defaults.GetNumStyleCodes() ||
            settings.GetNumEmotionCodes() != defaults.GetNumEmotionCodes()) {
            return StatusCode::IoError;
        }
    }
    return StatusCode::Success;
}

// Reads the acoustic features with their dimensions and the lists that adjust them. It needs the
// language settings, because the speed ratios are matched against the emotion codes.
StatusCode DnnVoice::ReadFeatureLists() {
    const VoiceSettingReader reader(configuration_, 0);
    std::vector<std::string> dimensions;
    if (!reader.GetTexts("ACOUSTIC_FEATURES", ',', values_.acousticFeatures, true) ||
        !reader.GetTexts("ACOUSTIC_FEATURE_DIMENSIONS", ',', dimensions, false) ||
        dimensions.size() != values_.acousticFeatures.size()) {
        return StatusCode::IoError;
    }
    for (const std::string& dimension : dimensions) {
        values_.acousticFeatureDimensions.push_back(ConvertToUInt64(dimension));
    }

    std::vector<double> ratios;
    if (!reader.GetReals("SPEED_RATIO", ratios)) return StatusCode::IoError;
    for (double& ratio : ratios) ratio = std::clamp(ratio, kLowestSpeedRatio, kHighestSpeedRatio);
    // With 3 emotion codes, no ratio leaves the list empty, a single 1.2 becomes {1.2, 1.2, 1.2},
    // three are taken as given, and two or four are an error.
    const uint64_t emotions = GetNumEmotionCodes();
    if (ratios.size() > emotions) return StatusCode::IoError;
    if (ratios.size() == 1 && emotions >= 2) ratios.assign(emotions, ratios.front());
    if (!ratios.empty() && ratios.size() != emotions) return StatusCode::IoError;
    values_.speedRatios = ratios;

    std::vector<double> husky;
    if (!reader.GetReals("HUSKY_SHIFT", husky) || !reader.GetVectors("MGC_MULTIPLY", values_.mgcMultipliers) ||
        !reader.GetVectors("MGC_SHIFT", values_.mgcShifts) ||
        !reader.GetReals("BAP_THRESHOLD", values_.bapThresholds) ||
        !reader.GetReals("BAP_SIGMOID_GAIN", values_.bapSigmoidGains)) {
        return StatusCode::IoError;
    }
    // Each number becomes a vector of one element, the same shape as the MGC lists: 0.5 and 1.0
    // give {{0.5}, {1.0}}.
    for (double value : husky) values_.huskyShifts.push_back({value});
    values_.firstHarmonicSuppression.Load(configuration_);
    values_.compressor.Load(configuration_);
    values_.mlsaTimeInterpolationType = reader.GetUnsigned("MLSA_TIME_INTERPOLATION_TYPE", 0);
    return StatusCode::Success;
}

// Parses the two sets of duration rules, then the phoneme and timing gap lists and the default
// emotion mix. Rules are separated by ';' since ',' separates the entries of the other lists.
StatusCode DnnVoice::ReadDurationModifiers() {
    const VoiceSettingReader reader(configuration_, 0);
    // One kind of rule: its key, the number of means in the vector it changes, and the list that
    // receives it.
    struct Kind {
        const char* key;
        uint64_t block;
        DurationModifierList* list;
    };
    const Kind kinds[] = {
        {"DUR_MODIFICATION", values_.numStates, &durationModifiers_},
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

    if (!reader.GetTexts("RAL_CORE_PHONEMES", ',', values_.ralCorePhonemes, true) ||
        !reader.GetTexts("BASIC_TIMING_GAPS", ',', values_.basicTimingGaps, false)) {
        return StatusCode::IoError;
    }
    std::vector<double> ratios;
    if (!reader.GetReals("DEFAULT_INTERPOLATION_RATIO", ratios)) return StatusCode::IoError;
    const uint64_t emotions = GetNumEmotionCodes();
    // Without configured ratios the first emotion gets all the weight: 3 codes give {1, 0, 0}. The
    // inner check keeps front() from being called on an empty list when there are no emotion
    // codes.
    if (ratios.empty()) {
        ratios.assign(emotions, 0.0);
        if (!ratios.empty()) ratios.front() = 1.0;
    } else {
        for (double& ratio : ratios) ratio = std::clamp(ratio, 0.0, 1.0);
        // A single ratio is not spread over the emotions as a single speed ratio is; the count
        // must match exactly.
        if (ratios.size() != emotions) return StatusCode::IoError;
    }
    values_.defaultInterpolationRatio = ratios;
    return StatusCode::Success;
}

// Unlike the words in ReadVoiceWideKeys, an unknown word here makes the load fail.
StatusCode DnnVoice::ReadWords() {
    const VoiceSettingReader reader(configuration_, 0);
    const std::string input = reader.GetWord("INPUT_EDITABLE_PARAMETER_TYPE", "original");
    if (input == "original") {
        values_.inputEditableParameterType = 0;
    } else if (input == "edited") {
        values_.inputEditableParameterType = 1;
    } else {
        return StatusCode::IoError;
    }
    // Kept as plain text; nothing in it is parsed or checked during the load.
    values_.skippingPatterns = reader.Get("SKIPPING_PATTERNS");
    // The fallback word selects kAllStateDistWithBug, while a cleared voice holds kAllStateDist.
    const std::string extension = reader.GetWord("DUR_EXTENSION_TYPE", "all_state_dist_with_bug");
    if (extension == "all_state_dist_with_bug") {
        values_.durationExtensionType = kAllStateDistWithBug;
    } else if (extension == "all_state_dist") {
        values_.durationExtensionType = kAllStateDist;
    } else if (extension == "one_state_dist") {
        values_.durationExtensionType = kOneStateDist;
    } else {
        return StatusCode::IoError;
    }
    return StatusCode::Success;
}

// Chooses the runtime from RUNTIME_TYPE, creates its loader on the stream and lets the module
// manager load the models through it.
StatusCode DnnVoice::LoadModels(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    const std::string& runtime = configuration_.Get("RUNTIME_TYPE");
    StatusCode status = StatusCode::Success;
    if (runtime == "onnxruntime") {
        loader_ = std::make_unique<OnnxRuntimeModule>(stream, analyzer_, patterns_);
        status = modules_.Load(configuration_, *loader_, values_.languageIds);
    } else if (runtime == "dynamic_library" || runtime.empty()) {
        const std::string& library = configuration_.Get("LIBRARY_NAME");
        if (library.empty()) {
            Clear();
            return StatusCode::IoError;
        }
        // Kept in a local until the library is loaded, so loader_ never holds a module whose
        // library failed to load.
        auto module = std::make_unique<XlaModule>(stream, analyzer_, patterns_);
        // The standard allows hardware_concurrency to return 0 when the number is unknown; one
        // thread is used then.
        const unsigned hardware = std::thread::hardware_concurrency();
        if (module->Load(library, hardware == 0 ? 1 : hardware, libraryFolders) != StatusCode::Success) {
            Clear();
            return StatusCode::IoError;
        }
        loader_ = std::move(module);
        // The language list is left empty here, while the ONNX branch passes the voice's ids.
        status = modules_.Load(configuration_, *loader_, {});
    } else {
        return StatusCode::IoError;
    }
    // Drops the loader and any models that were loaded before the failure, together with the
    // settings.
    if (status != StatusCode::Success) Clear();
    return status;
}

// Checks that each model's input is exactly as wide as the parts fed into it. Shared models are
// looked up under language 0 and unique context models under their own language id.
bool DnnVoice::HasConsistentDimensions() const {
    const DnnModel* ffnn = modules_.GetModel(DnnModuleKind::FFNN, 0);
    const DnnModel* cnn1 = modules_.GetModel(DnnModuleKind::CNN1, 0);
    const DnnModel* cnn2 = modules_.GetModel(DnnModuleKind::CNN2, 0);
    // The chain can be compared only when all three models exist; otherwise there is nothing to
    // refuse.
    if (ffnn == nullptr || cnn1 == nullptr || cnn2 == nullptr) return true;

    // The FFNN input is made of phoneme and state features plus the context model outputs: 10 + 5
    // with a common output of 64 and a unique output of 32 requires 111.
    uint64_t context = values_.phonemeContextDimensions + values_.stateContextDimensions;
    if (const DnnModel* common = modules_.GetModel(DnnModuleKind::COMMON_CTXNN, 0)) {
        context += common->GetOutputDimensions();
    }
    // Every language's unique context model gives the same width, counted
    // once; without any such model the languages add nothing.
    bool first = true;
    uint64_t unique = 0;
    for (int32_t id : values_.languageIds) {
        const DnnModel* model = modules_.GetModel(DnnModuleKind::UNIQUE_CTXNN, id);
        // A missing model counts as width 0, so a voice where one language has a model of width 32
        // and another has none is refused.
        const uint64_t width = model != nullptr ? model->GetOutputDimensions() : 0;
        if (!first && width != unique) return false;
        unique = width;
        first = false;
    }
    context += unique;
    if (ffnn->GetInputDimensions() != context) return false;

    // The code widths go into both CNNs. With 20 of them, 256 FFNN outputs and 3 CNN1 outputs,
    // CNN1 needs 276 inputs and CNN2, which also takes the CNN1 outputs, needs 279.
    const uint64_t codes = values_.emotionContextDimensions + values_.frameContextDimensions +
                           values_.speakerContextDimensions + values_.lf0ContextDimensions +
                           values_.styleContextDimensions;
    if (cnn1->GetInputDimensions() != codes + ffnn->GetOutputDimensions()) return false;
    if (cnn2->GetInputDimensions() != ffnn->GetOutputDimensions() + codes + cnn1->GetOutputDimensions()) {
        return false;
    }
    // The two CNNs share the acoustic vector between them: 3 outputs of CNN1 and 60 of CNN2
    // require feature dimensions that add up to 63.
    uint64_t features = 0;
    for (uint64_t dimension : values_.acousticFeatureDimensions) features += dimension;
    if (features != cnn1->GetOutputDimensions() + cnn2->GetOutputDimensions()) return false;
    // A minimum of 0 frames admits only segments of 0 frames.
    const auto fits = [this](uint64_t segment) {
        // With a minimum of 8 frames a segment of 16 fits and one of 20 does not. The test for 0
        // also avoids a remainder by zero.
        return values_.cnnMinFrames == 0 ? segment == 0 : segment % values_.cnnMinFrames == 0;
    };
    return fits(cnn1->GetSegmentLength()) && fits(cnn2->GetSegmentLength());
}

}  // namespace nwsinger2
