// Built with AVX2 enabled; called only where the processor has it.
#include <immintrin.h>

#include "engine/vocoder/MlsaFilterKernel.h"

namespace nwsinger2::mlsa {

namespace {

struct Avx2 {
    using Vec = __m256d;
    static constexpr int kWidth = 4;
    static Vec Set1(double v) { return _mm256_set1_pd(v); }
    static Vec Zero() { return _mm256_setzero_pd(); }
    static Vec Load(const double* p) { return _mm256_load_pd(p); }
    static void Store(double* p, Vec v) { _mm256_store_pd(p, v); }
    static Vec LoadUnaligned(const double* p) { return _mm256_loadu_pd(p); }
    static void StoreUnaligned(double* p, Vec v) { _mm256_storeu_pd(p, v); }
    static Vec Add(Vec x, Vec y) { return _mm256_add_pd(x, y); }
    static Vec Sub(Vec x, Vec y) { return _mm256_sub_pd(x, y); }
    static Vec Mul(Vec x, Vec y) { return _mm256_mul_pd(x, y); }
    static Vec And(Vec x, Vec y) { return _mm256_and_pd(x, y); }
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
