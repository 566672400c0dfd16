#pragma once

#include <cstdint>

namespace nwsinger2 {

// Mel-cepstrum c[0..order] to MLSA filter coefficients b[0..order] for the
// all-pass constant alpha: b[order] = c[order], b[m] = c[m] - alpha b[m + 1],
// with c[0] limited to [-5, 10] first. At alpha 0 the coefficients are the
// cepstrum itself, unlimited. c and b may be the same array; the order must be
// at least 1 unless alpha is 0.
void ConvertMcepToMlsaCoefficients(const double* c, uint64_t order, double alpha, double* b);

}  // namespace nwsinger2
