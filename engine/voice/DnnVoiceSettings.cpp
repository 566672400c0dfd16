/*
 * Fills the settings of one language of a DNN voice from its configuration. Load works in a fixed
 * order: the code tables come first, because the number of emotion codes they yield sizes every
 * per-emotion array read afterwards. Style and emotion codes that are not listed are built as
 * one-hot rows from the widths the caller passes in. Defaults are assigned before a key is read,
 * so an absent key keeps them. An error return leaves the fields read so far in place, so they
 * count only after Success.
 */
#include "engine/voice/DnnVoiceSettings.h"

#include <algorithm>
#include <string>

#include "engine/core/Configuration.h"
#include "engine/core/StringHelpers.h"
#include "engine/voice/VoiceSettingReader.h"

namespace nwsinger2 {

namespace {

constexpr double kDefaultAlpha = 0.55;
// Used twice: for the default upper bound and for the range put around an alpha that the voice
// gives itself.
constexpr double kAlphaMargin = 0.05;
constexpr double kDefaultMinAlpha = 0.5;
// The sum as doubles, 0.6000000000000001, which voices are matched against.
constexpr double kDefaultMaxAlpha = kDefaultAlpha + kAlphaMargin;
constexpr double kLowestTune = -1.0;
constexpr double kHighestTune = 1.0;
// The widest speaker code, and the most values of a code table the settings
// build from a width alone (the one-hot style and emotion codes): far beyond
// the code inputs of any model, while a few bytes of settings can no longer
// ask for gigabytes. The voice's models then fix the widths exactly.
constexpr uint64_t kMostCodeWidth = 4096;
constexpr uint64_t kMostBuiltCodeValues = uint64_t{1} << 18;

// Divides instead of multiplying, so that rows * width cannot overflow, and tests width 0 first to
// avoid dividing by it. A square table passes up to 512 by 512, since 262144 / 512 is 512; at 513
// the quotient is 511 and the table is refused.
bool FitsBuiltTable(uint64_t rows, uint64_t width) {
    return width == 0 || rows <= kMostBuiltCodeValues / width;
}

// A list of one value sets every element, a list of one value per element
// sets them in order; any other non-empty list breaks the rule.
bool ReadPerEmotion(const VoiceSettingReader& reader, const std::string& key, std::vector<double>& values,
                    bool& given) {
    std::vector<double> items;
    if (!reader.GetReals(key, items)) return false;
    given = !items.empty();
    // The values the caller assigned beforehand remain as the defaults.
    if (items.empty()) return true;
    if (items.size() == 1) {
        std::fill(values.begin(), values.end(), items.front());
        return true;
    }
    if (items.size() != values.size()) return false;
    values = items;
    return true;
}

// For keys where it makes no difference to the caller whether the list was given.
bool ReadPerEmotion(const VoiceSettingReader& reader, const std::string& key, std::vector<double>& values) {
    bool given = false;
    return ReadPerEmotion(reader, key, values, given);
}

// Absent: no values. Otherwise one value per emotion code, those not given
// at their filler; one item sets all; items beyond the emotion codes are
// not used.
bool ReadOptionalPerEmotion(const VoiceSettingReader& reader, const std::string& key, uint64_t emotions, double filler,
                            std::vector<double>& values) {
    std::vector<double> items;
    if (!reader.GetReals(key, items)) return false;
    values.clear();
    if (items.empty()) return true;
    // With three emotions and a filler of 1.0, the items 0.8 and 0.9 become 0.8, 0.9, 1.0, while
    // 0.8 alone becomes 0.8 three times.
    values.assign(emotions, items.size() == 1 ? items.front() : filler);
    if (items.size() > 1) std::copy_n(items.begin(), std::min<uint64_t>(items.size(), emotions), values.begin());
    return true;
}

// The index is not checked here and must be below width; the callers make sure of it.
std::vector<double> OneHot(uint64_t width, uint64_t index) {
    std::vector<double> vector(width, 0.0);
    vector[index] = 1.0;
    return vector;
}

}  // namespace

StatusCode DnnVoiceSettings::Load(const Configuration& configuration, int32_t languageId, uint64_t styleWidth,
                                  uint64_t emotionWidth, uint64_t speakerWidth) {
    // The tables below grow by push_back, so a second Load without this would append to the codes
    // of the first.
    Clear();
    const VoiceSettingReader reader(configuration, languageId);
    if (!reader.GetVectors("DUR_STYLE_CODE", durationStyleCodes) ||
        !reader.GetVectors("DUR_EMOTION_CODE", durationEmotionCodes) ||
        !reader.GetReals("DUR_SPEAKER_CODE", durationSpeakerCode)) {
        return StatusCode::IoError;
    }

    // With a style width of 0 the key STYLE_CODE is not looked at and styleCodes stays empty.
    if (styleWidth != 0) {
        if (!reader.IsEmpty("STYLE_CODE")) {
            if (!reader.GetVectors("STYLE_CODE", styleCodes)) return StatusCode::IoError;
        } else {
            // Checked before the loop allocates anything, as the table is styleWidth rows of
            // styleWidth values.
            if (!FitsBuiltTable(styleWidth, styleWidth)) return StatusCode::IoError;
            for (uint64_t i = 0; i < styleWidth; ++i) styleCodes.push_back(OneHot(styleWidth, i));
        }
    }

    if (emotionWidth != 0 || !reader.IsEmpty("EMOTION_CODE")) {
        if (!reader.GetVectors("EMOTION_CODE", emotionCodes)) return StatusCode::IoError;
        if (emotionCodes.empty()) {
            std::vector<uint64_t> indices;
            // The list picks the rows and their order: indices 0 and 2 with a width of 4 give the
            // codes (1,0,0,0) and (0,0,1,0), so the voice has two emotion codes, not four.
            if (!reader.GetUnsignedList("AVAILABLE_EMOTION_INDICES", indices) ||
                !FitsBuiltTable(indices.size(), emotionWidth)) {
                return StatusCode::IoError;
            }
            for (uint64_t index : indices) {
                if (index >= emotionWidth) return StatusCode::IoError;
                emotionCodes.push_back(OneHot(emotionWidth, index));
            }
        } else if (emotionCodes.front().size() != emotionWidth) {
            return StatusCode::IoError;
        }
    }
    // One empty code takes the place of a missing table. The emotion count is therefore at least 1
    // from here on, and the per-emotion arrays have at least one element.
    if (emotionCodes.empty()) emotionCodes.emplace_back();

    // Has to come before the assign below, which allocates speakerWidth values.
    if (speakerWidth > kMostCodeWidth) return StatusCode::IoError;
    if (speakerWidth != 0) {
        std::vector<double> values;
        if (!reader.GetReals("SPEAKER_CODE", values) || values.size() > speakerWidth) return StatusCode::IoError;
        // A list shorter than the width is padded with zeros; a longer one was refused above.
        speakerCode.assign(speakerWidth, 0.0);
        std::copy(values.begin(), values.end(), speakerCode.begin());
        // SPEAKER_INDEX counts only when SPEAKER_CODE has no values. It may name several elements:
        // 1 and 3 with a width of 4 give (0,1,0,1), and an empty list leaves all zeros.
        if (values.empty()) {
            std::vector<uint64_t> indices;
            if (!reader.GetUnsignedList("SPEAKER_INDEX", indices)) return StatusCode::IoError;
            for (uint64_t index : indices) {
                if (index >= speakerWidth) return StatusCode::IoError;
                speakerCode[index] = 1.0;
            }
        }
    }

    // Can only be tested once styleCodes is final, whether read or built.
    if (!durationStyleCodes.empty() && durationStyleCodes.size() != styleCodes.size()) return StatusCode::IoError;

    if (!reader.GetVectors("HMM_DUR_CODE", hmmDurationCodes)) return StatusCode::IoError;
    // Without codes of their own the HMM durations take a copy of the emotion codes. A single
    // given code is accepted whatever the other counts are; several must match the number of style
    // or emotion codes, as USE_STYLE_FOR_DUR selects.
    if (hmmDurationCodes.empty()) {
        hmmDurationCodes = emotionCodes;
    } else if (hmmDurationCodes.size() > 1) {
        const bool byStyle = IsTrueString(configuration.Get("USE_STYLE_FOR_DUR"));
        if (hmmDurationCodes.size() != (byStyle ? styleCodes.size() : emotionCodes.size())) {
            return StatusCode::IoError;
        }
    }

    const uint64_t emotions = emotionCodes.size();
    alpha.assign(emotions, kDefaultAlpha);
    minAlpha.assign(emotions, kDefaultMinAlpha);
    maxAlpha.assign(emotions, kDefaultMaxAlpha);
    bool alphaGiven = false;
    if (!ReadPerEmotion(reader, "ALPHA", alpha, alphaGiven)) return StatusCode::IoError;
    // A given alpha moves its range along: 0.7 gets about 0.65 to 0.75. This runs before MIN_ALPHA
    // and MAX_ALPHA are read, so that bounds given explicitly replace the derived ones.
    if (alphaGiven) {
        for (uint64_t i = 0; i < emotions; ++i) {
            minAlpha[i] = alpha[i] - kAlphaMargin;
            maxAlpha[i] = alpha[i] + kAlphaMargin;
        }
    }
    tune.assign(emotions, 0.0);
    minTune.assign(emotions, kLowestTune);
    maxTune.assign(emotions, kHighestTune);
    if (!ReadPerEmotion(reader, "MIN_ALPHA", minAlpha) || !ReadPerEmotion(reader, "MAX_ALPHA", maxAlpha) ||
        !ReadPerEmotion(reader, "TUNE", tune) || !ReadPerEmotion(reader, "MIN_TUNE", minTune) ||
        !ReadPerEmotion(reader, "MAX_TUNE", maxTune)) {
        return StatusCode::IoError;
    }
    for (uint64_t i = 0; i < emotions; ++i) {
        minTune[i] = std::clamp(minTune[i], kLowestTune, kHighestTune);
        maxTune[i] = std::clamp(maxTune[i], kLowestTune, kHighestTune);
        // Crossed bounds fall back to the full range, which also meets the rule of std::clamp that
        // the low bound is not above the high one. MIN_TUNE 0.5 with MAX_TUNE -0.5 becomes -1 to
        // 1, and a TUNE of 0.3 then stays as it is.
        if (maxTune[i] < minTune[i]) {
            minTune[i] = kLowestTune;
            maxTune[i] = kHighestTune;
        }
        tune[i] = std::clamp(tune[i], minTune[i], maxTune[i]);
    }
    if (!ReadOptionalPerEmotion(reader, "VOLUME", emotions, 1.0, volume) ||
        !ReadOptionalPerEmotion(reader, "LF0_SHIFT", emotions, 0.0, lf0Shift) ||
        !ReadOptionalPerEmotion(reader, "VUV_SHIFT", emotions, 0.0, vuvShift) ||
        !ReadOptionalPerEmotion(reader, "VIB_AMPLITUDE_RATIO", emotions, 1.0, vibratoAmplitudeRatio) ||
        !ReadOptionalPerEmotion(reader, "VIB_FREQUENCY_RATIO", emotions, 1.0, vibratoFrequencyRatio)) {
        return StatusCode::IoError;
    }
    return StatusCode::Success;
}

}  // namespace nwsinger2
