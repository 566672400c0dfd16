/*
 * Checks the windows that turn means and precisions per frame into a smooth track, from loading
 * their text records to solving and storing them. WindowRecords lays texts out in a stream with
 * their byte ranges, Loaded makes a window set from them, and Rows gives Solve the places to write
 * to. The solver is compared with cases whose answer is known beforehand and with DenseSolve,
 * which works out the same equations without using the band structure. The last test covers a
 * stream view that counts positions from where it was made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/StreamTestSources.h"
#include "engine/synthesizer/InputRandomAccessStreamShifter.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/MlpgWindow.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::FailingRandomAccessInput;

namespace {

// A record holding the given window texts one after the other, and their ranges.
struct WindowRecords {
    MemoryStream stream;
    std::vector<HmmDataRange> ranges;

    // The lead is text before the first record, which moves the ranges away from position 0.
    explicit WindowRecords(const std::vector<std::string>& texts, const std::string& lead = "") {
        std::string all = lead;
        for (const std::string& text : texts) {
            // Both ends of a range belong to the record, hence the minus one. With the 7 bytes of
            // "[DATA]\n" in front, the 4 bytes of "1 1\n" get the range 7 to 10 and the next
            // record starts at 11. A text must not be empty, or the last position would fall
            // before the first.
            ranges.push_back({all.size(), all.size() + text.size() - 1});
            all += text;
        }
        stream.Write(all.data(), all.size());
        stream.ResetReadPosition();
    }
};

// Each text becomes one record ending in a line feed.
MlpgWindow Loaded(std::vector<std::string> texts) {
    for (std::string& text : texts) text += "\n";
    WindowRecords records(texts);
    MlpgWindow window;
    // This is EXPECT and not ASSERT because ASSERT returns without a value, which a function
    // returning a window cannot do.
    EXPECT_TRUE(window.Load(records.stream, records.ranges));
    return window;
}

// These give the value itself, half the difference between the two neighbours, and the second
// difference.
const std::vector<std::string> kStandardWindows = {"1 1.0", "3 -0.5 0.0 0.5", "3 1.0 -2.0 1.0"};

std::vector<double*> Rows(std::vector<std::vector<double>>& result) {
    std::vector<double*> rows;
    // The pointers lead into the caller's rows, so the result must outlive them and its rows must
    // not be resized while they are in use.
    for (std::vector<double>& row : result) rows.push_back(row.data());
    return rows;
}

// Solves (W'UW) c = W'U m densely, with W built frame by frame from the
// window coefficients (zero outside the frames), by Gaussian elimination.
std::vector<double> DenseSolve(const std::vector<std::vector<double>>& windows, const std::vector<int>& lefts,
                               const std::vector<std::vector<double>>& means,
                               const std::vector<std::vector<double>>& inverseVariances) {
    const int frames = static_cast<int>(means.size());
    // The extra last column holds the right side W'U m, so elimination changes both sides
    // together.
    std::vector<std::vector<double>> a(frames, std::vector<double>(frames + 1, 0.0));
    for (size_t j = 0; j < windows.size(); ++j) {
        for (int tau = 0; tau < frames; ++tau) {
            std::vector<double> row(frames, 0.0);
            for (size_t k = 0; k < windows[j].size(); ++k) {
                const int t = tau + lefts[j] + static_cast<int>(k);
                // Coefficients that fall outside the frames are dropped, which treats the track as
                // zero there. With a left offset of -1, the first coefficient at frame 0 would
                // land on -1 and is left out.
                if (t >= 0 && t < frames) row[t] += windows[j][k];
            }
            const double u = inverseVariances[tau][j];
            for (int r = 0; r < frames; ++r) {
                // Each window and frame adds its row times itself, weighted by the precision. The
                // sum over them is W'UW.
                for (int c = 0; c < frames; ++c) a[r][c] += row[r] * u * row[c];
                a[r][frames] += row[r] * u * means[tau][j];
            }
        }
    }
    for (int p = 0; p < frames; ++p) {
        for (int r = p + 1; r < frames; ++r) {
            // There is no pivoting. The static window has a positive precision in every frame of
            // the tests that call this, which makes the matrix positive definite and keeps the
            // pivots above zero. The factor is taken before the inner loop, which overwrites
            // a[r][p].
            const double f = a[r][p] / a[p][p];
            for (int c = p; c <= frames; ++c) a[r][c] -= f * a[p][c];
        }
    }
    std::vector<double> x(frames, 0.0);
    // The last unknown stands alone in its row after elimination, so the solution is found from
    // the end backwards.
    for (int r = frames - 1; r >= 0; --r) {
        double v = a[r][frames];
        for (int c = r + 1; c < frames; ++c) v -= a[r][c] * x[c];
        x[r] = v / a[r][r];
    }
    return x;
}

}  // namespace

TEST(MlpgWindow, CoefficientCountsGiveTheWindowOffsets) {
    MlpgWindow window = Loaded({"1 1", "3 -0.5 0 0.5", "3 1 -2 1", "4 1 2 3 4"});
    // The left offset is minus half the count, rounded down, and the right one follows from the
    // count. Four coefficients therefore run from -2 to 1, one more on the left than on the right.
    const int32_t lefts[] = {0, -1, -1, -2};
    const int32_t rights[] = {0, 1, 1, 1};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(window.GetLeftOffset(i), lefts[i]);
        EXPECT_EQ(window.GetRightOffset(i), rights[i]);
    }
    EXPECT_EQ(window.GetMaxHalfWidth(), 2u);
    // The band is twice the largest half width plus one: 2 * 2 + 1 = 5 here, and 3 for the
    // standard windows. GetCoefficient takes the offset from the centre, not the position in the
    // text.
    EXPECT_EQ(window.GetBandWidth(), 5u);
    EXPECT_EQ(window.GetCoefficient(3, -2), 1.0);
    EXPECT_EQ(window.GetCoefficient(3, 1), 4.0);
    EXPECT_EQ(window.GetCoefficient(1, 1), 0.5);
    MlpgWindow standard = Loaded(kStandardWindows);
    EXPECT_EQ(standard.GetMaxHalfWidth(), 1u);
    EXPECT_EQ(standard.GetBandWidth(), 3u);
}

TEST(MlpgWindow, MalformedRecordsFailTheLoad) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
    };
    // Bad counts and missing coefficients make Load return false and leave no windows. In the
    // negative case three numbers follow the count, so the sign alone is at fault.
    const Case cases[] = {
        {"a count of 0", {"0\n"}},
        {"a negative count", {"-3 1 2 3"}},
        {"no token at all", {"   \n"}},
        {"fewer coefficients than the count", {"3 1 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRecords records(c.texts);
        MlpgWindow window;
        EXPECT_FALSE(window.Load(records.stream, records.ranges));
        EXPECT_EQ(window.GetWindowCount(), 0u);
    }
    MlpgWindow window;
    MemoryStream empty;
    // Having no ranges at all is a failed load too, not a valid set of zero windows.
    EXPECT_FALSE(window.Load(empty, {}));
    WindowRecords notANumber({"x 1"});
    // A count that is not a number throws instead of returning false, so a caller has to handle
    // both.
    EXPECT_THROW(window.Load(notANumber.stream, notANumber.ranges), std::invalid_argument);
}

// A coefficient the failure cut off could pass for a shorter number.
TEST(MlpgWindow, AStreamThatFailsPartWayFailsTheLoad) {
    const std::string first = "1 1.0\n";
    const std::string all = first + "3 -0.5 0.0 0.25\n";
    // The first text has 6 bytes and the second 16, which gives the ranges 0 to 5 and 6 to 21.
    const std::vector<HmmDataRange> ranges = {{0, first.size() - 1}, {first.size(), all.size() - 1}};
    struct Case {
        const char* what;
        size_t good;
    };
    // In the third case the stream breaks at byte 20, between the 2 and the 5 of 0.25, so 0.2
    // would look like a complete number. In the last case the digits have arrived, but the record
    // is still incomplete and the load must fail.
    const Case cases[] = {
        {"inside the first window", 3},
        {"before the second window", first.size()},
        {"inside the last coefficient", all.rfind("5\n")},
        {"at the last line feed", all.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingRandomAccessInput broken(all, c.good);
        MlpgWindow window;
        EXPECT_FALSE(window.Load(broken, ranges));
        // The first window must not survive when a later one fails.
        EXPECT_EQ(window.GetWindowCount(), 0u);
    }
    // The limit lies past the end, so the same class delivers the whole text. This shows that the
    // loads above fail because of the break and not because of the ranges.
    FailingRandomAccessInput whole(all, all.size() + 1);
    MlpgWindow window;
    EXPECT_TRUE(window.Load(whole, ranges));
    EXPECT_EQ(window.GetCoefficient(1, 1), 0.25);
}

TEST(MlpgWindow, ReadsEachRecordFromItsOwnStart) {
    // The lead shifts both records, so reading from position 0 would find "[DATA]". The second
    // record has text after its three coefficients, and Load ignores it.
    WindowRecords records({"1 1\n", "3 -0.5 0 0.5 trailing text"}, "[DATA]\n");
    MlpgWindow window;
    ASSERT_TRUE(window.Load(records.stream, records.ranges));
    EXPECT_EQ(window.GetWindowCount(), 2u);
    EXPECT_EQ(window.GetCoefficient(1, -1), -0.5);
}

TEST(MlpgWindow, WidthsSkipZeroCoefficientsAtTheEdges) {
    // The first window covers -1 to 1, but its coefficient at -1 is zero, so its left width
    // shrinks to 0. The second covers -1 to 0 and keeps a right width of 0 though that coefficient
    // is zero. A window of zeros has width 0 on both sides.
    MlpgWindow window = Loaded({"3 0 0.5 1", "2 1 0", "3 0 0 0"});
    EXPECT_EQ(window.GetLeftWidth(0), 0);
    EXPECT_EQ(window.GetRightWidth(0), 1);
    EXPECT_EQ(window.GetLeftWidth(1), -1);
    EXPECT_EQ(window.GetRightWidth(1), 0);
    EXPECT_EQ(window.GetLeftWidth(2), 0);
    EXPECT_EQ(window.GetRightWidth(2), 0);
}

TEST(MlpgWindow, OnlyTheStaticWindowReturnsTheMeans) {
    MlpgWindow window = Loaded({"1 1"});
    std::vector<std::vector<double>> means = {{1.0, -2.0}, {3.5, 4.0}, {0.25, 8.0}};
    std::vector<std::vector<double>> precisions = {{2.0, 0.5}, {1.0, 3.0}, {7.0, 1.0}};
    std::vector<std::vector<double>> result(3, std::vector<double>(2, 0.0));
    // With the single coefficient 1, W is the identity and the equation becomes U c = U m. The
    // precisions cancel out, so the means must come back whatever the weights are, for both
    // dimensions.
    window.Solve(means, precisions, 2, Rows(result));
    for (size_t t = 0; t < 3; ++t) {
        for (size_t d = 0; d < 2; ++d) EXPECT_NEAR(result[t][d], means[t][d], 1e-12);
    }
}

// The deltas of the first and last frame reach outside the frames; their
// callers give them no weight, as the generating nodes do.
TEST(MlpgWindow, AConstantStaticMeanWithZeroDeltasStaysConstant) {
    MlpgWindow window = Loaded(kStandardWindows);
    const int frames = 7;
    std::vector<std::vector<double>> means(frames, {5.5, 0.0, 0.0});
    std::vector<std::vector<double>> precisions;
    for (int t = 0; t < frames; ++t) {
        const bool edge = t == 0 || t == frames - 1;
        // At frame 0 the delta would see half of the next value, 2.75, instead of the wanted 0 and
        // would pull the track away from 5.5. Inside, both deltas of a constant are exactly zero,
        // so the uneven weights cannot change the answer.
        precisions.push_back({0.5 + t, edge ? 0.0 : 3.0 / (t + 1), edge ? 0.0 : 1.0 + 0.1 * t});
    }
    std::vector<std::vector<double>> result(frames, std::vector<double>(1, 0.0));
    window.Solve(means, precisions, 1, Rows(result));
    for (int t = 0; t < frames; ++t) EXPECT_NEAR(result[t][0], 5.5, 1e-9);
}

TEST(MlpgWindow, ThreeFramesOfTwoWindowsMatchADenseSolution) {
    MlpgWindow window = Loaded({"1 1", "3 -0.5 0 0.5"});
    std::vector<std::vector<double>> means = {{1.0, 0.5}, {2.0, -1.0}, {0.5, 0.25}};
    // The deltas at the edges keep their weight here, unlike in the test above. Solve and
    // DenseSolve therefore have to treat the outside as zero in the same way: the delta row of
    // frame 0 is 0, 0.5, 0.
    std::vector<std::vector<double>> precisions = {{1.0, 4.0}, {2.0, 0.5}, {0.5, 2.0}};
    std::vector<std::vector<double>> result(3, std::vector<double>(1, 0.0));
    window.Solve(means, precisions, 1, Rows(result));
    const std::vector<double> expected = DenseSolve({{1.0}, {-0.5, 0.0, 0.5}}, {0, -1}, means, precisions);
    for (size_t t = 0; t < 3; ++t) EXPECT_NEAR(result[t][0], expected[t], 1e-12);
}

TEST(MlpgWindow, ManyFramesOfThreeWindowsMatchADenseSolution) {
    MlpgWindow window = Loaded(kStandardWindows);
    // A window reaches one frame to each side, so frames more than two apart are not coupled. With
    // 12 frames most of the matrix is zero, which exercises a banded solution far more than three
    // frames do.
    const int frames = 12;
    std::vector<std::vector<double>> means;
    std::vector<std::vector<double>> precisions;
    for (int t = 0; t < frames; ++t) {
        means.push_back({std::sin(0.7 * t), 0.1 * std::cos(t), -0.05 * t});
        precisions.push_back({1.0 + t % 3, 2.0 + 0.5 * (t % 2), 0.3 + 0.1 * t});
    }
    std::vector<std::vector<double>> result(frames, std::vector<double>(1, 0.0));
    window.Solve(means, precisions, 1, Rows(result));
    const std::vector<double> expected =
        DenseSolve({{1.0}, {-0.5, 0.0, 0.5}, {1.0, -2.0, 1.0}}, {0, -1, -1}, means, precisions);
    for (int t = 0; t < frames; ++t) EXPECT_NEAR(result[t][0], expected[t], 1e-9);
}

TEST(MlpgWindow, MismatchedInputsAreLogicErrors) {
    MlpgWindow window = Loaded(kStandardWindows);
    std::vector<std::vector<double>> means(3, std::vector<double>(3, 0.0));
    // There is one precision vector fewer than there are means. The steps below repair one
    // mismatch and bring in the next, so their order decides which check is reached.
    std::vector<std::vector<double>> precisions(2, std::vector<double>(3, 1.0));
    std::vector<std::vector<double>> result(3, std::vector<double>(1, 0.0));
    EXPECT_EQ(ErrorOf([&] { window.Solve(means, precisions, 1, Rows(result)); }),
              "Numbers of vector list for mean and inversed variance are different.");
    precisions.push_back(std::vector<double>(3, 1.0));
    result.pop_back();
    EXPECT_EQ(ErrorOf([&] { window.Solve(means, precisions, 1, Rows(result)); }), "Sizes of result is wrong.");
    Matrix<double> wuw;
    std::vector<double> wum;
    // The index 1 is already outside a vector length of 1, since indices start at 0.
    EXPECT_EQ(ErrorOf([&] { window.CalcWuwAndWum(means, precisions, 1, 1, wuw, wum); }),
              "Index of vector is larger than or same as vector length.");
    std::vector<double> g;
    EXPECT_EQ(ErrorOf([&] { MlpgWindow::ForwardSubstitution(Matrix<double>(3, 3), {1.0}, g); }),
              "Sizes of wuw and wum are different.");
    // Two dimensions with three windows need 6 values per frame, but the vectors hold 3. The
    // result is still one row short as well, so this message also shows that the vector length is
    // checked before the result size.
    EXPECT_EQ(ErrorOf([&] { window.Solve(means, precisions, 2, Rows(result)); }),
              "Vector of mean or inversed variance is shorter than the windows need.");
}

TEST(MlpgWindow, TheStoredFormRoundTripsAndRefusesInconsistentWindows) {
    MlpgWindow window = Loaded({"1 1", "3 -0.5 0 0.5", "4 1 2 3 4"});
    MemoryStream first;
    window.ToStream(first);
    first.ResetReadPosition();
    MlpgWindow copy;
    copy.FromStream(first);
    MemoryStream second;
    copy.ToStream(second);
    EXPECT_EQ(first.GetBytes(), second.GetBytes());
    EXPECT_EQ(copy.GetCoefficient(2, -2), 1.0);

    std::vector<uint8_t> bad = first.GetBytes();
    bad[12] = 9;  // coefficient count
    MemoryStream broken;
    nwsinger2::testing::FillStream(broken, bad);
    // The copy held three windows before this call, so the count of 0 afterwards shows that a
    // refused form clears the old content.
    EXPECT_THROW(copy.FromStream(broken), StreamException);
    EXPECT_EQ(copy.GetWindowCount(), 0u);
}

TEST(InputRandomAccessStreamShifter, CountsPositionsFromWhereItWasMade) {
    MemoryStream stream;
    const std::vector<uint8_t> bytes(600, 7);
    stream.Write(bytes.data(), bytes.size());
    // The view starts at byte 500, so its position 20 is byte 520 of the stream.
    stream.Seek(500, FROM_BEGIN);
    InputRandomAccessStreamShifter view(stream);
    EXPECT_EQ(view.GetPosition(), 0u);
    EXPECT_EQ(view.Seek(20, FROM_BEGIN), 20);
    EXPECT_EQ(stream.GetPosition(), 520u);
    EXPECT_EQ(view.Seek(5, FROM_CURRENT), 25);
    // From 525 this would reach byte 400, which exists in the stream but lies before the start of
    // the view. The view refuses it, as it does -1 from the beginning.
    EXPECT_EQ(ErrorOf([&] { view.Seek(-125, FROM_CURRENT); }), "InputRandomAccessStreamShifter::Seek() Out of range.");
    EXPECT_THROW(view.Seek(-1, FROM_BEGIN), std::range_error);
}
