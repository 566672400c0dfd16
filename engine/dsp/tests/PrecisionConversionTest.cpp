/*
 * Checks the double-to-float and float-to-double conversions against plain casts, on the
 * dispatched path and on each instruction set the processor offers. Each path converts the same
 * values at many lengths, and the floats it produces become the input of its way back.
 */
#include "engine/dsp/PrecisionConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/dsp/InstructionSet.h"

using namespace nwsinger2;

namespace {

struct Width {
    const char* name;
    void (*toSingle)(const double*, float*, uint64_t);
    void (*toDouble)(const float*, double*, uint64_t);
};

// The chosen path and each width this processor can run.
std::vector<Width> Widths() {
    std::vector<Width> widths = {{"chosen", ConvertToSingle, ConvertToDouble},
                                 {"SSE2", precision::ToSingleSse2, precision::ToDoubleSse2}};
    // The comparison relies on the enumeration rising with register width, so an AVX-512 processor
    // tests the AVX2 path as well.
    if (WidestInstructionSet() >= InstructionSet::Avx2) widths.push_back({"AVX2", precision::ToSingleAvx2, precision::ToDoubleAvx2});
    if (WidestInstructionSet() == InstructionSet::Avx512)
        widths.push_back({"AVX-512", precision::ToSingleAvx512, precision::ToDoubleAvx512});
    return widths;
}

}  // namespace

// Both directions give what a plain conversion gives, to the bit, at every
// width, for every length around the register widths and for values that
// round, are near the ends of the single range, are tiny or are not numbers.
TEST(PrecisionConversion, EveryLengthConvertsAsAPlainCastDoes) {
    for (const Width& width : Widths()) {
        // 1e-46 is too small for a float and becomes zero. The last value lies halfway between 1
        // and the next float, and the tie goes to the even one, 1.
        std::vector<double> doubles = {0.1,
                                       -1.0 / 3.0,
                                       3e38,
                                       -3e38,
                                       1e-46,
                                       -0.0,
                                       std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       1.0000000596046448};
        for (int i = 0; i < 30; ++i) doubles.push_back(std::sin(i * 1.7) * std::pow(10.0, i % 7 - 3));
        for (uint64_t count = 0; count <= doubles.size(); ++count) {
            for (uint64_t offset : {0, 1}) {
                // Without this, count 0 with offset 1 would wrap n round to a huge length.
                if (offset > count) continue;
                const uint64_t n = count - offset;
                // The extra element keeps its 7 unless a conversion writes past the end, and the
                // comparison includes it.
                std::vector<float> single(n + 1, 7.0f), expectedSingle(n + 1, 7.0f);
                for (uint64_t k = 0; k < n; ++k) expectedSingle[k] = static_cast<float>(doubles[offset + k]);
                width.toSingle(doubles.data() + offset, single.data(), n);
                // Comparing bytes tells -0.0 from 0.0 and lets equal NaNs match, which == would
                // not.
                EXPECT_EQ(std::memcmp(single.data(), expectedSingle.data(), single.size() * sizeof(float)), 0)
                    << width.name << " " << count;

                std::vector<double> back(n + 1, 7.0), expectedBack(n + 1, 7.0);
                for (uint64_t k = 0; k < n; ++k) expectedBack[k] = static_cast<double>(single[k]);
                width.toDouble(single.data(), back.data(), n);
                EXPECT_EQ(std::memcmp(back.data(), expectedBack.data(), back.size() * sizeof(double)), 0)
                    << width.name << " " << count;
            }
        }
    }
}
