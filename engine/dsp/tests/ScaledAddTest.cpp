/*
 * Compares the scaled additions, both dispatched and per instruction set, with plain scalar loops
 * over seeded random data. A path the processor lacks is left out, since calling it would stop the
 * program on an illegal instruction.
 */
#include "engine/dsp/ScaledAdd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/dsp/InstructionSet.h"

using namespace nwsinger2;

// Every register width must give the plain multiply-then-add to the bit, for
// lengths around each width's whole registers and at unaligned addresses.
TEST(ScaledAdd, EveryPathGivesThePlainMultiplyThenAddToTheBit) {
    using Run = void (*)(double*, double, const double*, uint64_t);
    std::vector<Run> runs = {AddScaled, scaledadd::RunSse2};
    __builtin_cpu_init();
    if (WidestInstructionSet() >= InstructionSet::Avx2) runs.push_back(scaledadd::RunAvx2);
    if (WidestInstructionSet() == InstructionSet::Avx512) runs.push_back(scaledadd::RunAvx512);
    std::mt19937 generator(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> source(200), start(200);
    for (double& v : source) v = normal(generator) * 1e-3;
    for (double& v : start) v = normal(generator);
    const double gain = 0.123456789;
    for (uint64_t offset : {0, 1, 3}) {
        // Up to 170 elements from offset 3 ends at index 172, inside the 200 allocated. The range
        // reaches every mix of whole registers and leftover elements.
        for (uint64_t count = 0; count <= 170; ++count) {
            std::vector<double> expected = start;
            for (uint64_t k = 0; k < count; ++k) {
                // The volatile store forces the product to be rounded to a double before the add.
                // Otherwise the compiler could fuse the two into one operation with a single
                // rounding and change the last bit.
                const volatile double product = gain * source[offset + k];
                expected[offset + k] = start[offset + k] + product;
            }
            for (size_t r = 0; r < runs.size(); ++r) {
                std::vector<double> got = start;
                runs[r](got.data() + offset, gain, source.data() + offset, count);
                // All 200 elements are compared, so a write before the offset or past the count
                // fails too.
                EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)))
                    << "path " << r << " offset " << offset << " count " << count;
            }
        }
    }
}

// A sum of scaled sources gives, on every path, what one plain multiply and
// add per source in the sources' order gives, to the bit.
TEST(ScaledAdd, EverySumPathGivesOneAddPerSourceInOrderToTheBit) {
    using Sum = void (*)(double*, const double*, const double* const*, uint64_t, uint64_t);
    std::vector<Sum> sums = {AddScaledSum, scaledadd::SumSse2};
    __builtin_cpu_init();
    if (WidestInstructionSet() >= InstructionSet::Avx2) sums.push_back(scaledadd::SumAvx2);
    if (WidestInstructionSet() == InstructionSet::Avx512) sums.push_back(scaledadd::SumAvx512);
    std::mt19937 generator(11);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<std::vector<double>> sources(11, std::vector<double>(200));
    for (auto& source : sources)
        for (double& v : source) v = normal(generator) * 1e-3;
    std::vector<double> start(200), gains(11);
    for (double& v : start) v = normal(generator);
    for (double& g : gains) g = normal(generator);
    // Zero sources must leave the target exactly as it was.
    for (uint64_t sourceCount : {0, 1, 2, 11}) {
        for (uint64_t offset : {0, 1, 3}) {
            std::vector<const double*> pointers;
            // Each source starts at its own shift from 0 to 4, so sources and target differ in
            // alignment. With offset 3 the first three shifts are 3, 4 and 0.
            for (uint64_t s = 0; s < sourceCount; ++s) pointers.push_back(sources[s].data() + (offset + s) % 5);
            for (uint64_t count = 0; count <= 170; ++count) {
                std::vector<double> expected = start;
                // This goes source by source, while the kernel takes all sources for a block of
                // elements. Each element still gets the same adds in the same order, so the bits
                // must agree.
                for (uint64_t s = 0; s < sourceCount; ++s) {
                    for (uint64_t k = 0; k < count; ++k) {
                        const volatile double product = gains[s] * pointers[s][k];
                        expected[offset + k] = expected[offset + k] + product;
                    }
                }
                for (size_t r = 0; r < sums.size(); ++r) {
                    std::vector<double> got = start;
                    sums[r](got.data() + offset, gains.data(), pointers.data(), sourceCount, count);
                    EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)))
                        << "path " << r << " sources " << sourceCount << " offset " << offset << " count " << count;
                }
            }
        }
    }
}
