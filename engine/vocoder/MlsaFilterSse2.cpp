#include <emmintrin.h>

#include "engine/dsp/Sse2Lanes.h"
#include "engine/vocoder/MlsaFilterKernel.h"

namespace nwsinger2::mlsa {

namespace {

struct Sse2 : Sse2Lanes {
    // The last lane of `previous`, then all but the last of `next`.
    static Vec ShiftIn(Vec previous, Vec next) { return _mm_shuffle_pd(previous, next, 1); }
    static Vec KeepLanesBelow(int count) {
        return _mm_castsi128_pd(_mm_set_epi64x(count > 1 ? -1 : 0, count > 0 ? -1 : 0));
    }
};

}  // namespace

void RunSse2(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples) {
    RunForPadeOrder<Sse2>(padeOrder, state, count, samples);
}

}  // namespace nwsinger2::mlsa
