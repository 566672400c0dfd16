/*
 * Writes option texts into a Configuration: a fixed set of singer defaults, and two settings
 * translated from a caller's numbers. The defaults include neither the pipeline type nor the
 * filter type, so these come only from their own functions.
 */
#include "engine/controller/SynthesisOptionDefaults.h"

#include "engine/synthesizer/SynthesisOptionKeys.h"
#include "engine/core/Configuration.h"

namespace nwsinger2 {

namespace {

namespace keys = synthesis_option_keys;

constexpr int32_t kPipelineStretchAfterGeneration = 1;
constexpr int32_t kMlsaTypeNotGiven = 0;
constexpr int32_t kMlsaTypeTwoBand = 2;

}  // namespace

void SetSingerDefaultOptions(Configuration& options) {
    // Values are texts, numbers and switches included. The five score flag entries form a chain,
    // in which the second mark of one is the first of the next: "_,%", "%,^", "^,_", "_,~", "~,-".
    // A mark changed in one entry has to change in its neighbour too.
    const struct {
        const char* key;
        const char* value;
    } defaults[] = {
        {keys::kNumThreads, "4"},
        {keys::kForcedPhonemeParameters, "on"},
        {keys::kForcedFrameParameters, "on"},
        {keys::kParameterPrefetchingTime, "1.0"},
        {keys::kPrenetInputPrefetchingTime, "1.0"},
        {keys::kExcitationPrefetchingTime, "1.0"},
        {keys::kVocoderPrefetchingTime, "1.0"},
        {keys::kPitchAdaptation, "on"},
        {keys::kRealignTiming, "on"},
        {keys::kParameterLimitation, "on"},
        {keys::kMedianFilterForPdfVuv, "on"},
        {keys::kSlurSmoothing, "on"},
        {keys::kLongPhonemeSmoothing, "on"},
        {keys::kLongPhonemeSmoothingPatternsForNotMsdStream, "v@*"},
        {keys::kVibratoPatternsToDivide, "*^pau-*,*^sil-*,*^br-*,*^cl-*"},
        {keys::kVibratoPatternsNotToDivide, ""},
        {keys::kGenerationSkippingPatterns, "*-sil+*"},
        {keys::kLabelDelimitersForTone, "/E:,]"},
        {keys::kLabelDelimitersForPrevPrevScoreFlags, "_,%"},
        {keys::kLabelDelimitersForPrevScoreFlags, "%,^"},
        {keys::kLabelDelimitersForCurrentScoreFlags, "^,_"},
        {keys::kLabelDelimitersForNextScoreFlags, "_,~"},
        {keys::kLabelDelimitersForNextNextScoreFlags, "~,-"},
    };
    for (const auto& option : defaults) options.Set(option.key, option.value);
}

void SetPipelineTypeOption(Configuration& options, int32_t type) {
    // One of the two texts is set for every number, so 0 and unknown types both stretch within
    // generation.
    options.Set(keys::kPipelineType,
                type == kPipelineStretchAfterGeneration ? "stretch_after_generation" : "stretch_in_generation");
}

void SetMlsaTypeOption(Configuration& options, int32_t type) {
    if (type == kMlsaTypeNotGiven)
        options.Erase(keys::kMlsaType);
    else
        options.Set(keys::kMlsaType, type == kMlsaTypeTwoBand ? "twoband" : "standard");
}

}  // namespace nwsinger2
