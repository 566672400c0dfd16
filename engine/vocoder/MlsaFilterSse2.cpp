#include <emmintrin.h>

#include "engine/vocoder/MlsaFilterKernel.h"

namespace nwsinger2::mlsa {

namespace {

struct Sse2 {
    using Vec = __m128d;
    static constexpr int kWidth = 2;
    static Vec Set1(double v) { return _mm_set1_pd(v); }
    static Vec Zero() { return _mm_setzero_pd(); }
    static Vec Load(const double* p) { return _mm_load_pd(p); }
    static void Store(double* p, Vec v) { _mm_store_pd(p, v); }
    static Vec LoadUnaligned(const double* p) { return _mm_loadu_pd(p); }
    static void StoreUnaligned(double* p, Vec v) { _mm_storeu_pd(p, v); }
    static Vec Add(Vec x, Vec y) { return _mm_add_pd(x, y); }
    static Vec Sub(Vec x, Vec y) { return _mm_sub_pd(x, y); }
    static Vec Mul(Vec x, Vec y) { return _mm_mul_pd(x, y); }
    static Vec And(Vec x, Vec y) { return _mm_and_pd(x, y); }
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
