#pragma once

#include <cstdint>

namespace nwsinger2 {

// The noise and pitch-sine kernels (NoiseAndSineKernels.h) built for one
// register width. Every width gives the same values to the bit.
struct NoiseAndSineLanes {
    uint32_t (*polarGaussians)(uint32_t& seed, uint32_t attempts, double* out);
    void (*voicedSines)(double start, double f0, double slope, double step, uint64_t period, double* sines);
    void (*writeSamples)(const double* noise, const double* sines, uint64_t count, double* out);
};

NoiseAndSineLanes Sse2NoiseAndSineLanes();
// Only where the processor has AVX2, and AVX-512F.
NoiseAndSineLanes Avx2NoiseAndSineLanes();
NoiseAndSineLanes Avx512NoiseAndSineLanes();
// The widest this processor runs, chosen once.
const NoiseAndSineLanes& WidestNoiseAndSineLanes();

}  // namespace nwsinger2
