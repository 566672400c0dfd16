#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

class ILabelWithTime;

// Mel-cepstrum c[0..order] to MLSA filter coefficients b[0..order] for the
// all-pass constant alpha: b[order] = c[order], b[m] = c[m] - alpha b[m + 1],
// with c[0] limited to [-5, 10] first. At alpha 0 the coefficients are the
// cepstrum itself, unlimited. c and b may be the same array; the order must be
// at least 1 unless alpha is 0.
void ConvertMcepToMlsaCoefficients(const double* c, uint64_t order, double alpha, double* b);

// The name of a DNN module, also the stem of its settings keys: for a non-zero
// language its name (GetLanguageName) and "_" first, then the module type's
// name, for example "FFNN" or "ja_JP_UNIQUE_CTXNN"; "UNKNOWN" for a type that
// does not exist.
std::string MakeDnnModuleName(int32_t type, int32_t language);

// Whether two label sequences are equal entry by entry: flags, the four times
// (a NaN never equals) and the context texts, so that setting an unchanged
// label starts no new synthesis.
bool IsSameLabel(const ILabelWithTime& a, const ILabelWithTime& b);

}  // namespace nwsinger2
