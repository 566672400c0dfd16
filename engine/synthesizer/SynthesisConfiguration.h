#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/labels/LabelContextExtractor.h"

namespace nwsinger2 {

class Configuration;
class LabelAnalyzer;

enum class RandomAlgorithm : uint32_t { Gaussian = 0, MSequence = 1 };
enum class ExcitationType : int32_t { Simple = 0, Mixed = 1, FastMixed = 2 };
enum class MlpgType : uint32_t { Fixed = 0, Phrase = 1, Successive = 2 };
// NotGiven leaves the choice to the voice.
enum class MlsaType : uint32_t { NotGiven = 0, Standard = 1, TwoBand = 2 };

// The synthesizer's options, read and checked once from their key/value form
// for the construction of one synthesizer.
class SynthesisConfiguration {
public:
    SynthesisConfiguration() = default;
    virtual ~SynthesisConfiguration() = default;
    SynthesisConfiguration(const SynthesisConfiguration&) = default;
    SynthesisConfiguration& operator=(const SynthesisConfiguration&) = default;

    void Reset() { *this = SynthesisConfiguration(); }

    // Resets, then reads every option; false at the first value that is not
    // accepted (what was read before keeps its new value). The analyzer
    // holds the voice's label format, in which the label delimiters are
    // placed. Number conversions throw as ConvertToDouble and
    // ConvertToUInt64 do.
    bool FromConfiguration(const Configuration& options, const LabelAnalyzer& analyzer, int32_t labelKind);

    int32_t labelKind = 0;
    uint64_t numThreads = 0;
    bool forcedPhonemeParameters = false;
    bool forcedFrameParameters = false;
    // Seconds.
    double parameterPrefetchingTime = 0.0;
    double prenetInputPrefetchingTime = 0.0;
    double excitationPrefetchingTime = 0.0;
    double vocoderPrefetchingTime = 0.0;
    bool allowSkippingState = false;
    bool shortenedSilence = false;
    bool realignTiming = false;
    double maxDurationRate = 0.0;
    double maxDurationVariance = kMaxDurationVarianceNotSet;
    bool parameterModification = true;
    bool pitchAdaptation = false;
    RandomAlgorithm randomAlgorithm = RandomAlgorithm::Gaussian;
    ExcitationType excitationType = ExcitationType::Mixed;
    bool parameterLimitation = false;
    bool medianFilterForPdfVuv = false;
    bool slurSmoothing = false;
    bool equalization = false;
    uint64_t fadeOutFrames = 0;
    bool realtimeSpeedControl = false;
    bool unbiasedInterpolationRatioForTiming = false;
    bool useMaxMsdWeightAmongVoices = false;
    bool longPhonemeSmoothing = false;
    uint64_t longPhonemeSmoothingNumFrames = 20;
    std::string longPhonemeSmoothingPatternsForNotMsdStream;
    MlpgType mlpgType = MlpgType::Fixed;
    // Frames.
    uint64_t mlpgFixedBlockSizeForNotMsdStream = 600;
    uint64_t mlpgFixedBlockSizeForMsdStream = 1200;
    uint64_t mlpgCrossfadeLengthForNotMsdStream = 100;
    uint64_t mlpgCrossfadeLengthForMsdStream = 400;
    std::string mlpgPatternsToDivide;
    std::string mlpgPatternsNotToDivide;
    std::string mlpgPatternsToDivideLongPhrase;
    double mlpgMinPackageLength = std::numeric_limits<double>::max();
    uint64_t mlpgSideBufferSize = 3;
    std::string vibratoPatternsToDivide;
    std::string vibratoPatternsNotToDivide;
    std::string generationSkippingPatterns;
    uint64_t spectrumChangerNumSteps = 0;
    bool spectrumChangerLogScaleStepFlag = true;
    double spectrumChangerAveragingRate = 1.0;
    LabelContextExtractor currentPhonemeExtractor;
    LabelContextExtractor toneExtractor;
    LabelContextExtractor prevPrevScoreFlagsExtractor;
    LabelContextExtractor prevScoreFlagsExtractor;
    LabelContextExtractor currentScoreFlagsExtractor;
    LabelContextExtractor nextScoreFlagsExtractor;
    LabelContextExtractor nextNextScoreFlagsExtractor;
    bool useGivenExcitation = false;
    MlsaType mlsaType = MlsaType::NotGiven;
    // True for "stretch_after_generation", false for "stretch_in_generation".
    bool stretchAfterGeneration = false;

    static constexpr double kMaxDurationVarianceNotSet = -1e10;
};

// Each reads its key, trimmed and lower-cased; a missing or blank value
// gives the default, an unknown word false.
bool ReadRandomAlgorithm(const Configuration& options, RandomAlgorithm& value);
bool ReadExcitationType(const Configuration& options, ExcitationType& value);
bool ReadMlpgType(const Configuration& options, MlpgType& value);
// Exactly "standard" or "twoband".
bool ParseMlsaTypeName(const std::string& name, MlsaType& value);
// Two comma-separated delimiters around one context of the voice's label
// format; any other value gives an unset extractor. Whether the context was
// found is the extractor's own validity.
LabelContextExtractor ReadLabelDelimiters(const std::string& key, const Configuration& options,
                                          const LabelAnalyzer& analyzer);

}  // namespace nwsinger2
