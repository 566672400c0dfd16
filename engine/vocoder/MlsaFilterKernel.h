#pragma once

#include <cmath>
#include <cstdint>

namespace nwsinger2::mlsa {

// What one run of the filter reads and carries over between calls. The
// second stage's delays hold, for each order j = 1 .. order of the all-pass
// chain, one value per lane (lanes side by side); `inputs` holds one value
// per lane too. `lanes` is the Pade order rounded up to whole registers.
struct FilterState {
    const double* pade;  // entries 0 .. P of the approximation
    uint64_t coefficientCount;
    double alpha;
    double oneMinusAlphaSquared;
    double* coefficients;  // ramped by `increment` after every sample
    const double* increment;
    double* delays;
    double* inputs;
    double* firstDelays;  // P + 1 each
    double* firstTaps;
};

// Each Pade stage of the exponential feeds on the previous sample's output
// of the stage before it, so within one sample the P stages are independent.
// The second stage's P all-pass chains (z^-1 - a)/(1 - a z^-1) therefore run
// side by side, one lane each:
//   y_j[n] = y_{j-1}[n-1] + a (y_j[n-1] - y_{j-1}[n]),  y_1[n] = (1 - a^2) u[n] + a y_1[n-1],
// and each lane's output is sum_{j>=2} b_j y_j[n]. With c_j = y_{j-1}[n-1] +
// a y_j[n-1], known before the sample starts, the update is
// y_j[n] = c_j - a y_{j-1}[n], and two orders at a time
// y_{j+1}[n] = (c_{j+1} - a c_j) + a^2 y_{j-1}[n]: one multiply and one add on
// the chain's critical path per two orders, y_j[n] computed beside it; the
// two forms differ only in rounding. Everything but the chain's delays stays
// in registers for the whole call; lanes past the Pade order get a zero
// input and stay zero. Every lane does the same operations in the
// same order whatever the register width V, so every width gives the same
// output to the bit.
template <class V, int Pade>
void Run(const FilterState& state, uint64_t count, double* samples) {
    using Vec = typename V::Vec;
    constexpr int kRegisters = (Pade + V::kWidth - 1) / V::kWidth;
    constexpr int kLanes = kRegisters * V::kWidth;
    const double* coefficient = state.pade;
    const uint64_t order = state.coefficientCount - 1;
    const double a = state.alpha;
    const double aa = state.oneMinusAlphaSquared;
    const Vec va = V::Set1(a);
    const Vec vaa = V::Set1(aa);
    const Vec keepLast = V::KeepLanesBelow(Pade - (kRegisters - 1) * V::kWidth);
    double* b = state.coefficients;
    double* const delays = state.delays;

    double firstDelay[Pade + 1];
    double firstTap[Pade + 1];
#pragma GCC unroll 8
    for (int i = 0; i <= Pade; ++i) {
        firstDelay[i] = state.firstDelays[i];
        firstTap[i] = state.firstTaps[i];
    }
    Vec input[kRegisters];
#pragma GCC unroll 8
    for (int r = 0; r < kRegisters; ++r) input[r] = V::Load(state.inputs + r * V::kWidth);

    for (uint64_t s = 0; s < count; ++s) {
        double x = samples[s];
        if (x != 0.0) x *= std::exp(b[0]);

        // First stage: exp(b1 Phi1(z)), one first-order section per Pade tap.
        const double b1 = b[1];
        double out = 0.0;
#pragma GCC unroll 8
        for (int i = Pade; i >= 1; --i) {
            firstDelay[i] = aa * firstTap[i - 1] + a * firstDelay[i];
            firstTap[i] = firstDelay[i] * b1;
            const double v = firstTap[i] * coefficient[i];
            x += (i & 1) ? v : -v;
            out += v;
        }
        firstTap[0] = x;
        x += out;

        // Second stage.
        Vec sum[kRegisters];
        Vec older[kRegisters];
        Vec lower[kRegisters];
        double* chain = delays;
#pragma GCC unroll 8
        for (int r = 0; r < kRegisters; ++r) {
            const Vec old = V::Load(chain + r * V::kWidth);
            older[r] = old;
            lower[r] = V::Add(V::Mul(vaa, input[r]), V::Mul(va, old));
            V::Store(chain + r * V::kWidth, lower[r]);
            sum[r] = V::Zero();
        }
        uint64_t j = 2;
        const Vec vaSquared = V::Set1(a * a);
        for (; j + 1 <= order; j += 2) {
            double* const next = chain + kLanes;
            chain = next + kLanes;
            const Vec bj = V::Set1(b[j]);
            const Vec bk = V::Set1(b[j + 1]);
#pragma GCC unroll 8
            for (int r = 0; r < kRegisters; ++r) {
                const Vec old1 = V::Load(next + r * V::kWidth);
                const Vec old2 = V::Load(chain + r * V::kWidth);
                const Vec c1 = V::Add(older[r], V::Mul(va, old1));
                const Vec c2 = V::Add(old1, V::Mul(va, old2));
                const Vec u1 = V::Sub(c1, V::Mul(va, lower[r]));
                const Vec u2 = V::Add(V::Sub(c2, V::Mul(va, c1)), V::Mul(vaSquared, lower[r]));
                V::Store(next + r * V::kWidth, u1);
                V::Store(chain + r * V::kWidth, u2);
                older[r] = old2;
                lower[r] = u2;
                sum[r] = V::Add(V::Add(sum[r], V::Mul(u1, bj)), V::Mul(u2, bk));
            }
        }
        for (; j <= order; ++j) {
            chain += kLanes;
            const Vec bj = V::Set1(b[j]);
#pragma GCC unroll 8
            for (int r = 0; r < kRegisters; ++r) {
                const Vec old = V::Load(chain + r * V::kWidth);
                const Vec updated = V::Sub(V::Add(older[r], V::Mul(va, old)), V::Mul(va, lower[r]));
                V::Store(chain + r * V::kWidth, updated);
                older[r] = old;
                lower[r] = updated;
                sum[r] = V::Add(sum[r], V::Mul(updated, bj));
            }
        }

        alignas(64) double lane[kLanes];
#pragma GCC unroll 8
        for (int r = 0; r < kRegisters; ++r) V::Store(lane + r * V::kWidth, sum[r]);
        out = 0.0;
#pragma GCC unroll 8
        for (int i = Pade; i >= 1; --i) {
            const double v = lane[i - 1] * coefficient[i];
            x += (i & 1) ? v : -v;
            out += v;
        }
        samples[s] = out + x;

        // Next sample's chain inputs: x, then each lane's sum one lane up.
        input[0] = V::ShiftIn(V::Set1(x), sum[0]);
#pragma GCC unroll 8
        for (int r = 1; r < kRegisters; ++r) input[r] = V::ShiftIn(sum[r - 1], sum[r]);
        input[kRegisters - 1] = V::And(input[kRegisters - 1], keepLast);

        const uint64_t whole = state.coefficientCount - state.coefficientCount % V::kWidth;
        for (uint64_t j = 0; j < whole; j += V::kWidth)
            V::StoreUnaligned(b + j, V::Add(V::LoadUnaligned(b + j), V::LoadUnaligned(state.increment + j)));
        for (uint64_t j = whole; j < state.coefficientCount; ++j) b[j] += state.increment[j];
    }

#pragma GCC unroll 8
    for (int i = 0; i <= Pade; ++i) {
        state.firstDelays[i] = firstDelay[i];
        state.firstTaps[i] = firstTap[i];
    }
#pragma GCC unroll 8
    for (int r = 0; r < kRegisters; ++r) V::Store(state.inputs + r * V::kWidth, input[r]);
}

template <class V>
void RunForPadeOrder(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples) {
    switch (padeOrder) {
        case 4: Run<V, 4>(state, count, samples); break;
        case 5: Run<V, 5>(state, count, samples); break;
        case 6: Run<V, 6>(state, count, samples); break;
        default: Run<V, 7>(state, count, samples); break;
    }
}

// One entry per instruction set, each in its own file built for that set.
// The delays and inputs must be aligned to the set's register width.
void RunSse2(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples);
void RunAvx2(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples);
void RunAvx512(uint64_t padeOrder, const FilterState& state, uint64_t count, double* samples);

}  // namespace nwsinger2::mlsa
