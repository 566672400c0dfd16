#include "engine/timing/MinimumTimings.h"

#include <algorithm>

#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kNotDecided = ITimingDecider::kNotDecided;

bool NoneKnown(const uint64_t* frames, uint64_t count) {
    uint64_t all = kNotDecided;
    for (uint64_t k = 0; k < count; ++k) all &= frames[k];
    return all == kNotDecided;
}

// Between the song's first phonemes and its last, every phoneme follows the
// same rule. Where every state keeps a frame, each state counts the lowest
// frame on by one wherever the phonemes begin, so the states are walked from
// one known end frame to the next by a scan; where states may be skipped, a
// run of phonemes with no known end frame counts one frame per phoneme.
// Returns the entry after the one stop accepted, or the list's size.
template <typename Stop>
uint64_t EnforceFrom(const MinimumTimingRules& rules, uint64_t firstPhoneme, uint64_t lowest,
                     std::vector<uint64_t>& endFrames, const Stop& stop) {
    const uint64_t phonemes = rules.phonemes;
    const uint64_t n = rules.statesPerPhoneme;
    const uint64_t size = endFrames.size();
    const uint64_t firstMiddlePhoneme = std::max<uint64_t>(rules.roomlessPhonemes, 1);
    const auto firstKnownFrom = [&endFrames](uint64_t from, uint64_t to) {
        const auto begin = endFrames.begin();
        return static_cast<uint64_t>(std::find_if(begin + static_cast<std::ptrdiff_t>(from),
                                                  begin + static_cast<std::ptrdiff_t>(to),
                                                  [](uint64_t frame) { return frame != kNotDecided; }) -
                                     begin);
    };
    uint64_t i = firstPhoneme * n;
    for (uint64_t j = firstPhoneme; j < phonemes && i < size; ++j) {
        if (n > 0 && j >= firstMiddlePhoneme && j + 1 < phonemes) {
            if (!rules.allowSkippingState) {
                const uint64_t middleEnd = std::min((phonemes - 1) * n, size);
                while (i < middleEnd) {
                    const uint64_t known = firstKnownFrom(i, middleEnd);
                    if (known == middleEnd) {
                        lowest += middleEnd - i;
                        i = middleEnd;
                        break;
                    }
                    lowest += known - i + 1;
                    if (endFrames[known] < lowest) {
                        endFrames[known] = lowest;
                    } else {
                        lowest = endFrames[known];
                    }
                    i = known + 1;
                    if (stop(known)) return i;
                }
                j = phonemes - 1;
            } else {
                const uint64_t run = std::min((firstKnownFrom(i, size) - i) / n, phonemes - 1 - j);
                lowest += run;
                j += run;
                i += run * n;
            }
            if (i >= size) break;
        }
        bool skipping = rules.allowSkippingState || j < rules.roomlessPhonemes;
        if (!skipping && j == 0) skipping = rules.firstIsShortSilence;
        if (!skipping && j + 1 == phonemes) skipping = rules.lastIsShortSilence;
        const uint64_t atStart = lowest;
        // A phoneme with no known end frame only counts its frames on.
        if (n > 0 && size - i >= n && NoneKnown(&endFrames[i], n)) {
            lowest += skipping ? 1 : n;
            i += n;
            continue;
        }
        for (uint64_t k = 1; k <= n && i < size; ++k, ++i) {
            if (!skipping || (k == n && lowest == atStart)) ++lowest;
            if (endFrames[i] == kNotDecided) continue;
            if (endFrames[i] < lowest) {
                endFrames[i] = lowest;
            } else {
                lowest = endFrames[i];
            }
            if (k == n && stop(i)) return i + 1;
        }
    }
    return size;
}

}  // namespace

void EnforceMinimumTimings(const MinimumTimingRules& rules, std::vector<uint64_t>& endFrames) {
    EnforceFrom(rules, 0, 0, endFrames, [](uint64_t) { return false; });
}

uint64_t EnforceMinimumTimingsFrom(const MinimumTimingRules& rules, uint64_t firstPhoneme, uint64_t lowest,
                                   std::vector<uint64_t>& endFrames, const MinimumTimingsStop& stop) {
    return EnforceFrom(rules, firstPhoneme, lowest, endFrames, stop);
}

}  // namespace nwsinger2
