#pragma once

#include <cstdint>
#include <vector>

namespace cantelo {

// One row's coverage of a shape: an extra alpha for each pixel (1 to 256, 0 where the
// shape does not reach), gathered as a renderer's filler hands out pixels and runs, then
// blended under one colour all at once, eight pixels at a time where the processor can.
// Each pixel comes out as PixelARGB::blend(colour, extra) makes it.
class CoverageRow {
public:
    static constexpr std::uint16_t kWhole = 256;  // the blend without an extra alpha

    // Ready for rows of `width` pixels, none covered (the buffer is kept from one use to the
    // next).
    void Reset(int width);

    // Pixels are best set from left to right, as a line of an edge table hands them out.
    void Set(int x, std::uint16_t extra) {
        extras[static_cast<size_t>(x)] = extra;
        Cover(x, x + 1);
    }
    void SetRun(int x, int width, std::uint16_t extra);
    bool Empty() const { return spans.empty(); }

    // Blends the colour (premultiplied ARGB) over the covered pixels of a row of the
    // target; the coverage stays for the next row. Blocks run from a span's start to at most
    // the row's end: pixels they hold that the shape does not cover are written back unchanged.
    void BlendOver(std::uint32_t* row, std::uint32_t colour) const { BlendOverRows(row, 0, 1, colour); }
    // The same over `rows` rows from the first, `stride` pixels apart.
    void BlendOverRows(std::uint32_t* firstRow, int stride, int rows, std::uint32_t colour) const;
    // Back to none covered.
    void Clear();

private:
    // The covered pixels lie in spans, in order, kept further apart than a block is wide so
    // that no block of one reaches the next; pixels between them are not looked at.
    static constexpr int kApart = 16;
    struct Span {
        int from, to;
    };
    void Cover(int from, int to) {
        if (!spans.empty() && from <= spans.back().to + kApart) {
            Span& last = spans.back();
            if (from < last.from) {
                CoverOutOfOrder(from, to);
                return;
            }
            if (to > last.to) last.to = to;
            return;
        }
        spans.push_back({from, to});
    }
    void CoverOutOfOrder(int from, int to);

    std::vector<std::uint16_t> extras;
    std::vector<Span> spans;
    int width = 0;
    bool wide = false;
};

}  // namespace cantelo
