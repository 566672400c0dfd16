/*
 * Compares the conversion of label times from seconds to frames with a plainly written reference,
 * bit for bit. Random times mixed with edge values go through both forms of the conversion, one
 * that returns a converted time and one that changes a whole label in place, at several frame
 * rates. Exact bits matter because markers, signed zeros and NaN must come out just as the
 * reference gives them.
 */
#include "engine/graph/LabelTimeInFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {
namespace {

// Each time converted the plain way, every test before its product.
LabelTime PlainInFrames(const LabelTime& seconds, double fps) {
    // Turns cents into a difference of log F0: 100 cents become about 0.0578.
    constexpr double logF0PerCent = 0.0005776226504666212;
    // Only positive times are scaled, so 1.5 s at 200 frames a second becomes 300. Zeros of both
    // signs, negative markers and NaN fail the test and keep their bits.
    const auto toFrames = [fps](double s) { return s > 0.0 ? s * fps : s; };
    const double duration = seconds.duration;
    const double cents = seconds.auxiliary;
    // A negative duration becomes NoValue, whatever its size. NaN passes both comparisons as false
    // and is multiplied, which leaves it NaN. The auxiliary value is scaled for either sign, and a
    // zero is returned as it is.
    return LabelTime(toFrames(seconds.begin), toFrames(seconds.end),
                     duration == NoValue || duration < 0.0 ? NoValue : duration * fps,
                     cents != 0.0 ? cents * logF0PerCent : cents);
}

bool SameBits(double a, double b) {
    // The == operator would not do: it calls 0.0 and -0.0 equal and a NaN unequal to itself.
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

bool SameBits(const LabelTime& a, const LabelTime& b) {
    return SameBits(a.begin, b.begin) && SameBits(a.end, b.end) && SameBits(a.duration, b.duration) &&
           SameBits(a.auxiliary, b.auxiliary);
}

// The values at the edges of every test (zeros of both signs, NoValue, the
// label's own markers, NaN, infinities, the smallest numbers) and ordinary
// ones of both signs.
double RandomSeconds(std::mt19937& random) {
    const double edges[] = {0.0,
                            -0.0,
                            NoValue,
                            LabelTime::kNoDuration,
                            LabelTime::kNotGiven,
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max()};
    // One draw in three is an edge value. A label time takes four draws, so about 80 percent of
    // the times (1 - (2/3)^4) hold at least one.
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
        return edges[std::uniform_int_distribution<size_t>(0, std::size(edges) - 1)(random)];
    return std::uniform_real_distribution<double>(-400.0, 400.0)(random);
}

TEST(LabelTimeInFrames, GivesTheBitsOfThePlainConversionForEveryKindOfTime) {
    // Frame rates of real voices and rates below one frame a second.
    const double rates[] = {200.0, 187.5, 44100.0 / 441.0, 1.0, 0.25, 48000.0 / 7.0};
    // The fixed seed repeats the same draws on each run, so a failure can be reproduced.
    std::mt19937 random(98);
    int failing = 0;
    int converted = 0;
    for (const double fps : rates) {
        AnalyzedLabel label;
        std::vector<LabelTime> seconds;
        FixedLengthStringList contexts;
        contexts.Add("a");
        for (int i = 0; i < 3000; ++i) {
            const LabelTime time(RandomSeconds(random), RandomSeconds(random), RandomSeconds(random),
                                 RandomSeconds(random));
            // Keeps the seconds apart from the label, because SetTimesInFrames overwrites the
            // label's times and the reference still needs the originals.
            seconds.push_back(time);
            label.Add(contexts, 0, time);
        }
        SetTimesInFrames(label, fps);
        for (size_t i = 0; i < seconds.size(); ++i) {
            const LabelTime plain = PlainInFrames(seconds[i], fps);
            const LabelTime inLabel(label.GetBeginTime(i), label.GetEndTime(i), label.GetDuration(i),
                                    label.GetAuxiliaryTime(i));
            ++converted;
            if (!SameBits(LabelTimeInFrames(seconds[i], fps), plain) || !SameBits(inLabel, plain)) {
                // Prints the first five failures only, but counts on through all 6 * 3000 = 18000
                // times for the total below.
                if (++failing <= 5)
                    ADD_FAILURE() << "at " << fps << " frames a second: " << seconds[i].begin << " " << seconds[i].end
                                  << " " << seconds[i].duration << " " << seconds[i].auxiliary;
            }
        }
    }
    EXPECT_EQ(failing, 0) << "of " << converted << " times";
}

TEST(LabelTimeInFrames, AnEmptyLabelStaysEmpty) {
    AnalyzedLabel label;
    // With no entries there is nothing to convert, and the call must neither add an entry nor
    // touch memory for one.
    SetTimesInFrames(label, 200.0);
    EXPECT_EQ(label.GetSize(), 0u);
}

}  // namespace
}  // namespace nwsinger2
