#include <gtest/gtest.h>

#include <vector>

#include "app/curves/CurveTrace.h"
#include "app/curves/CurveValues.h"

namespace cantelo {
namespace {

using namespace curvevalue;

// A random curve's values: a walk with a jump now and then, and a frame of no edit, no
// value or not loaded where kind() draws 0, 1 or 2.
template <typename Kind>
std::vector<double> DrawCurveValues(juce::Random& random, int count, Kind kind) {
    std::vector<double> values(static_cast<size_t>(count));
    double value = 0.0;
    for (auto& v : values) {
        value += (random.nextDouble() - 0.5) * (random.nextInt(30) == 0 ? 20.0 : 1.0);
        const int drawn = kind();
        v = drawn == 0 ? NoEditValue : drawn == 1 ? NoneValue : drawn == 2 ? NotLoadedValue : value;
    }
    return values;
}

struct PlacedCase {
    const char* what;
    std::vector<double> values;
    float width;
    double pixelsPerFrame;
    std::vector<char> valid;  // one per frame placed
};

TEST(CurvePlacement, PlacesFramesUpToTheRightEdgeAndMarksThoseWithoutAValue) {
    const PlacedCase cases[] = {
        {"every frame a value", {1.0, 2.0, 3.0}, 100.0f, 10.0, {1, 1, 1}},
        {"no edit, no value and not loaded are gaps",
         {1.0, NoEditValue, NoneValue, NotLoadedValue, 0.0},
         100.0f,
         10.0,
         {1, 0, 0, 0, 1}},
        {"the frame at the right edge and those after it are left out", {1.0, 2.0, 3.0, 4.0}, 25.0f, 10.0, {1, 1}},
    };
    const ValueScale scale{50.0, 4.0, -1.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = 3;
        const double x0 = 5.0 - c.pixelsPerFrame * first;
        const CurvePoints points = PlaceCurve(
            first, first + static_cast<int>(c.values.size()), c.width, x0, c.pixelsPerFrame,
            [&](int k) { return c.values[static_cast<size_t>(k - first)]; }, scale);
        ASSERT_EQ(points.valid, c.valid);
        for (size_t i = 0; i < points.valid.size(); ++i) {
            EXPECT_EQ(points.x[i], static_cast<float>(x0 + c.pixelsPerFrame * (first + static_cast<int>(i))));
            if (points.valid[i] != 0) EXPECT_EQ(points.y[i], static_cast<float>(50.0 - 4.0 * (c.values[i] + 1.0)));
        }
    }
}

// Four frames a pixel column: each column spans its frames' values, joined to the
// column before, and a gap starts the next run afresh.
TEST(CurvePlacement, ColumnsSpanTheirFramesJoinTheColumnBeforeAndBreakAtGaps) {
    const std::vector<double> values = {10,          12,          11,          10,          20, 21, 20, 20,
                                        NoEditValue, NoEditValue, NoEditValue, NoEditValue, 30, 31, 30, 30};
    const CurvePoints points = PlaceCurve(
        0, static_cast<int>(values.size()), 100.0f, 0.0, 0.25, [&](int k) { return values[static_cast<size_t>(k)]; },
        ValueScale{0.0, -1.0, 0.0});
    const juce::RectangleList<float> columns = CurveColumns(points, 2.0f);
    const juce::Rectangle<float> expected[] = {
        {0.0f, 9.0f, 1.0f, 4.0f}, {1.0f, 9.0f, 1.0f, 13.0f}, {3.0f, 29.0f, 1.0f, 3.0f}};
    ASSERT_EQ(columns.getNumRectangles(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns.getRectangle(i), expected[i]) << "column " << i;
}

// Columns made as the frames are placed are those made of the placed points: random
// curves with gaps, zoomed out by various amounts, starting left of the panel or in it,
// some running past its right edge or stopping on a frame there.
TEST(CurvePlacement, ColumnsPlacedStraightAreThoseOfThePlacedPoints) {
    juce::Random random(98);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int count = 1 + random.nextInt(3000);
        const std::vector<double> values = DrawCurveValues(random, count, [&] { return random.nextInt(60); });
        const int first = random.nextInt(500);
        const double pixelsPerFrame = 0.02 + random.nextDouble() * 0.6;
        const double x0 = -pixelsPerFrame * first - random.nextDouble() * 3.0 + random.nextInt(2) * 40.0;
        // Half the time the right edge falls exactly on a frame.
        const auto width = random.nextBool()
                               ? static_cast<float>(50 + random.nextInt(1500))
                               : static_cast<float>(x0 + pixelsPerFrame * (first + random.nextInt(count)));
        const float thickness = random.nextBool() ? 2.0f : 1.5f;
        const ValueScale scale{200.0, 3.0 + random.nextDouble() * 20.0, -2.0};
        const auto valueAt = [&](int k) { return values[static_cast<size_t>(k - first)]; };
        const juce::RectangleList<float> placed =
            PlaceCurveColumns(first, first + count, width, x0, pixelsPerFrame, valueAt, scale, thickness);
        const juce::RectangleList<float> fromPoints =
            CurveColumns(PlaceCurve(first, first + count, width, x0, pixelsPerFrame, valueAt, scale), thickness);
        ASSERT_EQ(placed.getNumRectangles(), fromPoints.getNumRectangles());
        for (int i = 0; i < placed.getNumRectangles(); ++i)
            ASSERT_EQ(placed.getRectangle(i), fromPoints.getRectangle(i)) << "column " << i;
    }
}

// The area below a run closes down to the panel's height at both of its ends; a lone
// point is a short dash.
TEST(CurvePlacement, TheAreaBelowEachRunReachesTheBottomAndALonePointIsADash) {
    const std::vector<double> values = {5, 6, NoEditValue, 7};
    const CurvePoints points = PlaceCurve(
        0, static_cast<int>(values.size()), 100.0f, 0.0, 10.0, [&](int k) { return values[static_cast<size_t>(k)]; },
        ValueScale{0.0, -1.0, 0.0});
    juce::Path area;
    const juce::Path line = TraceCurve(points, 40.0f, &area);
    EXPECT_EQ(line.getBounds(), juce::Rectangle<float>(0.0f, 5.0f, 32.0f, 2.0f));
    EXPECT_EQ(area.getBounds(), juce::Rectangle<float>(0.0f, 5.0f, 32.0f, 35.0f));
    EXPECT_TRUE(area.contains(5.0f, 39.0f));
    EXPECT_FALSE(area.contains(20.0f, 39.0f));
    EXPECT_TRUE(area.contains(31.0f, 39.0f));
}

// The area traced alone is the one traced with the line, point for point: random curves
// with gaps and lone points, zoomed out and in, starting left of the panel or in it.
TEST(CurvePlacement, TheAreaTracedAloneIsTheAreaTracedWithTheLine) {
    juce::Random random(99);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int count = 1 + random.nextInt(3000);
        const std::vector<double> values =
            DrawCurveValues(random, count, [&] { return random.nextInt(random.nextBool() ? 60 : 4); });
        const double pixelsPerFrame = 0.02 + random.nextDouble() * (random.nextBool() ? 0.6 : 8.0);
        const double x0 = -random.nextDouble() * 30.0;
        const ValueScale scale{200.0, 3.0 + random.nextDouble() * 20.0, -2.0};
        const CurvePoints points = PlaceCurve(
            0, count, 1500.0f, x0, pixelsPerFrame, [&](int k) { return values[static_cast<size_t>(k)]; }, scale);
        const float height = 100.0f + random.nextFloat() * 300.0f;
        juce::Path withLine;
        TraceCurve(points, height, &withLine);
        EXPECT_TRUE(TraceAreaBelow(points, height) == withLine);
    }
}

}  // namespace
}  // namespace cantelo
