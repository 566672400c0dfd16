#pragma once

#include <cstdint>

#include "engine/labels/LabelContextExtractor.h"

namespace nwsinger2 {

// The synthesizer options a timing chain is built from.
struct TimingChainSettings {
    static constexpr double kNotSet = -1e10;

    bool allowSkippingState = false;
    bool shortenedSilence = false;
    // The phoneme name context, for the shortened silences.
    LabelContextExtractor currentPhonemeExtractor;
    // kNotSet leaves the decider's own limit.
    double maxDurationVariance = kNotSet;
    // 0 sets no limit.
    double maxDurationRate = 0.0;
    // Other than 0: several threads read the timing at once.
    uint64_t numThreads = 0;
};

}  // namespace nwsinger2
