/*
 * Clamps and sums in one pass, then scales in place: {3, -1, 1} becomes {0.75, 0, 0.25}, and {0,
 * -2} becomes {0.5, 0.5}.
 */
#include "engine/synthesizer/NormalizeRatios.h"

namespace nwsinger2 {

void NormalizeRatios(uint64_t count, double* ratios) {
    if (count == 0) return;
    double sum = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        if (ratios[i] < 0.0) ratios[i] = 0.0;
        sum += ratios[i];
    }
    if (sum == 0.0) {
        for (uint64_t i = 0; i < count; ++i) ratios[i] = 1.0 / static_cast<double>(count);
    } else if (sum != 1.0) {
        for (uint64_t i = 0; i < count; ++i) ratios[i] /= sum;
    }
}

}  // namespace nwsinger2
