/*
 * Holds the key strings by which SynthesisConfiguration::FromConfiguration looks up its options.
 * As named constants, a misspelt name fails to compile instead of reading as a missing option. The
 * strings themselves are what stored settings must match, so changing one makes existing settings
 * under the old key go unread.
 */
#pragma once

namespace nwsinger2 {

// The synthesizer's option keys, in the order they are read.
namespace synthesis_option_keys {

// Number of workers; at 0, the four prefetching times below must be 0 as well.
constexpr const char* kNumThreads = "SYNTHESIZER_NUM_THREADS";
constexpr const char* kForcedPhonemeParameters = "SYNTHESIZER_FORCED_PHONEME_PARAMETERS";
constexpr const char* kForcedFrameParameters = "SYNTHESIZER_FORCED_FRAME_PARAMETERS";
// Prefetching times are in seconds and may not be negative. The last three must also be 0 when
// real-time speed control is on.
constexpr const char* kParameterPrefetchingTime = "SYNTHESIZER_PARAMETER_PREFETCHING_TIME";
constexpr const char* kPrenetInputPrefetchingTime = "SYNTHESIZER_PRENET_INPUT_PREFETCHING_TIME";
constexpr const char* kExcitationPrefetchingTime = "SYNTHESIZER_EXCITATION_PREFETCHING_TIME";
constexpr const char* kVocoderPrefetchingTime = "SYNTHESIZER_VOCODER_PREFETCHING_TIME";
constexpr const char* kPitchAdaptation = "SYNTHESIZER_PITCH_ADAPTATION";
constexpr const char* kAllowSkippingState = "SYNTHESIZER_ALLOW_SKIPPING_STATE";
constexpr const char* kShortenedSilence = "SYNTHESIZER_SHORTENED_SILENCE";
constexpr const char* kRealignTiming = "SYNTHESIZER_REALIGN_TIMING";
constexpr const char* kMaxDurationRate = "SYNTHESIZER_MAX_DURATION_RATE";
// Without a value the field holds -1e10, the mark for not set.
constexpr const char* kMaxDurationVariance = "SYNTHESIZER_MAX_DURATION_VARIANCE";
// On by default, unlike the switches around it.
constexpr const char* kParameterModification = "SYNTHESIZER_PARAMETER_MODIFICATION";
// Takes gaussian (the default) or m-sequence, in any letter case.
constexpr const char* kRandomAlgorithm = "SYNTHESIZER_RANDOM_ALGORITHM";
// Takes simple, mixed (the default) or fast_mixed, in any letter case.
constexpr const char* kExcitationType = "SYNTHESIZER_EXCITATION_TYPE";
constexpr const char* kParameterLimitation = "SYNTHESIZER_PARAMETER_LIMITATION";
constexpr const char* kMedianFilterForPdfVuv = "SYNTHESIZER_MEDIAN_FILTER_FOR_PDF_VUV";
constexpr const char* kSlurSmoothing = "SYNTHESIZER_SLUR_SMOOTHING";
constexpr const char* kEqualization = "SYNTHESIZER_EQUALIZATION";
// A count of frames, 0 by default.
constexpr const char* kFadeOutFrames = "SYNTHESIZER_FADE_OUT_FRAMES";
constexpr const char* kRealtimeSpeedControl = "SYNTHESIZER_REALTIME_SPEED_CONTROL";
constexpr const char* kUnbiasedInterpolationRatioForTiming = "SYNTHESIZER_UNBIASED_INTERPOLATION_RATIO_FOR_TIMING";
constexpr const char* kUseMaxMsdWeightAmongVoices = "SYNTHESIZER_USE_MAX_MSD_WEIGHT_AMONG_VOICES";
constexpr const char* kLongPhonemeSmoothing = "SYNTHESIZER_LONG_PHONEME_SMOOTHING";
// This key and the next are read only when long phoneme smoothing is on; the count defaults to 20.
constexpr const char* kLongPhonemeSmoothingNumFrames = "SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES";
constexpr const char* kLongPhonemeSmoothingPatternsForNotMsdStream =
    "SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM";
// Takes fixed (the default), phrase or successive, in any letter case.
constexpr const char* kMlpgType = "SYNTHESIZER_MLPG_TYPE";
// Block sizes and crossfades are counted in frames, with separate keys for MSD streams and the
// others.
constexpr const char* kMlpgFixedBlockSizeForMsdStream = "SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM";
constexpr const char* kMlpgFixedBlockSizeForNotMsdStream = "SYNTHESIZER_MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM";
constexpr const char* kMlpgCrossfadeLengthForMsdStream = "SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM";
constexpr const char* kMlpgCrossfadeLengthForNotMsdStream = "SYNTHESIZER_MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM";
// Pattern texts are kept unparsed by the configuration.
constexpr const char* kMlpgPatternsToDivide = "SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE";
constexpr const char* kMlpgPatternsNotToDivide = "SYNTHESIZER_MLPG_PATTERNS_NOT_TO_DIVIDE";
constexpr const char* kMlpgPatternsToDivideLongPhrase = "SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE";
constexpr const char* kMlpgMinPackageLength = "SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH";
// Defaults to 3.
constexpr const char* kMlpgSideBufferSize = "SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE";
constexpr const char* kVibratoPatternsToDivide = "SYNTHESIZER_VIBRATO_PATTERNS_TO_DIVIDE";
constexpr const char* kVibratoPatternsNotToDivide = "SYNTHESIZER_VIBRATO_PATTERNS_NOT_TO_DIVIDE";
constexpr const char* kGenerationSkippingPatterns = "SYNTHESIZER_GENERATION_SKIPPING_PATTERNS";
// This key and the six after it each take two delimiters separated by a comma, which enclose the
// wanted part of a label; any other number of pieces leaves the extractor unset.
constexpr const char* kLabelDelimitersForCurrentPhoneme = "SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME";
constexpr const char* kLabelDelimitersForTone = "SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE";
constexpr const char* kLabelDelimitersForPrevPrevScoreFlags = "SYNTHESIZER_LABEL_DELIMITERS_FOR_PREV_PREV_SCORE_FLAGS";
constexpr const char* kLabelDelimitersForPrevScoreFlags = "SYNTHESIZER_LABEL_DELIMITERS_FOR_PREV_SCORE_FLAGS";
constexpr const char* kLabelDelimitersForCurrentScoreFlags = "SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_SCORE_FLAGS";
constexpr const char* kLabelDelimitersForNextScoreFlags = "SYNTHESIZER_LABEL_DELIMITERS_FOR_NEXT_SCORE_FLAGS";
constexpr const char* kLabelDelimitersForNextNextScoreFlags = "SYNTHESIZER_LABEL_DELIMITERS_FOR_NEXT_NEXT_SCORE_FLAGS";
constexpr const char* kSpectrumChangerNumSteps = "SYNTHESIZER_SPECTRUM_CHANGER_NUM_STEPS";
// In SpectrumChanger, a set flag places the step bounds at equal ratios above 100 Hz, a cleared
// one at equal distances in hertz.
constexpr const char* kSpectrumChangerLogScaleStepFlag = "SYNTHESIZER_SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG";
// At 1.0, the default, bins from 500 Hz up keep their values before the steps are applied; at 0
// they all become their mean.
constexpr const char* kSpectrumChangerAveragingRate = "SYNTHESIZER_SPECTRUM_CHANGER_AVERAGING_RATE";
constexpr const char* kUseGivenExcitation = "SYNTHESIZER_USE_GIVEN_EXCITATION";
// Takes stretch_in_generation (the default) or stretch_after_generation, spelled exactly so.
constexpr const char* kPipelineType = "SYNTHESIZER_PIPELINE_TYPE";
// Takes standard or twoband, spelled exactly so; without a value the choice is left to the voice.
constexpr const char* kMlsaType = "SYNTHESIZER_MLSA_TYPE";

}  // namespace synthesis_option_keys

}  // namespace nwsinger2
