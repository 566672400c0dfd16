#include "app/look/CoverageRow.h"

#include <algorithm>

#include "app/look/PixelBlocks.h"
#include "app/look/WidePixelBlocks.h"

namespace cantelo {

namespace {

constexpr int kFewPixels = 2;

}  // namespace

void CoverageRow::Reset(int rowWidth) {
    rowWidth = std::max(0, rowWidth);
    wide = WidePixelBlocks::WideBlocksAvailable();
    if (rowWidth != width) {
        width = rowWidth;
        extras.assign(static_cast<size_t>(width), 0);
        spans.clear();
        return;
    }
    Clear();
}

void CoverageRow::SetRun(int x, int count, std::uint16_t extra) {
    if (count <= 0) return;
    std::fill_n(extras.begin() + x, count, extra);
    Cover(x, x + count);
}

void CoverageRow::CoverOutOfOrder(int from, int to) {
    // Pixels left of the last span: all spans become one, which holds them all.
    const Span all{std::min(from, spans.front().from), std::max(to, spans.back().to)};
    spans.assign(1, all);
}

void CoverageRow::BlendOverRows(std::uint32_t* firstRow, int stride, int rows, std::uint32_t colour) const {
    for (const Span& span : spans) {
        int x = span.from;
        // A span of a pixel or two (an edge's partial pixels, far from the next) costs less
        // a pixel at a time than as a block.
        if (wide && span.to - x > kFewPixels) {
            constexpr int kBlock = WidePixelBlocks::kPixels;
            const int blocks = std::min((span.to - x + kBlock - 1) / kBlock, (width - x) / kBlock);
            x += rows == 1 ? WidePixelBlocks::BlendColourByCoverage(firstRow + x, extras.data() + x, blocks * kBlock,
                                                                    colour)
                           : WidePixelBlocks::BlendColourByCoverageDown(firstRow + x, stride, rows, extras.data() + x,
                                                                        blocks * kBlock, colour);
        }
        for (; x < span.to; ++x) {
            const std::uint16_t extra = extras[static_cast<size_t>(x)];
            if (extra == 0) continue;
            std::uint32_t* pixel = firstRow + x;
            for (int r = 0; r < rows; ++r, pixel += stride) *pixel = PixelBlocks::BlendOne(*pixel, colour, extra);
        }
    }
}

void CoverageRow::Clear() {
    for (const Span& span : spans) std::fill(extras.begin() + span.from, extras.begin() + span.to, std::uint16_t{0});
    spans.clear();
}

}  // namespace cantelo
