#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Who may last no frame: all states of a phoneme but one where states may be
// skipped, in the song's first roomlessPhonemes phonemes (leading into a note
// at time 0) and in a shortened silence at either end of the song; elsewhere
// every state keeps a frame.
struct MinimumTimingRules {
    uint64_t statesPerPhoneme = 0;
    uint64_t phonemes = 0;
    bool allowSkippingState = false;
    uint64_t roomlessPhonemes = 0;
    bool firstIsShortSilence = false;
    bool lastIsShortSilence = false;
};

// Raises every known end frame (entry i ends state i; kNotDecided where none
// is known) so that each state or phoneme before it keeps its frame and known
// end frames never run backwards.
void EnforceMinimumTimings(const MinimumTimingRules& rules, std::vector<uint64_t>& endFrames);

}  // namespace nwsinger2
