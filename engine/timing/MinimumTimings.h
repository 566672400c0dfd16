#pragma once

#include <cstdint>
#include <functional>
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

// Asked, at a known end frame just raised or kept after which the states
// need nothing but the lowest frame (it), whether the rest of the list is
// final as it stands.
using MinimumTimingsStop = std::function<bool(uint64_t entry)>;

// EnforceMinimumTimings from the start of phoneme firstPhoneme on, the states
// before it leaving lowest as the lowest frame, up to and including the entry
// stop accepts; returns the entry after it, or the list's size.
uint64_t EnforceMinimumTimingsFrom(const MinimumTimingRules& rules, uint64_t firstPhoneme, uint64_t lowest,
                                   std::vector<uint64_t>& endFrames, const MinimumTimingsStop& stop);

}  // namespace nwsinger2
