#include "engine/dsp/ScaledAdd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace nwsinger2;

// Every register width must give the plain multiply-then-add to the bit, for
// lengths around each width's whole registers and at unaligned addresses.
TEST(ScaledAdd, EveryPathGivesThePlainMultiplyThenAddToTheBit) {
    using Run = void (*)(double*, double, const double*, uint64_t);
    std::vector<Run> runs = {AddScaled, scaledadd::RunSse2};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) runs.push_back(scaledadd::RunAvx2);
    if (__builtin_cpu_supports("avx512f")) runs.push_back(scaledadd::RunAvx512);
    std::mt19937 generator(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> source(200), start(200);
    for (double& v : source) v = normal(generator) * 1e-3;
    for (double& v : start) v = normal(generator);
    const double gain = 0.123456789;
    for (uint64_t offset : {0, 1, 3}) {
        for (uint64_t count = 0; count <= 170; ++count) {
            std::vector<double> expected = start;
            for (uint64_t k = 0; k < count; ++k) {
                const volatile double product = gain * source[offset + k];
                expected[offset + k] = start[offset + k] + product;
            }
            for (size_t r = 0; r < runs.size(); ++r) {
                std::vector<double> got = start;
                runs[r](got.data() + offset, gain, source.data() + offset, count);
                EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)))
                    << "path " << r << " offset " << offset << " count " << count;
            }
        }
    }
}
