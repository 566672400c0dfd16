#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class Configuration;

// The settings of one language of a DNN voice: its code vectors and, per
// emotion code, the ranges of its editable parameters.
class DnnVoiceSettings {
public:
    using Vector = std::vector<double>;
    using Vectors = std::vector<std::vector<double>>;

    // 0, or 2 for settings that break their rules. Number texts that are not
    // numbers raise the standard conversion errors.
    StatusCode Load(const Configuration& configuration, int32_t languageId, uint64_t styleWidth, uint64_t emotionWidth,
                    uint64_t speakerWidth);
    void Clear() { *this = DnnVoiceSettings(); }

    uint64_t GetNumEmotionCodes() const { return emotionCodes.size(); }
    uint64_t GetNumStyleCodes() const { return styleCodes.size(); }

    Vector speakerCode;
    Vectors emotionCodes;
    Vectors styleCodes;
    Vector durationSpeakerCode;
    Vectors durationStyleCodes;
    Vectors durationEmotionCodes;
    Vectors hmmDurationCodes;
    // One value per emotion code each; volume, the shifts and the vibrato
    // ratios stay empty when the voice does not give them.
    Vector alpha;
    Vector minAlpha;
    Vector maxAlpha;
    Vector tune;
    Vector minTune;
    Vector maxTune;
    Vector volume;
    Vector lf0Shift;
    Vector vuvShift;
    Vector vibratoAmplitudeRatio;
    Vector vibratoFrequencyRatio;
};

}  // namespace nwsinger2
