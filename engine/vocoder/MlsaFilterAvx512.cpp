// Built with AVX-512F enabled; called only where the processor has it.
#include <immintrin.h>

#include "engine/dsp/Avx512Lanes.h"
#include "engine/vocoder/MlsaFilterKernel.h"

namespace nwsinger2::mlsa {

namespace {

struct Avx512 : Avx512Lanes {
    // The last lane of `previous`, then all but the last of `next`.
    static Vec ShiftIn(Vec previous, Vec next) {
        return _mm512_permutex2var_pd(previous, _mm512_set_epi64(14, 13, 12, 11, 10, 9, 8, 7), next);
    }
    static Vec KeepLanesBelow(int count) {
        return _mm512_castsi512_pd(_mm512_maskz_set1_epi64(static_cast<__mmask8>((1u << count) - 1u), -1));
    }
};

}  // namespace

void RunAvx512(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples) {
    RunForPadeOrder<Avx512>(padeOrder, state, count, samples);
}

}  // namespace nwsinger2::mlsa
