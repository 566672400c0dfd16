/*
 * Turns key/value options into typed, checked fields for building one synthesizer.
 * FromConfiguration starts from the defaults and fills the fields in a fixed order, leaving at the
 * first refused value; words, raw numbers, prefetching times and label delimiters each go through
 * a small reader of their own. The order matters where one option decides on another, and the rule
 * that spans several options comes last, when all the values it compares are known.
 */
#include "engine/synthesizer/SynthesisConfiguration.h"

#include <utility>
#include <vector>

#include "engine/synthesizer/SynthesisOptionKeys.h"
#include "engine/core/Configuration.h"
#include "engine/core/NumberConversions.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/labels/LabelAnalyzer.h"

namespace nwsinger2 {

namespace {

namespace keys = synthesis_option_keys;

// The two pipeline words are compared with the text as stored, so letter case and surrounding
// spaces count.
constexpr const char* kStretchInGeneration = "stretch_in_generation";
constexpr const char* kStretchAfterGeneration = "stretch_after_generation";
constexpr const char* kDelimiterSeparator = ",";
constexpr size_t kDelimiterCount = 2;

// Looks up a word option in a table of spellings. The text is trimmed and lower-cased before the
// comparison, so the table must hold lower-case words: " Mixed " finds "mixed". Blank text gives
// the default and counts as success; an unknown word leaves value as it was.
template <typename Enum>
bool ReadWord(const Configuration& options, const char* key, const std::vector<std::pair<const char*, Enum>>& words,
              Enum defaultValue, Enum& value) {
    std::string text = options.Get(key);
    TrimString(text);
    ToLower(text);
    if (text.empty()) {
        value = defaultValue;
        return true;
    }
    for (const auto& [word, meaning] : words) {
        if (text == word) {
            value = meaning;
            return true;
        }
    }
    return false;
}

// Converted as stored, without trimming; a missing or empty value keeps the field.
void ReadRawCount(const Configuration& options, const char* key, uint64_t& value) {
    // Empty text never reaches the conversion, so a field keeps its own default, such as 600
    // frames, instead of needing it repeated here.
    const std::string& text = options.Get(key);
    if (!text.empty()) value = ConvertToUInt64(text);
}

// The real-number counterpart of ReadRawCount, with the same rule for empty text.
void ReadRawReal(const Configuration& options, const char* key, double& value) {
    const std::string& text = options.Get(key);
    if (!text.empty()) value = ConvertToDouble(text);
}

// A prefetching time may not be negative, nor positive without workers to
// prefetch with.
bool ReadPrefetchingTime(const Configuration& options, const char* key, uint64_t numThreads, double& value) {
    options.GetDouble(key, 0.0, value);
    // With no workers a time of 0.0 passes and 0.5 is refused; with two workers both pass. A time
    // of -0.1 is refused either way. The field has already been written when a value is refused.
    return value >= 0.0 && !(value > 0.0 && numThreads == 0);
}

}  // namespace

bool ReadRandomAlgorithm(const Configuration& options, RandomAlgorithm& value) {
    return ReadWord<RandomAlgorithm>(
        options, keys::kRandomAlgorithm,
        {{"gaussian", RandomAlgorithm::Gaussian}, {"m-sequence", RandomAlgorithm::MSequence}},
        RandomAlgorithm::Gaussian, value);
}

bool ReadExcitationType(const Configuration& options, ExcitationType& value) {
    return ReadWord<ExcitationType>(options, keys::kExcitationType,
                                    {{"simple", ExcitationType::Simple},
                                     {"mixed", ExcitationType::Mixed},
                                     {"fast_mixed", ExcitationType::FastMixed}},
                                    ExcitationType::Mixed, value);
}

bool ReadMlpgType(const Configuration& options, MlpgType& value) {
    return ReadWord<MlpgType>(
        options, keys::kMlpgType,
        {{"fixed", MlpgType::Fixed}, {"phrase", MlpgType::Phrase}, {"successive", MlpgType::Successive}},
        MlpgType::Fixed, value);
}

// The value is written only on a match, so a refused name leaves the caller's field untouched.
bool ParseMlsaTypeName(const std::string& name, MlsaType& value) {
    if (name == "standard") {
        value = MlsaType::Standard;
    } else if (name == "twoband") {
        value = MlsaType::TwoBand;
    } else {
        return false;
    }
    return true;
}

LabelContextExtractor ReadLabelDelimiters(const std::string& key, const Configuration& options,
                                          const LabelAnalyzer& analyzer) {
    const std::string& value = options.Get(key);
    if (value.empty()) return LabelContextExtractor();
    std::vector<std::string> pieces;
    StringTokenizer tokenizer(value, kDelimiterSeparator, false, &pieces);
    // A wrong number of pieces is not reported as an error: "a" and "a,b,c" both give an unset
    // extractor, just as a missing value does.
    if (pieces.size() != kDelimiterCount) return LabelContextExtractor();
    // Spaces around the comma are dropped after the split, so "x , y" gives the delimiters "x" and
    // "y".
    TrimString(pieces[0]);
    TrimString(pieces[1]);
    return LabelContextExtractor(analyzer, pieces[0], pieces[1]);
}

bool SynthesisConfiguration::FromConfiguration(const Configuration& options, const LabelAnalyzer& analyzer,
                                               int32_t kind) {
    // Reset replaces the whole object, so labelKind must be set after it. It also matters for the
    // readers that leave a field alone when a value is missing: without it, a second call would
    // keep values from the first.
    Reset();
    labelKind = kind;

    // Must come before the prefetching times, whose check depends on whether there are workers.
    options.GetUInt64(keys::kNumThreads, 0, numThreads);
    // The result of GetBool tells whether the value was accepted; the option itself goes into the
    // last argument.
    if (!options.GetBool(keys::kForcedPhonemeParameters, false, forcedPhonemeParameters)) return false;
    if (!options.GetBool(keys::kForcedFrameParameters, false, forcedFrameParameters)) return false;
    if (!ReadPrefetchingTime(options, keys::kParameterPrefetchingTime, numThreads, parameterPrefetchingTime))
        return false;
    if (!ReadPrefetchingTime(options, keys::kPrenetInputPrefetchingTime, numThreads, prenetInputPrefetchingTime))
        return false;
    if (!ReadPrefetchingTime(options, keys::kExcitationPrefetchingTime, numThreads, excitationPrefetchingTime))
        return false;
    if (!ReadPrefetchingTime(options, keys::kVocoderPrefetchingTime, numThreads, vocoderPrefetchingTime)) return false;

    if (!options.GetBool(keys::kPitchAdaptation, false, pitchAdaptation)) return false;
    if (!options.GetBool(keys::kAllowSkippingState, false, allowSkippingState)) return false;
    if (!options.GetBool(keys::kShortenedSilence, false, shortenedSilence)) return false;
    if (!options.GetBool(keys::kRealignTiming, false, realignTiming)) return false;
    options.GetDouble(keys::kMaxDurationRate, 0.0, maxDurationRate);
    // The default of -1e10 marks the variance as not set, so code that uses the field must test
    // for it before taking it as a limit.
    options.GetDouble(keys::kMaxDurationVariance, kMaxDurationVarianceNotSet, maxDurationVariance);
    // On unless switched off, as is the log-scale step flag further down; the other switches
    // default to off.
    if (!options.GetBool(keys::kParameterModification, true, parameterModification)) return false;
    if (!ReadRandomAlgorithm(options, randomAlgorithm)) return false;
    if (!ReadExcitationType(options, excitationType)) return false;
    if (!options.GetBool(keys::kParameterLimitation, false, parameterLimitation)) return false;
    if (!options.GetBool(keys::kMedianFilterForPdfVuv, false, medianFilterForPdfVuv)) return false;
    if (!options.GetBool(keys::kSlurSmoothing, false, slurSmoothing)) return false;
    if (!options.GetBool(keys::kEqualization, false, equalization)) return false;
    options.GetUInt64(keys::kFadeOutFrames, 0, fadeOutFrames);
    if (!options.GetBool(keys::kRealtimeSpeedControl, false, realtimeSpeedControl)) return false;
    if (!options.GetBool(keys::kUnbiasedInterpolationRatioForTiming, false, unbiasedInterpolationRatioForTiming))
        return false;
    if (!options.GetBool(keys::kUseMaxMsdWeightAmongVoices, false, useMaxMsdWeightAmongVoices)) return false;
    if (!options.GetBool(keys::kLongPhonemeSmoothing, false, longPhonemeSmoothing)) return false;
    // With smoothing off, its two details are not looked at: the fields keep 20 frames and an
    // empty pattern, and a malformed count cannot end the read.
    if (longPhonemeSmoothing) {
        ReadRawCount(options, keys::kLongPhonemeSmoothingNumFrames, longPhonemeSmoothingNumFrames);
        longPhonemeSmoothingPatternsForNotMsdStream = options.Get(keys::kLongPhonemeSmoothingPatternsForNotMsdStream);
    }

    if (!ReadMlpgType(options, mlpgType)) return false;
    // These fields have defaults other than zero, so a missing key must leave them alone: block
    // sizes then stay at 1200 and 600 frames, crossfades at 400 and 100.
    ReadRawCount(options, keys::kMlpgFixedBlockSizeForMsdStream, mlpgFixedBlockSizeForMsdStream);
    ReadRawCount(options, keys::kMlpgFixedBlockSizeForNotMsdStream, mlpgFixedBlockSizeForNotMsdStream);
    ReadRawCount(options, keys::kMlpgCrossfadeLengthForMsdStream, mlpgCrossfadeLengthForMsdStream);
    ReadRawCount(options, keys::kMlpgCrossfadeLengthForNotMsdStream, mlpgCrossfadeLengthForNotMsdStream);
    // Pattern texts are stored as they stand. Nothing here parses them, so a malformed pattern
    // does not make this method return false.
    mlpgPatternsToDivide = options.Get(keys::kMlpgPatternsToDivide);
    mlpgPatternsNotToDivide = options.Get(keys::kMlpgPatternsNotToDivide);
    mlpgPatternsToDivideLongPhrase = options.Get(keys::kMlpgPatternsToDivideLongPhrase);
    // Without a value this stays at the largest double, which no finite length exceeds.
    ReadRawReal(options, keys::kMlpgMinPackageLength, mlpgMinPackageLength);
    ReadRawCount(options, keys::kMlpgSideBufferSize, mlpgSideBufferSize);
    vibratoPatternsToDivide = options.Get(keys::kVibratoPatternsToDivide);
    vibratoPatternsNotToDivide = options.Get(keys::kVibratoPatternsNotToDivide);
    generationSkippingPatterns = options.Get(keys::kGenerationSkippingPatterns);

    // Delimiters that do not fit the label format do not fail the read. Whoever uses one of these
    // extractors has to check its validity first.
    currentPhonemeExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForCurrentPhoneme, options, analyzer);
    toneExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForTone, options, analyzer);
    prevPrevScoreFlagsExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForPrevPrevScoreFlags, options, analyzer);
    prevScoreFlagsExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForPrevScoreFlags, options, analyzer);
    currentScoreFlagsExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForCurrentScoreFlags, options, analyzer);
    nextScoreFlagsExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForNextScoreFlags, options, analyzer);
    nextNextScoreFlagsExtractor = ReadLabelDelimiters(keys::kLabelDelimitersForNextNextScoreFlags, options, analyzer);

    // The defaults, 0 steps and an averaging rate of 1.0, are the pair with which SpectrumChanger
    // passes frames through unchanged.
    options.GetUInt64(keys::kSpectrumChangerNumSteps, 0, spectrumChangerNumSteps);
    if (!options.GetBool(keys::kSpectrumChangerLogScaleStepFlag, true, spectrumChangerLogScaleStepFlag)) return false;
    // The range is not checked here; SpectrumChanger clamps its rate to 0 to 1, so 1.5 acts as 1.0
    // there.
    ReadRawReal(options, keys::kSpectrumChangerAveragingRate, spectrumChangerAveragingRate);
    if (!options.GetBool(keys::kUseGivenExcitation, false, useGivenExcitation)) return false;

    // Unlike the options read through ReadWord, this text is neither trimmed nor lower-cased: a
    // value of spaces is refused, not taken as missing.
    const std::string& pipeline = options.Get(keys::kPipelineType);
    if (pipeline.empty() || pipeline == kStretchInGeneration) {
        stretchAfterGeneration = false;
    } else if (pipeline == kStretchAfterGeneration) {
        stretchAfterGeneration = true;
    } else {
        return false;
    }

    // Empty text is handled apart from the names, because ParseMlsaTypeName accepts no word for
    // NotGiven.
    const std::string& mlsa = options.Get(keys::kMlsaType);
    if (mlsa.empty()) {
        mlsaType = MlsaType::NotGiven;
    } else if (!ParseMlsaTypeName(mlsa, mlsaType)) {
        return false;
    }

    // Real-time speed control reads the output frame by frame as it is
    // asked for; nothing behind the parameter stage may run ahead of it.
    if (realtimeSpeedControl &&
        (prenetInputPrefetchingTime != 0.0 || excitationPrefetchingTime != 0.0 || vocoderPrefetchingTime != 0.0))
        return false;
    // Parameter prefetching may be on together with real-time speed control; it is not among the
    // times refused above.
    return true;
}

}  // namespace nwsinger2
