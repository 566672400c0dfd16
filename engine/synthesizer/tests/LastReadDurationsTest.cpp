/*
 * Tests LastReadDurations, which keeps the frames of its last read and reports the next read as a
 * change: where the lists of seconds start to differ, how many old values go and which new ones
 * replace them. Random lists are altered step by step, and each report is held against a plain
 * comparison of both whole lists. The reported stretch is also applied to the previous list, which
 * must then equal the new one bit for bit. Since every read builds on the one before, the test's
 * own copy of the last list has to advance in step with the object.
 */
#include "engine/synthesizer/LastReadDurations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace nwsinger2;

namespace {

constexpr double kSecondsPerFrame = 0.005;

std::vector<double> WholeSeconds(const std::vector<uint64_t>& frames, double secondsPerFrame) {
    std::vector<double> seconds(frames.size());
    // The results are compared to the bit, so the conversion to double has to come before a single
    // multiplication; another order of arithmetic could round differently.
    for (size_t i = 0; i < frames.size(); ++i) seconds[i] = static_cast<double>(frames[i]) * secondsPerFrame;
    return seconds;
}

bool SameBits(double a, double b) {
    // Stricter than ==, since it tells 0.0 from -0.0, and it also lets a NaN match itself.
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// The stretch two lists of seconds differ in, to the bit, found by walking both whole.
DurationListChange ComparedWhole(const std::vector<double>& before, const std::vector<double>& after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t first = 0;
    while (first < shorter && SameBits(before[first], after[first])) ++first;
    // The common tail may only use what the common head left over. From {1, 1} to {1, 1, 1} the
    // head takes 2, the tail 0, and the change is one value added at index 2. Without that limit
    // the tail would count the same values again and the subtraction below would wrap around.
    size_t last = 0;
    while (last < shorter - first && SameBits(before[before.size() - 1 - last], after[after.size() - 1 - last])) ++last;
    return {true, first, before.size() - first - last, after.size() - first - last};
}

enum class Step { kSame, kReplace, kInsert, kErase, kWhole, kEnds, kHuge, kEmpty, kOtherFrameLength, kForget };

struct Case {
    const char* name;
    Step step;
};

const Case kCases[] = {
    {"SameListAgain", Step::kSame},
    {"StretchMoved", Step::kReplace},
    {"FramesAdded", Step::kInsert},
    {"FramesTakenOut", Step::kErase},
    {"EveryFrameMoved", Step::kWhole},
    {"FirstAndLastMoved", Step::kEnds},
    {"NeighboursOfTheSameSeconds", Step::kHuge},
    {"NoFrames", Step::kEmpty},
    {"OtherFrameLength", Step::kOtherFrameLength},
    {"HeldReadForgotten", Step::kForget},
};

std::vector<uint64_t> RandomFrames(std::mt19937& random, size_t count) {
    std::vector<uint64_t> frames(count);
    uint64_t frame = 0;
    // Each entry is a running total, so draws of 5, 0 and 12 give 5, 5, 17. A draw of zero makes
    // neighbours equal, which tests how repeated values are matched.
    for (uint64_t& end : frames) end = frame += random() % 40;
    return frames;
}

std::vector<uint64_t> Stepped(const std::vector<uint64_t>& frames, Step step, std::mt19937& random) {
    std::vector<uint64_t> next = frames;
    // May equal the size, which makes an insertion append at the end.
    const size_t at = frames.empty() ? 0 : random() % (frames.size() + 1);
    const size_t room = frames.size() - at;
    // With no room left the count is 0, which also avoids a remainder by zero.
    const size_t count = room == 0 ? 0 : 1 + random() % std::min<size_t>(room, 300);
    switch (step) {
        case Step::kSame:
        case Step::kOtherFrameLength:
        // These three leave the frames alone; for the last two the test itself changes the frame
        // length or calls Forget.
        case Step::kForget: break;
        case Step::kReplace:
            // Adds 0, 1 or 2, so entries at the edges may stay as they were and the true change
            // can be narrower than the stretch picked here.
            for (size_t i = at; i < at + count; ++i) next[i] += random() % 3;
            break;
        case Step::kInsert: {
            // The new entries start counting from zero again, so the list need not rise any more.
            const std::vector<uint64_t> added = RandomFrames(random, 1 + random() % 200);
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
            break;
        }
        case Step::kErase:
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(at),
                       next.begin() + static_cast<std::ptrdiff_t>(at + count));
            break;
        case Step::kWhole: next = RandomFrames(random, random() % 3000); break;
        // Moving both ends leaves no common head or tail, so the change spans the whole list. A
        // single entry is raised twice.
        case Step::kEnds:
            if (!next.empty()) {
                next.front() += 1;
                next.back() += 1;
            }
            break;
        case Step::kHuge:
            // Past 2^53 neighbouring frames round to the same double.
            next.assign(frames.size() + random() % 3, (uint64_t{1} << 60) + (random() % 2));
            // Near 2^60 doubles lie 256 apart, so these small steps alter the frames but not the
            // seconds. Two such lists of equal length must report an empty change.
            for (size_t i = 0; i < next.size(); ++i) next[i] += random() % 2;
            break;
        case Step::kEmpty: next.clear(); break;
    }
    return next;
}

}  // namespace

class LastReadDurationsSteps : public ::testing::TestWithParam<Case> {};

// Read after read, what the held frames hand out is what a comparison of the whole
// lists of seconds finds, and the stretch put into the list before gives this one.
TEST_P(LastReadDurationsSteps, EachReadHandsOutTheStretchAWholeComparisonFinds) {
    const Case& one = GetParam();
    for (unsigned seed = 0; seed < 20; ++seed) {
        std::mt19937 random(seed);
        LastReadDurations held;
        std::vector<uint64_t> frames = RandomFrames(random, 500 + random() % 3000);
        double secondsPerFrame = kSecondsPerFrame;
        DurationListChange change;
        std::vector<double> out;
        held.Read(frames.data(), frames.size(), secondsPerFrame, change, out);
        // There is no earlier read to compare with, so the whole list is handed out.
        ASSERT_FALSE(change.known);
        ASSERT_EQ(out, WholeSeconds(frames, secondsPerFrame));
        std::vector<double> lastWhole = out;
        for (int read = 0; read < 6; ++read) {
            // Every other step is the case's; those between are random.
            const Step step = read % 2 == 0 ? one.step : kCases[random() % std::size(kCases)].step;
            const std::vector<uint64_t> next = Stepped(frames, step, random);
            const bool forgotten = step == Step::kForget;
            const bool otherLength = step == Step::kOtherFrameLength;
            if (forgotten) held.Forget();
            if (otherLength) secondsPerFrame = secondsPerFrame == kSecondsPerFrame ? 0.01 : kSecondsPerFrame;
            // Leftovers of the wrong size and value, so that a read which fails to replace the old
            // contents is caught.
            out.assign(3, -1.0);
            held.Read(next.data(), next.size(), secondsPerFrame, change, out);
            const std::vector<double> whole = WholeSeconds(next, secondsPerFrame);
            const std::string where = "seed " + std::to_string(seed) + ", read " + std::to_string(read);
            // After Forget, or when the frame length differs from that of the held read, the
            // change must be unknown and the output complete, even though the frames are the same.
            if (forgotten || otherLength) {
                ASSERT_FALSE(change.known) << where;
                ASSERT_EQ(out, whole) << where;
            } else {
                const DurationListChange expected = ComparedWhole(lastWhole, whole);
                ASSERT_TRUE(change.known) << where;
                // The stretch has to match exactly; a wider one would still rebuild the list but
                // fail here.
                ASSERT_EQ(change.first, expected.first) << where;
                ASSERT_EQ(change.before, expected.before) << where;
                ASSERT_EQ(change.after, expected.after) << where;
                ASSERT_EQ(out.size(), change.after) << where;
                std::vector<double> applied = lastWhole;
                const auto at = applied.begin() + static_cast<std::ptrdiff_t>(change.first);
                applied.erase(at, at + static_cast<std::ptrdiff_t>(change.before));
                // The position is worked out again because erasing invalidates the iterator used
                // above.
                applied.insert(applied.begin() + static_cast<std::ptrdiff_t>(change.first), out.begin(), out.end());
                ASSERT_EQ(applied.size(), whole.size()) << where;
                for (size_t i = 0; i < whole.size(); ++i)
                    ASSERT_TRUE(SameBits(applied[i], whole[i])) << where << ", value " << i;
            }
            // Done after reads of unknown change as well, since those too become the list that the
            // next read is compared with.
            frames = next;
            lastWhole = whole;
        }
    }
}

// The case names become parts of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryStep, LastReadDurationsSteps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
