#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "app/look/DeferredRepeatedRow.h"
#include "app/look/RepeatedRowBlend.h"

namespace cantelo {

namespace {

// A premultiplied pixel: a colour at an alpha, or nothing.
juce::uint32 RandomLayerPixel(std::mt19937& random) {
    if (random() % 3 != 0) return 0;
    const juce::uint32 alpha = random() % 256;
    juce::PixelARGB pixel(static_cast<juce::uint8>(alpha), static_cast<juce::uint8>(random() % (alpha + 1)),
                          static_cast<juce::uint8>(random() % (alpha + 1)), static_cast<juce::uint8>(random() % (alpha + 1)));
    return pixel.getNativeARGB();
}

// The row blended over a target row pixel by pixel, as JUCE blends a layer.
template <class TargetPixel>
void BlendPixelByPixel(std::vector<TargetPixel>& out, const std::vector<juce::uint32>& row, int begin, int end,
                       juce::uint32 firstAlpha) {
    for (int x = begin; x < end; ++x) {
        if (row[static_cast<size_t>(x)] == 0) continue;
        const auto& over = *reinterpret_cast<const juce::PixelARGB*>(&row[static_cast<size_t>(x)]);
        out[static_cast<size_t>(x)].blend(over, x == 0 ? firstAlpha : (255u * firstAlpha) >> 8);
    }
}

template <class TargetPixel>
TargetPixel TargetPixelOf(juce::uint32 argb) {
    TargetPixel pixel;
    pixel.set(juce::PixelARGB(static_cast<juce::uint8>(argb >> 24 | 0x80), static_cast<juce::uint8>(argb >> 16),
                              static_cast<juce::uint8>(argb >> 8), static_cast<juce::uint8>(argb)));
    return pixel;
}

template <class TargetPixel>
bool SamePixels(const std::vector<TargetPixel>& a, const std::vector<TargetPixel>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TargetPixel)) == 0;
}

// Rows of a target made of a few distinct rows, some repeated in runs (bands), some
// differing in a few pixels from the row before; the row blended over each, whole or
// over block-aligned parts, gives what blending each pixel gives.
template <class TargetPixel>
void CheckRowsBlendAsPixelByPixel(int width, int seed) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::vector<juce::uint32> row(static_cast<size_t>(width));
    for (auto& pixel : row) pixel = RandomLayerPixel(random);
    // Runs that reach the row's ends and run long.
    for (int x = width / 3; x < width / 2; ++x) row[static_cast<size_t>(x)] = 0x80402010u;
    const juce::uint32 firstAlpha = 129;
    RepeatedRowBlend<TargetPixel> blend;
    blend.Prepare(row.data(), width, firstAlpha);
    std::vector<TargetPixel> band(static_cast<size_t>(width));
    for (int line = 0; line < 60; ++line) {
        SCOPED_TRACE(line);
        // A new band now and then; a pixel changed here and there.
        if (line % 7 == 0)
            for (auto& pixel : band) pixel = TargetPixelOf<TargetPixel>(static_cast<juce::uint32>(random()));
        std::vector<TargetPixel> beneath = band;
        if (line % 5 == 3) beneath[random() % static_cast<size_t>(width)] = TargetPixelOf<TargetPixel>(0x12345678u);
        // Parts of rows start and end on whole blocks, or at the row's ends.
        constexpr int kBlock = RepeatedRowBlend<TargetPixel>::kBlock;
        const int wholeEnd = width - width % kBlock;
        const int begin = line % 4 == 1 ? std::min(wholeEnd, kBlock * static_cast<int>(random() % 8)) : 0;
        const int end = line % 4 == 2 ? std::max(begin, wholeEnd - kBlock * static_cast<int>(random() % 8)) : width;
        std::vector<TargetPixel> ours = beneath, expected = beneath;
        blend.Blend(reinterpret_cast<juce::uint8*>(ours.data()), begin, end);
        BlendPixelByPixel(expected, row, begin, end, firstAlpha);
        EXPECT_TRUE(SamePixels(ours, expected)) << "columns " << begin << " to " << end;
    }
}

}  // namespace

TEST(RepeatedRowBlend, RowsBlendedOverBandsAndChangedRowsGiveEachPixelsOwnBlend) {
    for (const int width : {3, 5, 16, 17, 64, 203, 640}) {
        SCOPED_TRACE(width);
        for (int seed = 1; seed <= 3; ++seed) {
            CheckRowsBlendAsPixelByPixel<juce::PixelARGB>(width, seed);
            CheckRowsBlendAsPixelByPixel<juce::PixelRGB>(width, seed);
        }
    }
}

// Runs of written blocks come out left to right, merged across the words that name them,
// and cut to the columns asked for.
TEST(DeferredRepeatedRow, WrittenRunsAreTheSetBlocksMergedAndCutToTheColumnsAsked) {
    constexpr int kWidth = DeferredRepeatedRow::kBlockWidth;
    struct Case {
        const char* what;
        std::vector<std::uint64_t> words;
        int first, end;
        std::vector<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {"nothing written", {0, 0, 0}, 0, 3 * 64 * kWidth, {}},
        {"one block", {1u << 3, 0, 0}, 0, 3 * 64 * kWidth, {{3 * kWidth, 4 * kWidth}}},
        {"two runs in a word", {0b1110011u, 0, 0}, 0, 3 * 64 * kWidth, {{0, 2 * kWidth}, {4 * kWidth, 7 * kWidth}}},
        {"a run ending near a word's end", {std::uint64_t{7} << 58, 0, 0}, 0, 3 * 64 * kWidth,
         {{58 * kWidth, 61 * kWidth}}},
        {"a run across a word's end", {std::uint64_t{3} << 62, 1, 0}, 0, 3 * 64 * kWidth, {{62 * kWidth, 65 * kWidth}}},
        {"a run through a whole word", {std::uint64_t{1} << 63, ~std::uint64_t{0}, 1}, 0, 3 * 64 * kWidth,
         {{63 * kWidth, 129 * kWidth}}},
        {"the last block of the last word", {0, 0, std::uint64_t{1} << 63}, 0, 3 * 64 * kWidth,
         {{191 * kWidth, 192 * kWidth}}},
        {"cut to the columns asked", {0b111u, 0, std::uint64_t{1} << 63}, kWidth + 5, 150 * kWidth,
         {{kWidth + 5, 3 * kWidth}}},
        {"the image narrower than its blocks", {0, 0, ~std::uint64_t{0}}, 0, 130 * kWidth + 7,
         {{128 * kWidth, 130 * kWidth + 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeferredRepeatedRow deferral;
        deferral.wordsPerRow = 3;
        // The case's row between two rows of every block.
        deferral.blocksWritten.assign(3, ~std::uint64_t{0});
        deferral.blocksWritten.insert(deferral.blocksWritten.end(), c.words.begin(), c.words.end());
        deferral.blocksWritten.insert(deferral.blocksWritten.end(), 3, ~std::uint64_t{0});
        std::vector<std::pair<int, int>> runs;
        deferral.ForEachWrittenRun(1, c.first, c.end, [&](int begin, int end) { runs.emplace_back(begin, end); });
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(deferral.Writes(1), c.words != std::vector<std::uint64_t>(3, 0));
        EXPECT_FALSE(deferral.WritesEveryBlock(1));
        EXPECT_TRUE(deferral.WritesEveryBlock(0));
    }
}

}  // namespace cantelo
