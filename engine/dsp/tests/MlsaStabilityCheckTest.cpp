/*
 * Holds the stability check to two references: the same steps redone with the SPTK transforms, and
 * the sptk command where it is installed. Random frames go through both sides in each of five
 * modes, and the verdict, the maximum and any rewritten coefficients are compared. A Mode value
 * selects the matching check object, the reference's branch and the command's mode number, so
 * these must stay in step. Two further tests cover scaling in place and refused settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/dsp/MlsaDigitalFilterStabilityCheck.h"
#include "engine/dsp/tests/SptkLibrary.h"

using namespace nwsinger2;

namespace {

// Order 24 means 25 coefficients a frame, which the transform length has to hold.
constexpr int kOrder = 24;
constexpr double kAlpha = 0.42;
constexpr int kFftLength = 256;
constexpr double kThreshold = 4.5;

// Mel-cepstra of which a good share exceed the threshold.
std::vector<std::vector<double>> TestFrames(size_t count, unsigned seed) {
    // A fixed seed repeats the same frames from run to run, so a frame number in a failure message
    // can be looked up again.
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, 1.5);
    std::vector<std::vector<double>> frames(count, std::vector<double>(kOrder + 1));
    for (auto& frame : frames) {
        // The spread falls with the index, from 1.5 at m = 0 to 1.5 / 5 = 0.3 at m = 24.
        for (int m = 0; m <= kOrder; ++m) frame[m] = normal(generator) / std::sqrt(m + 1.0);
    }
    return frames;
}

// The reference library's transforms run through the check's steps.
struct Reference {
    bool stable;
    double maximum;
    std::vector<double> modified;
};

// Failure messages print these as numbers, and kModes lists them in the same order.
enum class Mode { kFftCheck, kFastCheck, kClipping, kScaling, kFastScaling };

// Takes the gain out of c[0], measures what remains, and if that exceeds the threshold shrinks it
// and puts the gain back.
Reference ReferenceCheck(const std::vector<double>& c, Mode mode) {
    double gain = 0.0;
    double power = 1.0;
    // The gain is the sum of c[m] * (-kAlpha)^m. For c = {3, 0.5} it is 3 - 0.42 * 0.5 = 2.79,
    // which leaves x[0] = 0.21.
    for (int m = 0; m <= kOrder; ++m, power *= -kAlpha) gain += c[m] * power;
    std::vector<double> x(kFftLength, 0.0);
    std::vector<double> y(kFftLength, 0.0);
    std::copy(c.begin(), c.end(), x.begin());
    x[0] -= gain;
    const bool fast = mode == Mode::kFastCheck || mode == Mode::kFastScaling;
    Reference result{true, 0.0, c};
    std::vector<double> amplitude(kFftLength);
    if (fast) {
        // The plain sum, signs kept, is the transform's value at frequency zero, so the fast modes
        // need no transform.
        for (int m = 0; m <= kOrder; ++m) result.maximum += x[m];
    } else {
        // After the call x holds the real parts and y the imaginary parts, over the whole length.
        fftr(x.data(), y.data(), kFftLength);
        for (int k = 0; k < kFftLength; ++k) {
            amplitude[k] = std::sqrt(x[k] * x[k] + y[k] * y[k]);
            result.maximum = std::max(result.maximum, amplitude[k]);
        }
    }
    // A maximum equal to the threshold still counts as stable.
    result.stable = !(kThreshold < result.maximum);
    // On this return, modified is still the copy of c made above.
    if (result.stable || mode == Mode::kFftCheck || mode == Mode::kFastCheck) return result;
    if (fast) {
        // Scaling is linear, so it can be applied to the coefficients directly without going
        // through the spectrum.
        for (int m = 0; m <= kOrder; ++m) result.modified[m] = x[m] * kThreshold / result.maximum;
    } else {
        for (int k = 0; k < kFftLength; ++k) {
            double scale = 1.0;
            if (mode == Mode::kScaling) scale = kThreshold / result.maximum;
            // Clipping touches only the bins above the threshold: an amplitude of 9 gets 4.5 / 9 =
            // 0.5 and one of 4 stays. Scaling uses one factor, taken from the maximum, for every
            // bin.
            if (mode == Mode::kClipping && amplitude[k] > kThreshold) scale = kThreshold / amplitude[k];
            // The same factor on both parts changes the amplitude and keeps the phase.
            x[k] *= scale;
            y[k] *= scale;
        }
        ifft(x.data(), y.data(), kFftLength);
        // Clipping can spread the result over all 256 values. Those past kOrder are dropped.
        for (int m = 0; m <= kOrder; ++m) result.modified[m] = x[m];
    }
    result.modified[0] += gain;
    return result;
}

// The fast modes use the constructor without a transform length. kFftCheck shares the scaling
// object, so its callers must pass no output or ignore what comes back.
MlsaDigitalFilterStabilityCheck CheckFor(Mode mode) {
    switch (mode) {
        case Mode::kFastCheck:
        case Mode::kFastScaling: return MlsaDigitalFilterStabilityCheck(kOrder, kAlpha, kThreshold);
        case Mode::kClipping:
            return MlsaDigitalFilterStabilityCheck(kOrder, kAlpha, kThreshold, kFftLength,
                                                   MlsaDigitalFilterStabilityCheck::kClipping);
        default:
            return MlsaDigitalFilterStabilityCheck(kOrder, kAlpha, kThreshold, kFftLength,
                                                   MlsaDigitalFilterStabilityCheck::kScaling);
    }
}

bool Modifies(Mode mode) {
    return mode == Mode::kClipping || mode == Mode::kScaling || mode == Mode::kFastScaling;
}

// The index here is the number given to the command's -c option, so reordering the list would
// compare different modes.
const Mode kModes[] = {Mode::kFftCheck, Mode::kFastCheck, Mode::kClipping, Mode::kScaling, Mode::kFastScaling};

}  // namespace

TEST(MlsaDigitalFilterStabilityCheck, MatchesTheReferenceTransformsInEveryMode) {
    const auto frames = TestFrames(300, 5);
    for (Mode mode : kModes) {
        MlsaDigitalFilterStabilityCheck check = CheckFor(mode);
        ASSERT_TRUE(check.IsValid());
        int unstable = 0;
        for (size_t f = 0; f < frames.size(); ++f) {
            const Reference expected = ReferenceCheck(frames[f], mode);
            std::vector<double> modified;
            bool stable = false;
            double maximum = 0.0;
            ASSERT_TRUE(check.Run(frames[f], Modifies(mode) ? &modified : nullptr, &stable, &maximum));
            EXPECT_EQ(stable, expected.stable) << static_cast<int>(mode) << " frame " << f;
            EXPECT_NEAR(maximum, expected.maximum, 1e-12) << static_cast<int>(mode) << " frame " << f;
            unstable += stable ? 0 : 1;
            if (!Modifies(mode)) continue;
            for (int m = 0; m <= kOrder; ++m) {
                EXPECT_NEAR(modified[m], expected.modified[m], 1e-12) << static_cast<int>(mode) << " frame " << f;
            }
        }
        // Both outcomes have to occur often among the 300 frames, or the comparisons above would
        // prove little.
        EXPECT_GT(unstable, 10) << static_cast<int>(mode);
        EXPECT_LT(unstable, 290) << static_cast<int>(mode);
    }
}

// The quiet frame's gain is 2.79, so the rest is {0.21, 0.5}, whose amplitude cannot pass 0.71.
// The loud frame {3, 4, -3} has gain 0.7908, and its middle bin alone reaches |2.2092 - 4 - 3| =
// 4.7908, above 4.5.
TEST(MlsaDigitalFilterStabilityCheck, LeavesAStableFrameAloneAndScalesAnUnstableOneToTheThreshold) {
    MlsaDigitalFilterStabilityCheck check(kOrder, kAlpha, kThreshold, kFftLength,
                                          MlsaDigitalFilterStabilityCheck::kScaling);
    std::vector<double> quiet(kOrder + 1, 0.0);
    quiet[0] = 3.0;
    quiet[1] = 0.5;
    std::vector<double> frame = quiet;
    bool stable = false;
    ASSERT_TRUE(check.Run(&frame, &stable, nullptr));
    EXPECT_TRUE(stable);
    EXPECT_EQ(frame, quiet);

    std::vector<double> loud = quiet;
    loud[1] = 4.0;
    loud[2] = -3.0;
    double maximum = 0.0;
    ASSERT_TRUE(check.Run(&loud, &stable, &maximum));
    EXPECT_FALSE(stable);
    EXPECT_GT(maximum, kThreshold);
    double after = 0.0;
    ASSERT_TRUE(check.Run(&loud, &stable, &after));
    // The stable flag of this second run is not tested, because rounding may leave the maximum on
    // either side of the threshold.
    EXPECT_NEAR(after, kThreshold, 1e-9);
    // Scaling keeps the gain.
    double gainBefore = 0.0;
    double gainAfter = 0.0;
    double power = 1.0;
    // The run in place has overwritten loud, so its first values are built again here.
    std::vector<double> original = quiet;
    original[1] = 4.0;
    original[2] = -3.0;
    for (int m = 0; m <= kOrder; ++m, power *= -kAlpha) {
        gainBefore += original[m] * power;
        gainAfter += loud[m] * power;
    }
    EXPECT_NEAR(gainAfter, gainBefore, 1e-12);
}

TEST(MlsaDigitalFilterStabilityCheck, RefusesBadSettingsAndFramesOfAnotherLength) {
    // A length of 100 holds 25 coefficients but is not a power of two, while 16 is a power of two
    // but too short.
    EXPECT_FALSE(
        MlsaDigitalFilterStabilityCheck(24, 0.42, 4.5, 100, MlsaDigitalFilterStabilityCheck::kScaling).IsValid());
    EXPECT_FALSE(
        MlsaDigitalFilterStabilityCheck(24, 0.42, 4.5, 16, MlsaDigitalFilterStabilityCheck::kScaling).IsValid());
    EXPECT_FALSE(MlsaDigitalFilterStabilityCheck(24, 1.0, 4.5).IsValid());
    EXPECT_FALSE(MlsaDigitalFilterStabilityCheck(24, 0.42, 0.0).IsValid());
    MlsaDigitalFilterStabilityCheck check(2, 0.42, 4.5);
    bool stable = false;
    // Order 2 takes three coefficients, so a frame of four is refused.
    EXPECT_FALSE(check.Run(std::vector<double>(4, 0.0), nullptr, &stable, nullptr));
    // At order 0 the only coefficient is the gain itself. Nothing remains once it is taken out, so
    // even 100 is stable and unchanged.
    MlsaDigitalFilterStabilityCheck order0(0, 0.42, 4.5);
    std::vector<double> single{100.0};
    EXPECT_TRUE(order0.Run(&single, &stable, nullptr));
    EXPECT_TRUE(stable);
    EXPECT_EQ(single[0], 100.0);
}

namespace {

bool CommandAvailable() {
    return std::system("command -v sptk > /dev/null 2>&1") == 0;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The reference command works on float frames and prints every unstable frame.
TEST(MlsaDigitalFilterStabilityCheck, AgreesWithTheReferenceCommandInEveryMode) {
    if (!CommandAvailable()) GTEST_SKIP() << "the reference command is not installed";
    const auto frames = TestFrames(200, 9);
    // Named for this process: the test program of another checkout may run at the same time.
    const std::string folder = ::testing::TempDir() + "mlsacheck_" + std::to_string(getpid()) + "_";
    const std::string input = folder + "in.f";
    {
        // The inner scope closes the file, so all frames are flushed before the command reads
        // them.
        std::ofstream out(input, std::ios::binary);
        for (const auto& frame : frames) {
            for (double value : frame) {
                const float f = static_cast<float>(value);
                out.write(reinterpret_cast<const char*>(&f), sizeof f);
            }
        }
    }
    for (int commandMode = 0; commandMode <= 4; ++commandMode) {
        const Mode mode = kModes[commandMode];
        const std::string output = folder + "out.f";
        const std::string report = folder + "report.txt";
        char command[512];
        // Standard output carries the frames and standard error the report, so each goes to a file
        // of its own.
        std::snprintf(command, sizeof command, "sptk mlsacheck -m %d -a %g -l %d -c %d -R %g %s > %s 2> %s", kOrder,
                      kAlpha, kFftLength, commandMode, kThreshold, input.c_str(), output.c_str(), report.c_str());
        ASSERT_EQ(std::system(command), 0) << command;
        std::ifstream in(output, std::ios::binary);
        const std::string reportText = ReadText(report);

        MlsaDigitalFilterStabilityCheck check = CheckFor(mode);
        for (size_t f = 0; f < frames.size(); ++f) {
            std::vector<double> rounded(kOrder + 1);
            // The command sees the values rounded to float, so the check must start from the same
            // rounded values.
            for (int m = 0; m <= kOrder; ++m) rounded[m] = static_cast<float>(frames[f][m]);
            std::vector<double> modified;
            bool stable = false;
            double maximum = 0.0;
            ASSERT_TRUE(check.Run(rounded, &modified, &stable, &maximum));
            // In the checking modes the command's output is compared with its input, so whatever
            // Run wrote is replaced.
            if (!Modifies(mode)) modified = rounded;
            // The closing bracket is part of the search text, so frame 1 does not match the line
            // for frame 11.
            const bool reported =
                reportText.find("[No. " + std::to_string(f) + "] is unstable frame") != std::string::npos;
            EXPECT_EQ(reported, !stable) << "mode " << commandMode << " frame " << f << " maximum " << maximum;
            for (int m = 0; m <= kOrder; ++m) {
                float value = 0.0f;
                // The stream is read straight on from frame to frame, which relies on the command
                // writing stable frames too.
                ASSERT_TRUE(in.read(reinterpret_cast<char*>(&value), sizeof value));
                EXPECT_NEAR(value, modified[m], 1e-5 * (1.0 + std::abs(modified[m])))
                    << "mode " << commandMode << " frame " << f << " coefficient " << m;
            }
        }
    }
    for (const std::string& file : {input, folder + "out.f", folder + "report.txt"}) std::remove(file.c_str());
}
