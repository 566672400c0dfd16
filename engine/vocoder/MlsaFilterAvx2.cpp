// Built with AVX2 enabled; called only where the processor has it.
#include <immintrin.h>

#include "engine/dsp/Avx2Lanes.h"
#include "engine/vocoder/MlsaFilterKernel.h"

namespace nwsinger2::mlsa {

namespace {

struct Avx2 : Avx2Lanes {
    // The last lane of `previous`, then all but the last of `next`.
    static Vec ShiftIn(Vec previous, Vec next) {
        constexpr int kRotateUp = _MM_SHUFFLE(2, 1, 0, 3);
        return _mm256_blend_pd(_mm256_permute4x64_pd(next, kRotateUp), _mm256_permute4x64_pd(previous, kRotateUp), 1);
    }
    static Vec KeepLanesBelow(int count) {
        return _mm256_castsi256_pd(_mm256_set_epi64x(count > 3 ? -1 : 0, count > 2 ? -1 : 0, count > 1 ? -1 : 0,
                                                     count > 0 ? -1 : 0));
    }
};

}  // namespace

void RunAvx2(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples) {
    RunForPadeOrder<Avx2>(padeOrder, state, count, samples);
}

}  // namespace nwsinger2::mlsa
