/*
 * Converts by a recursion from the highest coefficient down, since each step needs the b[m + 1]
 * just computed.
 */
#include "engine/dsp/MlsaCoefficients.h"

#include <algorithm>

namespace nwsinger2 {

namespace {
constexpr double kLowestGainCoefficient = -5.0;
constexpr double kHighestGainCoefficient = 10.0;
}  // namespace

void ConvertMcepToMlsaCoefficients(const double* c, uint64_t order, double alpha, double* b) {
    if (alpha == 0.0) {
        if (c != b) std::copy(c, c + order + 1, b);
        return;
    }
    const double c0 = c[0];
    if (order == 0) {
        // Nothing above the gain to fold in; never read past the array.
        b[0] = std::min(std::max(c0, kLowestGainCoefficient), kHighestGainCoefficient);
        return;
    }
    b[order] = c[order];
    // c[m] is read before b[m] is written, which lets both be one array. For alpha 0.5 and c = {1,
    // 3, 4}: b[2] = 4, b[1] = 1, b[0] = 0.5.
    for (uint64_t m = order - 1; m >= 1; --m) b[m] = c[m] - alpha * b[m + 1];
    b[0] = std::min(std::max(c0, kLowestGainCoefficient), kHighestGainCoefficient) - alpha * b[1];
}

}  // namespace nwsinger2
