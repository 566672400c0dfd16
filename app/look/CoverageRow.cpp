#include "app/look/CoverageRow.h"

#include <algorithm>

#include "app/look/PixelBlocks.h"
#include "app/look/WidePixelBlocks.h"

namespace cantelo {

void CoverageRow::Reset(int rowWidth) {
    rowWidth = std::max(0, rowWidth);
    if (rowWidth != width) {
        width = rowWidth;
        extras.assign(static_cast<size_t>(width), 0);
        lo = width;
        hi = 0;
        return;
    }
    Clear();
}

void CoverageRow::SetRun(int x, int count, std::uint16_t extra) {
    if (count <= 0) return;
    std::fill_n(extras.begin() + x, count, extra);
    lo = std::min(lo, x);
    hi = std::max(hi, x + count);
}

void CoverageRow::BlendOver(std::uint32_t* row, std::uint32_t colour) const {
    if (Empty()) return;
    int start = lo, count = hi - lo;
    if (WidePixelBlocks::WideBlocksAvailable()) {
        // Whole blocks over the covered span, moved left where they would pass the row's end.
        constexpr int kBlock = WidePixelBlocks::kPixels;
        const int blocks = std::min((count + kBlock - 1) / kBlock, width / kBlock);
        start = std::min(start, width - blocks * kBlock);
        const int done = WidePixelBlocks::BlendColourByCoverage(row + start, extras.data() + start, blocks * kBlock,
                                                                colour);
        start += done;
        count = hi - start;
    }
    const std::uint16_t* extra = extras.data() + start;
    for (int i = 0; i < count; ++i)
        if (extra[i] != 0) row[start + i] = PixelBlocks::BlendOne(row[start + i], colour, extra[i]);
}

void CoverageRow::Clear() {
    if (!Empty()) std::fill(extras.begin() + lo, extras.begin() + hi, std::uint16_t{0});
    lo = width;
    hi = 0;
}

}  // namespace cantelo
