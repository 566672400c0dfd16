#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/StatusCode.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/voice/DnnDurationModifier.h"
#include "engine/voice/DnnModuleManager.h"
#include "engine/voice/DnnVoiceSettings.h"
#include "engine/voice/IDnnModuleLoader.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

class LabelAnalyzer;

// The DNN half of a voice: the voice-wide settings every synthesizer of the
// voice reads, one settings record per language, the duration modification
// rules, and the models with the runtime that runs them. Read from the voice
// stream as a settings record followed by the model data; read-only after.
class DnnVoice {
public:
    using Settings = DnnVoiceSettings;
    using Vectors = std::vector<std::vector<double>>;
    using DurationModifierList = std::vector<std::unique_ptr<DnnDurationModifier>>;

    // Compression of the output level; enabled by a shift other than 0 or a
    // rate other than 1.
    class Compressor {
    public:
        virtual ~Compressor() = default;
        void Load(const Configuration& configuration);
        void Reset() {
            threshold_ = 0.0;
            shift_ = 0.0;
            rate_ = 1.0;
        }
        double GetThreshold() const { return threshold_; }
        double GetShift() const { return shift_; }
        double GetRate() const { return rate_; }
        bool IsEnabled() const { return shift_ != 0.0 || rate_ != 1.0; }

    private:
        double threshold_ = 0.0;
        double shift_ = 0.0;
        double rate_ = 1.0;
    };

    // Damping of the first harmonic; enabled by a factor other than 1.
    class FirstHarmonicSuppression {
    public:
        virtual ~FirstHarmonicSuppression() = default;
        void Load(const Configuration& configuration);
        void Reset() {
            factor_ = 1.0;
            threshold_ = 25.0;
            margin_ = 15.0;
        }
        double GetFactor() const { return factor_; }
        double GetThreshold() const { return threshold_; }
        double GetMargin() const { return margin_; }
        bool IsEnabled() const { return factor_ != 1.0; }

    private:
        double factor_ = 1.0;
        double threshold_ = 25.0;
        double margin_ = 15.0;
    };

    enum ExcitationType : uint32_t { kMixedExcitation = 1, kMlsaFilterBasedExcitation = 3 };
    enum MlsaType : uint32_t { kStandardMlsa = 1, kTwoBandMlsa = 2 };
    enum DurationExtensionType : uint32_t { kAllStateDistWithBug = 0, kAllStateDist = 1, kOneStateDist = 2 };

    explicit DnnVoice(const LabelAnalyzer& analyzer);
    virtual ~DnnVoice();
    DnnVoice(const DnnVoice&) = delete;
    DnnVoice& operator=(const DnnVoice&) = delete;

    // Reads the DNN part of the voice file. 2 for settings that are malformed
    // or inconsistent and for a stream error; the module manager's status for
    // models it refuses. Number texts that are not numbers raise the standard
    // conversion errors. libraryFolders are where a model library is looked for.
    StatusCode Load(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    void Clear();

    // The settings of the language, else of language 0, else of the smallest
    // language id; SynthesizerException when there are none.
    const Settings& GetLanguageSettings(int32_t languageId) const;
    uint64_t GetNumEmotionCodes() const { return GetDefaultSettings().GetNumEmotionCodes(); }
    uint64_t GetNumStyleCodes() const { return GetDefaultSettings().GetNumStyleCodes(); }
    uint64_t GetNumDurationEmotionCodes() const { return GetDefaultSettings().durationEmotionCodes.size(); }
    uint64_t GetNumDurationStyleCodes() const { return GetDefaultSettings().durationStyleCodes.size(); }

    // [begin, end) of a feature within the acoustic vector; [0, 0) when unknown.
    std::pair<uint64_t, uint64_t> GetFeatureRange(const std::string& name) const;

    const LabelAnalyzer& GetLabelAnalyzer() const { return analyzer_; }
    LabelPatternPool& GetLabelPatternPool() { return patterns_; }
    const DnnModuleManager& GetModuleManager() const { return modules_; }
    const IDnnModuleLoader* GetModuleLoader() const { return loader_.get(); }
    const Configuration& GetConfiguration() const { return configuration_; }

    uint64_t GetMajorVersion() const { return majorVersion_; }
    uint64_t GetMinorVersion() const { return minorVersion_; }
    uint64_t GetSamplingFrequency() const { return samplingFrequency_; }
    uint64_t GetFramePeriod() const { return framePeriod_; }
    uint64_t GetNumStates() const { return numStates_; }
    const std::vector<int32_t>& GetLanguageIds() const { return languageIds_; }
    const std::map<int32_t, std::unique_ptr<Settings>>& GetAllSettings() const { return settings_; }

    uint64_t GetGamma() const { return gamma_; }
    double GetPitchReproducibility() const { return pitchReproducibility_; }
    double GetMaxPitchReproducibility() const { return maxPitchReproducibility_; }
    double GetTimingReproducibility() const { return timingReproducibility_; }
    uint64_t GetPadeOrder() const { return padeOrder_; }
    uint64_t GetCnnMinFrames() const { return cnnMinFrames_; }
    uint64_t GetBapShiftBeginIndex() const { return bapShiftBeginIndex_; }
    uint64_t GetBapShiftEndIndex() const { return bapShiftEndIndex_; }
    double GetVoicedExcitationNoiseWeight() const { return voicedNoiseWeight_; }
    double GetVoicedExcitationPitchWeight() const { return voicedPitchWeight_; }
    double GetUnvoicedExcitationNoiseWeight() const { return unvoicedNoiseWeight_; }

    const DurationModifierList& GetDurationModifiers() const { return durationModifiers_; }
    const DurationModifierList& GetPhonemeDurationModifiers() const { return phonemeDurationModifiers_; }
    const std::vector<std::string>& GetRalCorePhonemes() const { return ralCorePhonemes_; }
    const std::vector<std::string>& GetBasicTimingGaps() const { return basicTimingGaps_; }
    const std::vector<double>& GetDefaultInterpolationRatio() const { return defaultInterpolationRatio_; }

    uint64_t GetLf0ContextDimensions() const { return lf0ContextDimensions_; }
    uint64_t GetStyleContextDimensions() const { return styleContextDimensions_; }
    uint64_t GetEmotionContextDimensions() const { return emotionContextDimensions_; }
    uint64_t GetSpeakerContextDimensions() const { return speakerContextDimensions_; }
    uint64_t GetFrameContextDimensions() const { return frameContextDimensions_; }
    uint64_t GetStateContextDimensions() const { return stateContextDimensions_; }
    uint64_t GetPhonemeContextDimensions() const { return phonemeContextDimensions_; }

    const std::vector<std::string>& GetAcousticFeatures() const { return acousticFeatures_; }
    const std::vector<uint64_t>& GetAcousticFeatureDimensions() const { return acousticFeatureDimensions_; }
    const std::vector<double>& GetSpeedRatios() const { return speedRatios_; }
    const Vectors& GetHuskyShifts() const { return huskyShifts_; }
    const Vectors& GetMgcMultipliers() const { return mgcMultipliers_; }
    const Vectors& GetMgcShifts() const { return mgcShifts_; }
    uint32_t GetExcitationType() const { return excitationType_; }
    const std::vector<double>& GetBapThresholds() const { return bapThresholds_; }
    const std::vector<double>& GetBapSigmoidGains() const { return bapSigmoidGains_; }
    uint64_t GetLf0VuvMajorityFilterSize() const { return lf0VuvMajorityFilterSize_; }
    uint64_t GetVibratoVuvMajorityFilterSize() const { return vibratoVuvMajorityFilterSize_; }
    bool IsNoiseGateEnabled() const { return noiseGateEnabled_; }
    double GetNoiseGateC0Threshold() const { return noiseGateC0Threshold_; }
    const FirstHarmonicSuppression& GetFirstHarmonicSuppression() const { return firstHarmonicSuppression_; }
    const Compressor& GetCompressor() const { return compressor_; }
    uint64_t GetMlsaTimeInterpolationType() const { return mlsaTimeInterpolationType_; }
    uint32_t GetDefaultMlsaType() const { return defaultMlsaType_; }
    const std::string& GetSkippingPatterns() const { return skippingPatterns_; }
    uint32_t GetInputEditableParameterType() const { return inputEditableParameterType_; }
    uint32_t GetDurationExtensionType() const { return durationExtensionType_; }
    bool UsesStyleForDuration() const { return useStyleForDuration_; }

private:
    const Settings& GetDefaultSettings() const;
    StatusCode LoadSettings(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    void ReadVoiceWideKeys();
    StatusCode ReadLanguages();
    StatusCode ReadFeatureLists();
    StatusCode ReadDurationModifiers();
    StatusCode ReadWords();
    StatusCode LoadModels(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    bool HasConsistentDimensions() const;

    const LabelAnalyzer& analyzer_;
    LabelPatternPool patterns_;
    std::unique_ptr<IDnnModuleLoader> loader_;
    DnnModuleManager modules_;
    Configuration configuration_;

    uint64_t majorVersion_ = 0;
    uint64_t minorVersion_ = 0;
    uint64_t samplingFrequency_ = 48000;
    uint64_t framePeriod_ = 240;
    uint64_t numStates_ = 5;
    std::vector<int32_t> languageIds_;
    std::map<int32_t, std::unique_ptr<Settings>> settings_;

    uint64_t gamma_ = 0;
    double pitchReproducibility_ = 1.0;
    double maxPitchReproducibility_ = 1.0;
    double timingReproducibility_ = 1.0;
    uint64_t padeOrder_ = 0;
    uint64_t cnnMinFrames_ = 1;
    uint64_t bapShiftBeginIndex_ = 2;
    uint64_t bapShiftEndIndex_ = 11;
    double voicedNoiseWeight_ = 1.0;
    double voicedPitchWeight_ = 1.0;
    double unvoicedNoiseWeight_ = 1.0;

    DurationModifierList durationModifiers_;
    DurationModifierList phonemeDurationModifiers_;
    std::vector<std::string> ralCorePhonemes_;
    std::vector<std::string> basicTimingGaps_;
    std::vector<double> defaultInterpolationRatio_;

    uint64_t lf0ContextDimensions_ = 0;
    uint64_t styleContextDimensions_ = 0;
    uint64_t emotionContextDimensions_ = 0;
    uint64_t speakerContextDimensions_ = 0;
    uint64_t frameContextDimensions_ = 0;
    uint64_t stateContextDimensions_ = 0;
    uint64_t phonemeContextDimensions_ = 0;

    std::vector<std::string> acousticFeatures_;
    std::vector<uint64_t> acousticFeatureDimensions_;
    std::vector<double> speedRatios_;
    Vectors huskyShifts_;
    Vectors mgcMultipliers_;
    Vectors mgcShifts_;
    uint32_t excitationType_ = kMixedExcitation;
    std::vector<double> bapThresholds_;
    std::vector<double> bapSigmoidGains_;
    uint64_t lf0VuvMajorityFilterSize_ = 0;
    uint64_t vibratoVuvMajorityFilterSize_ = 0;
    bool noiseGateEnabled_ = false;
    double noiseGateC0Threshold_ = 3.0;
    FirstHarmonicSuppression firstHarmonicSuppression_;
    Compressor compressor_;
    uint64_t mlsaTimeInterpolationType_ = 0;
    uint32_t defaultMlsaType_ = kStandardMlsa;
    std::string skippingPatterns_;
    uint32_t inputEditableParameterType_ = 0;
    uint32_t durationExtensionType_ = kAllStateDist;
    bool useStyleForDuration_ = false;
};

}  // namespace nwsinger2
