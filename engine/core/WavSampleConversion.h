#pragma once

#include <cstdint>

namespace nwsinger2 {

// Engine samples are doubles on the 16-bit full scale: 32767 and -32768 are
// the extremes of 16-bit PCM, 32768 is 1.0 on the float scale. Rounding is
// half away from zero; values beyond a format's range are clipped.

int16_t ToPcm16Sample(double sample);
// The 24-bit value in the low three bytes, sign-extended.
int32_t ToPcm24Sample(double sample);
float ToFloat32Sample(double sample);

}  // namespace nwsinger2
