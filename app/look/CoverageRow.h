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

    void Set(int x, std::uint16_t extra) {
        extras[static_cast<size_t>(x)] = extra;
        if (x < lo) lo = x;
        if (x >= hi) hi = x + 1;
    }
    void SetRun(int x, int width, std::uint16_t extra);
    bool Empty() const { return hi <= lo; }

    // Blends the colour (premultiplied ARGB) over the covered pixels of a row of the
    // target; the coverage stays for the next row. Blocks reach at most to the row's end:
    // pixels they hold that the shape does not cover are written back unchanged.
    void BlendOver(std::uint32_t* row, std::uint32_t colour) const;
    // Back to none covered.
    void Clear();

private:
    std::vector<std::uint16_t> extras;
    int width = 0;
    int lo = 0, hi = 0;
};

}  // namespace cantelo
