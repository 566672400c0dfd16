// Built with AVX-512F enabled; called only where the processor has it.
#include <immintrin.h>

#include "engine/vocoder/MlsaFilterKernel.h"

namespace nwsinger2::mlsa {

namespace {

struct Avx512 {
    using Vec = __m512d;
    static constexpr int kWidth = 8;
    static Vec Set1(double v) { return _mm512_set1_pd(v); }
    static Vec Zero() { return _mm512_setzero_pd(); }
    static Vec Load(const double* p) { return _mm512_load_pd(p); }
    static void Store(double* p, Vec v) { _mm512_store_pd(p, v); }
    static Vec LoadUnaligned(const double* p) { return _mm512_loadu_pd(p); }
    static void StoreUnaligned(double* p, Vec v) { _mm512_storeu_pd(p, v); }
    static Vec Add(Vec x, Vec y) { return _mm512_add_pd(x, y); }
    static Vec Sub(Vec x, Vec y) { return _mm512_sub_pd(x, y); }
    static Vec Mul(Vec x, Vec y) { return _mm512_mul_pd(x, y); }
    static Vec And(Vec x, Vec y) { return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(x), _mm512_castpd_si512(y))); }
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
