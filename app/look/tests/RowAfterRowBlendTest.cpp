#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "app/look/RowAfterRowBlend.h"
#include "app/look/WidePixelBlocks.h"

namespace cantelo {

namespace {

using namespace juce;

// Rows of a target and of a layer made to repeat from row to row in stretches (bands
// beneath, full-height lines over them), to break off at random columns and to come back
// after a row or two of something else, as a layer of lines and curves over lanes does.
// Each layer row is one of a few patterns: the layer's kept row (passed as that row itself,
// not cleared, or copied into the row's own pixels), others that share most of its
// chunks, or nothing; now and then with a pixel changed.
struct Rows {
    int width = 0;
    int height = 0;
    int stride = 4;
    std::vector<uint8> target;
    std::vector<uint32> layer;
    std::vector<uint32> keptRow;
    std::vector<bool> usesKeptRow;
};

uint32 RandomPremultiplied(std::mt19937& random) {
    const auto alpha = static_cast<uint32>(random() % 256);
    if (alpha == 0) return 0;
    const auto part = [&] { return static_cast<uint32>(random() % (alpha + 1)); };
    return (alpha << 24) | (part() << 16) | (part() << 8) | part();
}

// Stretches of pixels, some wholly transparent, the rest held here and there.
std::vector<uint32> RandomPattern(std::mt19937& random, int width) {
    std::vector<uint32> row(static_cast<size_t>(width), 0u);
    for (int x = 0; x < width; x += 8) {
        if (random() % 3 == 0) continue;
        for (int k = x; k < std::min(width, x + 8); ++k)
            row[static_cast<size_t>(k)] = random() % 2 == 0 ? RandomPremultiplied(random) : 0u;
    }
    return row;
}

Rows MakeRows(std::mt19937& random, int width, int height, int stride) {
    Rows rows;
    rows.width = width;
    rows.height = height;
    rows.stride = stride;
    rows.target.resize(static_cast<size_t>(width * height * stride));
    rows.layer.resize(static_cast<size_t>(width * height));
    rows.keptRow = RandomPattern(random, width);
    std::vector<std::vector<uint32>> patterns{rows.keptRow, rows.keptRow, rows.keptRow,
                                              std::vector<uint32>(static_cast<size_t>(width), 0u)};
    for (int p = 1; p <= 2; ++p) {
        const auto other = RandomPattern(random, width);
        for (int x = 0; x < width; x += 16)
            if (random() % 3 == 0)
                std::copy(other.begin() + x, other.begin() + std::min(width, x + 16), patterns[p].begin() + x);
    }
    rows.usesKeptRow.resize(static_cast<size_t>(height));
    size_t pattern = 0;
    for (int y = 0; y < height; ++y) {
        uint8* out = rows.target.data() + static_cast<size_t>(y * width * stride);
        uint32* in = rows.layer.data() + static_cast<size_t>(y * width);
        if (random() % 2 == 0) pattern = random() % patterns.size();
        rows.usesKeptRow[static_cast<size_t>(y)] = pattern == 0 && random() % 2 == 0;
        std::copy(patterns[pattern].begin(), patterns[pattern].end(), in);
        if (random() % 4 == 0) in[random() % static_cast<uint32>(width)] = RandomPremultiplied(random);
        // Beneath: mostly the row above again, sometimes with a byte changed, now and then
        // all new.
        const bool fresh = y == 0 || random() % 10 == 0;
        for (int x = 0; x < width * stride; ++x)
            out[x] = fresh ? static_cast<uint8>(random()) : out[x - width * stride];
        if (random() % 3 == 0) out[random() % static_cast<uint32>(width * stride)] ^= 1u;
    }
    return rows;
}

// Each pixel blended on its own, as JUCE blends a layer's image over a rectangle.
template <class TargetPixel>
void BlendStraight(Rows& rows, uint32 firstAlpha) {
    const uint32 runAlpha = RowAfterRowBlend::RunAlpha(firstAlpha);
    for (int y = 0; y < rows.height; ++y)
        for (int x = 0; x < rows.width; ++x) {
            const uint32 source = rows.usesKeptRow[static_cast<size_t>(y)]
                                      ? rows.keptRow[static_cast<size_t>(x)]
                                      : rows.layer[static_cast<size_t>(y * rows.width + x)];
            auto* out = reinterpret_cast<TargetPixel*>(rows.target.data() +
                                                       static_cast<size_t>((y * rows.width + x) * rows.stride));
            out->blend(*reinterpret_cast<const PixelARGB*>(&source), x == 0 ? firstAlpha : runAlpha);
            if (!rows.usesKeptRow[static_cast<size_t>(y)]) rows.layer[static_cast<size_t>(y * rows.width + x)] = 0;
        }
}

template <class TargetPixel>
void BlendRowAfterRow(Rows& rows, uint32 firstAlpha, RowAfterRowBlend& blend) {
    blend.Start(rows.width, rows.stride, firstAlpha);
    for (int y = 0; y < rows.height; ++y) {
        uint8* out = rows.target.data() + static_cast<size_t>(y * rows.width * rows.stride);
        const bool kept = rows.usesKeptRow[static_cast<size_t>(y)];
        uint32* in = kept ? rows.keptRow.data() : rows.layer.data() + static_cast<size_t>(y * rows.width);
        const uint8* ahead = y + 2 < rows.height ? out + 2 * rows.width * rows.stride : nullptr;
        blend.Blend<TargetPixel>(out, ahead, in, !kept);
    }
}

}  // namespace

// Over random rows that repeat in stretches, both target formats, widths that end within
// a chunk and on one, alphas from low to nearly opaque, the blend row after row gives each
// pixel's own blend to the last bit, and leaves the layer's own rows wholly transparent
// (the kept row untouched): eight pixels at a time where the processor has the wide
// vectors, and with the narrow blocks forced. One blender serves every case, as a layer's
// does frame after frame.
TEST(RowAfterRowBlend, GivesEachPixelsOwnBlendAndClearsTheLayer) {
    struct Case {
        const char* what;
        bool argb;
        int width;
        int height;
        uint32 firstAlpha;
    };
    const Case cases[] = {
        {"ARGB, width within a chunk", true, 150, 90, 129}, {"ARGB, width of whole chunks", true, 128, 70, 129},
        {"ARGB, narrower than a chunk", true, 7, 40, 200},  {"RGB, width within a chunk", false, 150, 90, 129},
        {"RGB, width of whole chunks", false, 192, 60, 60}, {"ARGB, low alpha, wide", true, 700, 50, 20},
        {"ARGB, nearly opaque", true, 256, 40, 240},
    };
    for (const bool narrowOnly : {false, true}) {
        std::optional<WidePixelBlocks::NarrowBlocksOnly> narrow;
        if (narrowOnly) narrow.emplace();
        std::mt19937 random(98);
        RowAfterRowBlend blend;
        for (const Case& c : cases)
            for (int round = 0; round < 20; ++round) {
                SCOPED_TRACE(testing::Message() << c.what << ", round " << round
                                                << (narrowOnly ? ", narrow blocks" : ", wide blocks if any"));
                const int stride = c.argb ? 4 : 3;
                Rows straight = MakeRows(random, c.width, c.height, stride);
                Rows ours = straight;
                if (c.argb) {
                    BlendStraight<PixelARGB>(straight, c.firstAlpha);
                    BlendRowAfterRow<PixelARGB>(ours, c.firstAlpha, blend);
                } else {
                    BlendStraight<PixelRGB>(straight, c.firstAlpha);
                    BlendRowAfterRow<PixelRGB>(ours, c.firstAlpha, blend);
                }
                size_t differingBytes = 0, firstDifference = ours.target.size();
                for (size_t i = 0; i < ours.target.size(); ++i)
                    if (ours.target[i] != straight.target[i]) {
                        firstDifference = std::min(firstDifference, i);
                        ++differingBytes;
                    }
                EXPECT_EQ(differingBytes, 0u) << "first different byte " << firstDifference;
                EXPECT_EQ(ours.layer, straight.layer);
                EXPECT_EQ(ours.keptRow, straight.keptRow);
            }
    }
}

// Runs of rows given one shared layer row that is empty in some chunks and held in others,
// between rows of their own, over targets that go back and forth between two patterns:
// an empty chunk leaves the target as it was, whatever was beneath the rows above, and
// every pixel is its own blend; wide and narrow.
TEST(RowAfterRowBlend, AnEmptyChunkOfASharedRowLeavesTheTargetAsItWas) {
    constexpr int kWidth = 256, kHeight = 120;
    constexpr uint32 kFirstAlpha = 129;
    for (const bool narrowOnly : {false, true}) {
        SCOPED_TRACE(narrowOnly ? "narrow blocks" : "wide blocks if any");
        std::optional<WidePixelBlocks::NarrowBlocksOnly> narrow;
        if (narrowOnly) narrow.emplace();
        std::mt19937 random(9819);
        std::vector<uint32> shared = RandomPattern(random, kWidth);
        std::fill(shared.begin(), shared.begin() + 64, 0u);
        std::fill(shared.begin() + 128, shared.begin() + 192, 0u);
        const std::vector<uint32> own = RandomPattern(random, kWidth);
        std::vector<uint8> patterns[2];
        for (auto& pattern : patterns) {
            pattern.resize(kWidth * 4);
            for (auto& byte : pattern) byte = static_cast<uint8>(random());
        }
        Rows straight;
        straight.width = kWidth;
        straight.height = kHeight;
        straight.keptRow = shared;
        for (int y = 0; y < kHeight; ++y) {
            const auto& pattern = patterns[random() % 2];
            straight.target.insert(straight.target.end(), pattern.begin(), pattern.end());
            const bool sharedRow = random() % 4 != 0;
            straight.usesKeptRow.push_back(sharedRow);
            straight.layer.insert(straight.layer.end(), own.begin(), own.end());
        }
        Rows ours = straight;
        BlendStraight<PixelARGB>(straight, kFirstAlpha);
        RowAfterRowBlend blend;
        BlendRowAfterRow<PixelARGB>(ours, kFirstAlpha, blend);
        size_t differingBytes = 0;
        for (size_t b = 0; b < ours.target.size(); ++b) differingBytes += ours.target[b] != straight.target[b];
        EXPECT_EQ(differingBytes, 0u);
        EXPECT_EQ(ours.layer, straight.layer);
    }
}

// Rows of their own, each the row above moved sideways (a line slanting down the layer),
// over a target the same in every row: no chunk holds the layer pixels of the chunk above,
// so none may take its blend, though what lies beneath is the same; every pixel is its own
// blend, wide and narrow, at each move and width.
TEST(RowAfterRowBlend, ARowMovedSidewaysFromTheOneAboveTakesNoBlendOfIt) {
    struct Case {
        const char* what;
        int move;  // pixels, per row
    };
    const Case cases[] = {{"a pixel left", -1},        {"a pixel right", 1},       {"three pixels left", -3},
                          {"three pixels right", 3},    {"eight pixels left", -8},  {"eight pixels right", 8},
                          {"a chunk left", -64},        {"a chunk right", 64}};
    constexpr int kHeight = 24;
    constexpr uint32 kFirstAlpha = 129;
    for (const bool narrowOnly : {false, true}) {
        std::optional<WidePixelBlocks::NarrowBlocksOnly> narrow;
        if (narrowOnly) narrow.emplace();
        std::mt19937 random(4711);
        RowAfterRowBlend blend;
        for (const Case& c : cases)
            for (const int width : {256, 300}) {
                SCOPED_TRACE(testing::Message() << c.what << ", width " << width
                                                << (narrowOnly ? ", narrow blocks" : ", wide blocks if any"));
                std::vector<uint32> pattern(static_cast<size_t>(width));
                for (auto& pixel : pattern) pixel = RandomPremultiplied(random) | 0x01000000u;
                std::vector<uint8> beneath(static_cast<size_t>(width * 4));
                for (auto& byte : beneath) byte = static_cast<uint8>(random());
                Rows straight;
                straight.width = width;
                straight.height = kHeight;
                for (int y = 0; y < kHeight; ++y) {
                    straight.target.insert(straight.target.end(), beneath.begin(), beneath.end());
                    straight.usesKeptRow.push_back(false);
                    for (int x = 0; x < width; ++x)
                        straight.layer.push_back(pattern[static_cast<size_t>(((x - y * c.move) % width + width) % width)]);
                }
                Rows ours = straight;
                BlendStraight<PixelARGB>(straight, kFirstAlpha);
                BlendRowAfterRow<PixelARGB>(ours, kFirstAlpha, blend);
                size_t differingBytes = 0;
                for (size_t b = 0; b < ours.target.size(); ++b) differingBytes += ours.target[b] != straight.target[b];
                EXPECT_EQ(differingBytes, 0u);
                EXPECT_EQ(ours.layer, straight.layer);
            }
    }
}

}  // namespace cantelo
