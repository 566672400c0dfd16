#pragma once

#include <emmintrin.h>

#include "engine/dsp/LaneMath.h"
#include "engine/dsp/Sse2Lanes.h"

// The lane math two lanes at a time in plain SSE2 registers, which every
// x86-64 processor runs without a choice at run time.
namespace nwsinger2::sse2math {

using lanemath::kSinCosLimit;

inline __m128d Log(__m128d x) {
    return lanemath::Log<Sse2Lanes>(x);
}

inline __m128d Exp(__m128d x) {
    return lanemath::Exp<Sse2Lanes>(x);
}

inline void SinCos(__m128d x, __m128d& sine, __m128d& cosine) {
    lanemath::SinCos<Sse2Lanes>(x, sine, cosine);
}

}  // namespace nwsinger2::sse2math
