/*
 * Declares the object that holds a neural voice after loading and answers questions about it. Load
 * fills it once from a stream; after that callers use the const getters, which return values from
 * one Values record, or references to the settings, rules and models owned here. The private
 * readers run in a fixed order inside LoadSettings, since later ones use what earlier ones stored.
 * Clear or another Load replaces the contents, so references taken from the getters do not outlast
 * either call.
 */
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

// A forward declaration is enough, since the class only keeps and returns a reference.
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
        // Sets all three values; a missing key gives the same value as Reset.
        void Load(const Configuration& configuration);
        void Reset() {
            threshold_ = 0.0;
            shift_ = 0.0;
            rate_ = 1.0;
        }
        double GetThreshold() const { return threshold_; }
        double GetShift() const { return shift_; }
        double GetRate() const { return rate_; }
        // The threshold alone does not enable it: a threshold of 5 with shift 0 and rate 1 still
        // counts as off. The exact comparison works because the defaults are stored as exactly
        // these numbers.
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
        // Limits the factor to the range from 0 to 1 and keeps the threshold and the margin from
        // going below 0.
        void Load(const Configuration& configuration);
        // Must stay in step with the member initializers below, which Load uses as its fallbacks.
        void Reset() {
            factor_ = 1.0;
            threshold_ = 25.0;
            margin_ = 15.0;
        }
        double GetFactor() const { return factor_; }
        double GetThreshold() const { return threshold_; }
        double GetMargin() const { return margin_; }
        // Threshold and margin have no say here; only a factor below 1 can come out of Load as
        // enabled.
        bool IsEnabled() const { return factor_ != 1.0; }

    private:
        double factor_ = 1.0;
        double threshold_ = 25.0;
        double margin_ = 15.0;
    };

    // The getters return these as plain uint32_t, so the numbers are part of the interface. The
    // excitation values are not consecutive and must not be used as indexes.
    enum ExcitationType : uint32_t { kMixedExcitation = 1, kMlsaFilterBasedExcitation = 3 };
    enum MlsaType : uint32_t { kStandardMlsa = 1, kTwoBandMlsa = 2 };
    // Each value is chosen by a word of DUR_EXTENSION_TYPE in ReadWords.
    enum DurationExtensionType : uint32_t { kAllStateDistWithBug = 0, kAllStateDist = 1, kOneStateDist = 2 };

    // Keeps a reference to the analyzer and builds the pattern pool on it, so the analyzer must
    // outlive the voice.
    explicit DnnVoice(const LabelAnalyzer& analyzer);
    virtual ~DnnVoice();
    // The voice owns its loader, settings and rules through unique pointers, and the rules refer
    // to its own pattern pool, so a copy could not share them.
    DnnVoice(const DnnVoice&) = delete;
    DnnVoice& operator=(const DnnVoice&) = delete;

    // Reads the DNN part of the voice file. 2 for settings that are malformed
    // or inconsistent; the module manager's status for models it refuses. A
    // stream that fails throws StreamException ("DnnVoice::Load() Failed to
    // load graph: " and the stream's text), and number texts that are not
    // numbers raise the standard conversion errors. libraryFolders are where a
    // model library is looked for.
    StatusCode Load(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    // Also keeps the object usable: the analyzer reference stays and Load can be called again.
    void Clear();

    // The settings of the language, else of language 0, else of the smallest
    // language id; SynthesizerException when there are none.
    const Settings& GetLanguageSettings(int32_t languageId) const;
    // Load accepts only languages with equal emotion and style counts, so the default settings
    // answer for all of them. On a voice without settings these four calls throw
    // SynthesizerException.
    uint64_t GetNumEmotionCodes() const { return GetDefaultSettings().GetNumEmotionCodes(); }
    uint64_t GetNumStyleCodes() const { return GetDefaultSettings().GetNumStyleCodes(); }
    // The duration code counts are not compared between languages by Load, so these two describe
    // the default settings only.
    uint64_t GetNumDurationEmotionCodes() const { return GetDefaultSettings().durationEmotionCodes.size(); }
    uint64_t GetNumDurationStyleCodes() const { return GetDefaultSettings().durationStyleCodes.size(); }

    // [begin, end) of a feature within the acoustic vector; [0, 0) when unknown.
    std::pair<uint64_t, uint64_t> GetFeatureRange(const std::string& name) const;

    const LabelAnalyzer& GetLabelAnalyzer() const { return analyzer_; }
    // The only getter that gives write access; the duration rules were built on this same pool.
    LabelPatternPool& GetLabelPatternPool() { return patterns_; }
    const DnnModuleManager& GetModuleManager() const { return modules_; }
    // Null before a load and after Clear. The voice keeps ownership.
    const IDnnModuleLoader* GetModuleLoader() const { return loader_.get(); }
    const Configuration& GetConfiguration() const { return configuration_; }

    uint64_t GetMajorVersion() const { return values_.majorVersion; }
    uint64_t GetMinorVersion() const { return values_.minorVersion; }
    uint64_t GetSamplingFrequency() const { return values_.samplingFrequency; }
    uint64_t GetFramePeriod() const { return values_.framePeriod; }
    uint64_t GetNumStates() const { return values_.numStates; }
    // Empty for a voice that lists no language, although GetAllSettings then still has one entry
    // under id 0.
    const std::vector<int32_t>& GetLanguageIds() const { return values_.languageIds; }
    const std::map<int32_t, std::unique_ptr<Settings>>& GetAllSettings() const { return settings_; }

    uint64_t GetGamma() const { return values_.gamma; }
    // Never above GetMaxPitchReproducibility after a load, which uses the maximum as the upper
    // limit.
    double GetPitchReproducibility() const { return values_.pitchReproducibility; }
    double GetMaxPitchReproducibility() const { return values_.maxPitchReproducibility; }
    double GetTimingReproducibility() const { return values_.timingReproducibility; }
    uint64_t GetPadeOrder() const { return values_.padeOrder; }
    // The segment lengths of both CNNs are multiples of this when the FFNN and both CNNs are
    // loaded; 0 allows only segments of length 0.
    uint64_t GetCnnMinFrames() const { return values_.cnnMinFrames; }
    uint64_t GetBapShiftBeginIndex() const { return values_.bapShiftBeginIndex; }
    uint64_t GetBapShiftEndIndex() const { return values_.bapShiftEndIndex; }
    double GetVoicedExcitationNoiseWeight() const { return values_.voicedNoiseWeight; }
    double GetVoicedExcitationPitchWeight() const { return values_.voicedPitchWeight; }
    double GetUnvoicedExcitationNoiseWeight() const { return values_.unvoicedNoiseWeight; }

    // Rules for vectors of GetNumStates() means followed by as many variances.
    const DurationModifierList& GetDurationModifiers() const { return durationModifiers_; }
    // Rules for vectors of one mean and one variance.
    const DurationModifierList& GetPhonemeDurationModifiers() const { return phonemeDurationModifiers_; }
    const std::vector<std::string>& GetRalCorePhonemes() const { return values_.ralCorePhonemes; }
    const std::vector<std::string>& GetBasicTimingGaps() const { return values_.basicTimingGaps; }
    // One weight from 0 to 1 for each emotion code. Configured weights are not scaled to add up to
    // 1.
    const std::vector<double>& GetDefaultInterpolationRatio() const { return values_.defaultInterpolationRatio; }

    uint64_t GetLf0ContextDimensions() const { return values_.lf0ContextDimensions; }
    uint64_t GetStyleContextDimensions() const { return values_.styleContextDimensions; }
    // Taken from ID_CONTEXT_DIMENSIONS when the voice leaves the emotion key empty.
    uint64_t GetEmotionContextDimensions() const { return values_.emotionContextDimensions; }
    uint64_t GetSpeakerContextDimensions() const { return values_.speakerContextDimensions; }
    uint64_t GetFrameContextDimensions() const { return values_.frameContextDimensions; }
    uint64_t GetStateContextDimensions() const { return values_.stateContextDimensions; }
    uint64_t GetPhonemeContextDimensions() const { return values_.phonemeContextDimensions; }

    // Has the same order and length as the dimensions below; GetFeatureRange walks the two
    // together.
    const std::vector<std::string>& GetAcousticFeatures() const { return values_.acousticFeatures; }
    const std::vector<uint64_t>& GetAcousticFeatureDimensions() const { return values_.acousticFeatureDimensions; }
    // Either empty or one ratio for each emotion code, from 0.01 to 100.
    const std::vector<double>& GetSpeedRatios() const { return values_.speedRatios; }
    // Each inner vector holds a single value.
    const Vectors& GetHuskyShifts() const { return values_.huskyShifts; }
    const Vectors& GetMgcMultipliers() const { return values_.mgcMultipliers; }
    const Vectors& GetMgcShifts() const { return values_.mgcShifts; }
    // One of the ExcitationType numbers.
    uint32_t GetExcitationType() const { return values_.excitationType; }
    const std::vector<double>& GetBapThresholds() const { return values_.bapThresholds; }
    const std::vector<double>& GetBapSigmoidGains() const { return values_.bapSigmoidGains; }
    uint64_t GetLf0VuvMajorityFilterSize() const { return values_.lf0VuvMajorityFilterSize; }
    uint64_t GetVibratoVuvMajorityFilterSize() const { return values_.vibratoVuvMajorityFilterSize; }
    bool IsNoiseGateEnabled() const { return values_.noiseGateEnabled; }
    // Has a value even when the gate is off, so check IsNoiseGateEnabled first.
    double GetNoiseGateC0Threshold() const { return values_.noiseGateC0Threshold; }
    const FirstHarmonicSuppression& GetFirstHarmonicSuppression() const { return values_.firstHarmonicSuppression; }
    const Compressor& GetCompressor() const { return values_.compressor; }
    uint64_t GetMlsaTimeInterpolationType() const { return values_.mlsaTimeInterpolationType; }
    uint32_t GetDefaultMlsaType() const { return values_.defaultMlsaType; }
    const std::string& GetSkippingPatterns() const { return values_.skippingPatterns; }
    // 0 for "original" and 1 for "edited".
    uint32_t GetInputEditableParameterType() const { return values_.inputEditableParameterType; }
    uint32_t GetDurationExtensionType() const { return values_.durationExtensionType; }
    bool UsesStyleForDuration() const { return values_.useStyleForDuration; }

private:
    // Throws when no settings are loaded, which makes the count getters throw too.
    const Settings& GetDefaultSettings() const;
    StatusCode LoadSettings(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    // Has no status to return: unknown words fall back to the defaults instead of failing.
    void ReadVoiceWideKeys();
    // Has to run before the two readers below, which compare list lengths with the number of
    // emotion codes.
    StatusCode ReadLanguages();
    StatusCode ReadFeatureLists();
    StatusCode ReadDurationModifiers();
    StatusCode ReadWords();
    StatusCode LoadModels(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    // Returns true without checking anything when the FFNN or one of the two CNNs is missing.
    bool HasConsistentDimensions() const;

    const LabelAnalyzer& analyzer_;
    // Declared before the rule lists, so it is destroyed after the rules that were built on it.
    LabelPatternPool patterns_;
    // Declared before modules_ for the same reason: members are destroyed in reverse order, so the
    // models go before their loader.
    std::unique_ptr<IDnnModuleLoader> loader_;
    DnnModuleManager modules_;
    // Kept whole after the load, so callers can look up keys that have no getter here.
    Configuration configuration_;

    // The voice-wide values, with the defaults a voice starts from and
    // returns to when cleared.
    struct Values {
        uint64_t majorVersion = 0;
        uint64_t minorVersion = 0;
        uint64_t samplingFrequency = 48000;
        uint64_t framePeriod = 240;
        // Also sets the size of the state duration rules: 5 states mean vectors of 10 entries.
        uint64_t numStates = 5;
        // In the order of the LANGUAGE key and without duplicates.
        std::vector<int32_t> languageIds;

        uint64_t gamma = 0;
        double pitchReproducibility = 1.0;
        // Upper limit for pitchReproducibility.
        double maxPitchReproducibility = 1.0;
        double timingReproducibility = 1.0;
        uint64_t padeOrder = 0;
        // A default of 1 accepts any segment length, since every number is a multiple of 1.
        uint64_t cnnMinFrames = 1;
        uint64_t bapShiftBeginIndex = 2;
        uint64_t bapShiftEndIndex = 11;
        double voicedNoiseWeight = 1.0;
        double voicedPitchWeight = 1.0;
        double unvoicedNoiseWeight = 1.0;

        std::vector<std::string> ralCorePhonemes;
        std::vector<std::string> basicTimingGaps;
        // Empty until a load; afterwards as long as the list of emotion codes.
        std::vector<double> defaultInterpolationRatio;

        uint64_t lf0ContextDimensions = 0;
        uint64_t styleContextDimensions = 0;
        uint64_t emotionContextDimensions = 0;
        uint64_t speakerContextDimensions = 0;
        uint64_t frameContextDimensions = 0;
        uint64_t stateContextDimensions = 0;
        uint64_t phonemeContextDimensions = 0;

        std::vector<std::string> acousticFeatures;
        // Parallel to acousticFeatures; the sum is the width of the acoustic vector, which must
        // equal the CNN outputs together.
        std::vector<uint64_t> acousticFeatureDimensions;
        std::vector<double> speedRatios;
        Vectors huskyShifts;
        Vectors mgcMultipliers;
        Vectors mgcShifts;
        uint32_t excitationType = kMixedExcitation;
        std::vector<double> bapThresholds;
        std::vector<double> bapSigmoidGains;
        uint64_t lf0VuvMajorityFilterSize = 0;
        uint64_t vibratoVuvMajorityFilterSize = 0;
        bool noiseGateEnabled = false;
        // Replaced only when the voice selects the "c0_threshold" gate.
        double noiseGateC0Threshold = 3.0;
        FirstHarmonicSuppression firstHarmonicSuppression;
        Compressor compressor;
        uint64_t mlsaTimeInterpolationType = 0;
        uint32_t defaultMlsaType = kStandardMlsa;
        std::string skippingPatterns;
        uint32_t inputEditableParameterType = 0;
        // Applies until ReadWords runs, which sets its own choice.
        uint32_t durationExtensionType = kAllStateDist;
        bool useStyleForDuration = false;
    };

    // Clear assigns a fresh Values, so a new field needs only an initializer above to be reset
    // correctly.
    Values values_;
    // Sorted by language id, which the default lookup relies on when there is no entry for 0.
    std::map<int32_t, std::unique_ptr<Settings>> settings_;
    // Filled from DUR_MODIFICATION and PDUR_MODIFICATION, in the order the rules are written
    // there.
    DurationModifierList durationModifiers_;
    DurationModifierList phonemeDurationModifiers_;
};

}  // namespace nwsinger2
