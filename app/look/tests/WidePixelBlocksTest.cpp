#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "app/look/CoverageRow.h"
#include "app/look/PixelBlocks.h"
#include "app/look/WidePixelBlocks.h"

namespace cantelo {

namespace {

// A premultiplied pixel: often wholly transparent or opaque, else any alpha with its
// components no more than it.
std::uint32_t DrawPixel(std::mt19937& random) {
    const unsigned kind = random() % 6;
    if (kind == 0) return 0;
    const std::uint32_t alpha = kind == 1 ? 255u : random() % 256;
    std::uint32_t pixel = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) pixel |= (alpha == 0 ? 0u : random() % (alpha + 1)) << shift;
    return pixel;
}

std::vector<std::uint32_t> DrawRow(std::mt19937& random, size_t size) {
    std::vector<std::uint32_t> row(size);
    for (auto& pixel : row) pixel = DrawPixel(random);
    return row;
}

// Rows of any length starting anywhere in a longer row, with a guard after them.
struct RowCase {
    size_t start = 0;
    int count = 0;
    size_t size = 0;
};

RowCase DrawRowCase(std::mt19937& random) {
    RowCase c;
    c.start = random() % 9;
    c.count = static_cast<int>(random() % 80);
    c.size = c.start + static_cast<size_t>(c.count) + 9;
    return c;
}

constexpr int kRounds = 600;
constexpr juce::uint32 kWholeAlpha = 256;

// How many pixels of `got` differ from `expected`.
int Differing(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected) {
    int differing = 0;
    for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
    return differing;
}

}  // namespace

// One colour over random pixels, four at a time and eight at a time: every pixel blended
// is PixelARGB's own blend of it, and none past the blocks is touched.
TEST(WidePixelBlocks, BlendsAColourOverEveryLaneAsOnePixelAtATime) {
    const bool wide = WidePixelBlocks::WideBlocksAvailable();
    std::mt19937 random(9816);
    int narrowDiffering = 0, wideDiffering = 0, wrongCounts = 0;
    for (int round = 0; round < kRounds; ++round) {
        const RowCase c = DrawRowCase(random);
        const std::vector<std::uint32_t> beneath = DrawRow(random, c.size);
        const std::uint32_t colour = DrawPixel(random);
        std::vector<std::uint32_t> expected = beneath;
        for (int x = 0; x < c.count; ++x)
            expected[c.start + x] = PixelBlocks::BlendOne(beneath[c.start + x], colour, kWholeAlpha);

        std::vector<std::uint32_t> narrow = beneath;
        const std::uint32_t block[PixelBlocks::kPixels] = {colour, colour, colour, colour};
        int x = 0;
        for (; x + PixelBlocks::kPixels <= c.count; x += PixelBlocks::kPixels)
            PixelBlocks::BlendBlock(narrow.data() + c.start + x, block, kWholeAlpha);
        for (; x < c.count; ++x) narrow[c.start + x] = PixelBlocks::BlendOne(narrow[c.start + x], colour, kWholeAlpha);
        narrowDiffering += Differing(narrow, expected);

        if (!wide) continue;
        std::vector<std::uint32_t> blended = beneath;
        const int done = WidePixelBlocks::BlendColourOver(blended.data() + c.start, c.count, colour);
        wrongCounts += done != c.count - c.count % WidePixelBlocks::kPixels;
        std::vector<std::uint32_t> wideExpected = beneath;
        for (int i = 0; i < done; ++i) wideExpected[c.start + i] = expected[c.start + i];
        wideDiffering += Differing(blended, wideExpected);
    }
    EXPECT_EQ(narrowDiffering, 0);
    EXPECT_EQ(wideDiffering, 0);
    EXPECT_EQ(wrongCounts, 0);
}

// The test for bits under a mask and the copy of bits into a row, eight at a time, as
// pixel by pixel: a bit anywhere along the row is seen, wherever the blocks end.
TEST(WidePixelBlocks, FindsAndSetsBitsAsPixelByPixel) {
    if (!WidePixelBlocks::WideBlocksAvailable())
        GTEST_SKIP() << "this processor has no 256-bit integer vectors; the callers' own tests compare the narrow way";
    std::mt19937 random(9817);
    int misjudged = 0, wrongCounts = 0, found = 0, differing = 0;
    for (int round = 0; round < kRounds; ++round) {
        const RowCase c = DrawRowCase(random);
        // Mostly empty rows under masks of whole pixels, with a lone pixel held here and there.
        std::vector<std::uint32_t> row(c.size, 0), mask(c.size, 0);
        for (auto& m : mask) m = random() % 3 == 0 ? 0xffffffffu : 0u;
        if (c.count > 0 && random() % 2 == 0)
            row[c.start + random() % static_cast<size_t>(c.count)] = DrawPixel(random) | 1u;
        const int blocks = c.count - c.count % WidePixelBlocks::kPixels;
        bool any = false;
        for (int x = 0; x < blocks; ++x) any = any || (row[c.start + x] & mask[c.start + x]) != 0;
        int done = -1;
        const bool seen = WidePixelBlocks::AnyUnderMask(row.data() + c.start, mask.data() + c.start, c.count, done);
        misjudged += seen != any;
        wrongCounts += done != blocks;
        found += any;

        const std::vector<std::uint32_t> bits = DrawRow(random, c.size);
        std::vector<std::uint32_t> set = DrawRow(random, c.size), expected = set;
        for (int x = 0; x < blocks; ++x) expected[c.start + x] |= bits[c.start + x];
        wrongCounts += WidePixelBlocks::SetBits(set.data() + c.start, bits.data() + c.start, c.count) != blocks;
        differing += Differing(set, expected);
    }
    EXPECT_EQ(misjudged, 0);
    EXPECT_EQ(wrongCounts, 0);
    EXPECT_EQ(differing, 0);
    // Both answers come up.
    EXPECT_GT(found, kRounds / 10);
    EXPECT_LT(found, kRounds - kRounds / 10);
}

// One pixel held at each place along rows of every length up to past four blocks,
// starting anywhere, or just past the row's end or none: seen exactly where it lies within
// the row.
TEST(WidePixelBlocks, SeesAHeldPixelAnywhereInARowAndNonePastIt) {
    if (!WidePixelBlocks::WideBlocksAvailable())
        GTEST_SKIP() << "this processor has no 256-bit integer vectors; the callers' own tests compare the narrow way";
    std::mt19937 random(9818);
    int misjudged = 0, tried = 0;
    for (int count = 0; count <= 4 * WidePixelBlocks::kPixels + 9; ++count)
        for (size_t start = 0; start < 9; start += 4)
            for (int held = -1; held <= count; ++held) {
                std::vector<std::uint32_t> row(start + static_cast<size_t>(count) + 9, 0u);
                if (held >= 0) row[start + static_cast<size_t>(held)] = DrawPixel(random) | 1u;
                misjudged += WidePixelBlocks::AnyHeld(row.data() + start, count) != (held >= 0 && held < count);
                ++tried;
            }
    EXPECT_EQ(misjudged, 0) << "of " << tried;
}

// An extra alpha a pixel's coverage can give: none, whole, or any level between.
std::uint16_t DrawExtra(std::mt19937& random) {
    const unsigned kind = random() % 4;
    if (kind == 0) return 0;
    if (kind == 1) return CoverageRow::kWhole;
    return static_cast<std::uint16_t>(1 + random() % 255);
}

// One colour over random pixels at random extra alphas, eight at a time: every pixel is
// PixelARGB's own blend of it at its extra alpha (untouched at none), and none past the
// blocks is touched.
TEST(WidePixelBlocks, BlendsAColourByCoverageAsOnePixelAtATime) {
    if (!WidePixelBlocks::WideBlocksAvailable())
        GTEST_SKIP() << "this processor has no 256-bit integer vectors; CoverageRow's test compares the narrow way";
    std::mt19937 random(9820);
    int differing = 0, wrongCounts = 0, changed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const RowCase c = DrawRowCase(random);
        const std::vector<std::uint32_t> beneath = DrawRow(random, c.size);
        const std::uint32_t colour = DrawPixel(random);
        std::vector<std::uint16_t> extras(c.size);
        for (auto& extra : extras) extra = DrawExtra(random);
        // Now and then a whole block without coverage.
        if (c.count >= 8 && random() % 3 == 0) std::fill_n(extras.begin() + c.start, 8, std::uint16_t{0});
        std::vector<std::uint32_t> blended = beneath;
        const int done =
            WidePixelBlocks::BlendColourByCoverage(blended.data() + c.start, extras.data() + c.start, c.count, colour);
        wrongCounts += done != c.count - c.count % WidePixelBlocks::kPixels;
        std::vector<std::uint32_t> expected = beneath;
        for (int i = 0; i < done; ++i) {
            const size_t at = c.start + static_cast<size_t>(i);
            if (extras[at] != 0) expected[at] = PixelBlocks::BlendOne(beneath[at], colour, extras[at]);
        }
        differing += Differing(blended, expected);
        changed += Differing(blended, beneath);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(wrongCounts, 0);
    EXPECT_GT(changed, kRounds);
}

// A row's coverage, set pixel by pixel and run by run anywhere along rows of any width
// (narrower than a block, covered pixels at either end, in groups near and far apart, now
// and then right to left), blended into one row and into several rows of a target at once,
// and cleared between uses: each
// covered pixel is PixelARGB's blend at its extra alpha, every other stays as it was, with
// this processor's blocks and without the wide ones.
TEST(CoverageRow, BlendsEachCoveredPixelAsPixelARGBAndNoOther) {
    std::mt19937 random(9819);
    CoverageRow coverage;
    const auto check = [&] {
        int differing = 0, changed = 0;
        for (int round = 0; round < kRounds; ++round) {
            const int width = 1 + static_cast<int>(random() % 120);
            coverage.Reset(width);
            for (int use = 0; use < 3; ++use) {
                std::vector<std::uint16_t> extras(static_cast<size_t>(width), 0);
                // Groups of runs, each in a stretch of its own: left to right, or now and then
                // right to left.
                const int groups = 1 + static_cast<int>(random() % 3);
                const int stretch = std::max(1, width / groups);
                const bool backwards = random() % 5 == 0;
                for (int k = 0; k < groups; ++k) {
                    const int group = backwards ? groups - 1 - k : k;
                    const int begin = group * stretch, end = std::min(width, begin + stretch);
                    if (begin >= end) continue;
                    const int first = begin + static_cast<int>(random() % static_cast<unsigned>(end - begin));
                    const int span = 1 + static_cast<int>(random() % static_cast<unsigned>(std::min(end - first, 20)));
                    for (int x = first; x < first + span;) {
                        const int run = 1 + static_cast<int>(random() % static_cast<unsigned>(first + span - x));
                        const std::uint16_t extra = DrawExtra(random);
                        if (run == 1 && random() % 2 == 0) {
                            coverage.Set(x, extra);
                        } else {
                            coverage.SetRun(x, run, extra);
                        }
                        std::fill_n(extras.begin() + x, run, extra);
                        x += run;
                    }
                }
                const std::uint32_t colour = DrawPixel(random);
                // One row, then several rows apart in one target.
                for (const int rows : {1, 2 + static_cast<int>(random() % 4)}) {
                    const int stride = width + static_cast<int>(random() % 9);
                    const std::vector<std::uint32_t> beneath =
                        DrawRow(random, static_cast<size_t>(stride) * static_cast<size_t>(rows) + 8);
                    std::vector<std::uint32_t> blended = beneath, expected = beneath;
                    for (int row = 0; row < rows; ++row)
                        for (int x = 0; x < width; ++x) {
                            const size_t at = static_cast<size_t>(row * stride + x);
                            if (extras[static_cast<size_t>(x)] != 0)
                                expected[at] = PixelBlocks::BlendOne(beneath[at], colour, extras[static_cast<size_t>(x)]);
                        }
                    if (rows == 1)
                        coverage.BlendOver(blended.data(), colour);
                    else
                        coverage.BlendOverRows(blended.data(), stride, rows, colour);
                    differing += Differing(blended, expected);
                    changed += Differing(blended, beneath);
                }
                coverage.Clear();
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(changed, kRounds);
    };
    {
        SCOPED_TRACE("this processor's blocks");
        check();
    }
    SCOPED_TRACE("one at a time");
    const WidePixelBlocks::NarrowBlocksOnly narrowOnly;
    check();
}

}  // namespace cantelo
