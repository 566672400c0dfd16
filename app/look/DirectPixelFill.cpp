#include "app/look/DirectPixelFill.h"

#include "app/look/CoverageRow.h"
#include "app/look/SoftwareRendererState.h"
#include "app/look/WidePixelBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantelo {

namespace {

using RendererState = RendererSavedState;
using ListRegion = juce::RenderingHelpers::ClipRegions<RendererState>::RectangleListRegion;

// The renderer's fixed point: 256 steps to a pixel, full coverage at 255.
constexpr int kStepsPerPixel = 256;
constexpr int kStepMask = kStepsPerPixel - 1;
constexpr int kStepShift = 8;
static_assert(1 << kStepShift == kStepsPerPixel);
constexpr int kFullLevel = 255;

// A column on the target: x in whole pixels, y in the renderer's steps.
struct TargetColumn {
    int left;
    int right;
    int top;
    int bottom;

    // The row holding a position in steps, above the target's top too.
    static int RowOf(int steps) { return steps >> kStepShift; }
    // The coverage the edge table gives the column's pixels in a row.
    int LevelAt(int row) const {
        const int first = RowOf(top), last = RowOf(bottom);
        if (row < first || row > last) return 0;
        if (first == last) return bottom - top;
        if (row == first) return kFullLevel - (top & kStepMask);
        return row < last ? kFullLevel : bottom & kStepMask;
    }
};

struct LevelRun {
    int left;
    int right;
    int level;
};

// A run of one level along a row, filled as the edge table's filler fills it: its first
// pixel blended at the level, the others with the level multiplied into the colour.
template <typename Pixel>
void FillRun(const juce::Image::BitmapData& pixels, int row, const LevelRun& run, juce::PixelARGB colour) {
    auto* first = reinterpret_cast<Pixel*>(pixels.getPixelPointer(run.left, row));
    if (run.level >= kFullLevel)
        first->blend(colour);
    else
        first->blend(colour, static_cast<juce::uint32>(run.level));
    juce::PixelARGB multiplied = colour;
    multiplied.multiplyAlpha(run.level);
    const bool replace = multiplied.getAlpha() >= 0xff;
    auto* pixel = first;
    for (int x = run.left + 1; x < run.right; ++x) {
        pixel = juce::addBytesToPointer(pixel, pixels.pixelStride);
        if (replace)
            pixel->set(multiplied);
        else
            pixel->blend(multiplied);
    }
}

// Rows of full coverage: what FillRun gives at level 255, which leaves the colour as it
// is. An opaque colour blended over a pixel, RGB or ARGB, gives the colour whatever the
// pixel held, so there every pixel is set without being read (one or two pixels wide, as
// columns are at 1x and 2x, in stores of fixed size).
template <typename Pixel>
void FillFullRows(const juce::Image::BitmapData& pixels, int firstRow, int lastRow, int left, int right,
                  juce::PixelARGB colour, const Pixel& solid) {
    const int width = right - left;
    if (colour.getAlpha() >= 0xff && width <= 2 && pixels.pixelStride == static_cast<int>(sizeof(Pixel))) {
        juce::uint8 pattern[2 * sizeof(Pixel)];
        std::memcpy(pattern, &solid, sizeof(Pixel));
        std::memcpy(pattern + sizeof(Pixel), &solid, sizeof(Pixel));
        juce::uint8* at = pixels.getPixelPointer(left, firstRow);
        for (int row = firstRow; row <= lastRow; ++row, at += pixels.lineStride) {
            if (width == 2)
                std::memcpy(at, pattern, 2 * sizeof(Pixel));
            else
                std::memcpy(at, pattern, sizeof(Pixel));
        }
        return;
    }
    const bool opaque = colour.getAlpha() >= 0xff;
    for (int row = firstRow; row <= lastRow; ++row) {
        auto* pixel = reinterpret_cast<Pixel*>(pixels.getPixelPointer(left, row));
        if (opaque)
            *pixel = solid;
        else
            pixel->blend(colour);
        for (int x = left + 1; x < right; ++x) {
            pixel = juce::addBytesToPointer(pixel, pixels.pixelStride);
            if (opaque)
                *pixel = solid;
            else
                pixel->blend(colour);
        }
    }
}

// The parts of a row the clip shows, merged where they touch.
std::vector<std::pair<int, int>> ClipSpans(const juce::RectangleList<int>& clip, int row,
                                           const juce::Rectangle<int>& bounds) {
    std::vector<std::pair<int, int>> spans;
    for (const auto& r : clip)
        if (row >= r.getY() && row < r.getBottom()) {
            const int left = std::max(r.getX(), bounds.getX()), right = std::min(r.getRight(), bounds.getRight());
            if (left < right) spans.emplace_back(left, right);
        }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

// The columns are filled one after another, each down its own rows. In a row the clip
// cuts, the edge table keeps only the runs inside the clip and joins neighbouring runs
// of one level into one: such a row's run is held back until the next column shows
// whether it goes on. Joined or not, runs of full coverage give every pixel the same
// blend of the colour, so those are written at once there too, down all the rows the
// clip cuts alike (a column just left of the clip, as a view moved by a fraction of a
// column leaves, makes the clip cut every row).
template <typename Pixel>
void FillColumns(const juce::Image::BitmapData& pixels, const std::vector<TargetColumn>& columns,
                 const juce::Rectangle<int>& bounds, const std::vector<bool>& clippedRows,
                 const juce::RectangleList<int>& clip, juce::PixelARGB colour) {
    const auto rows = static_cast<size_t>(bounds.getHeight());
    std::vector<std::vector<std::pair<int, int>>> spans(rows);
    std::vector<LevelRun> heldRuns(rows, LevelRun{0, 0, 0});
    for (size_t i = 0; i < rows; ++i)
        if (clippedRows[i]) spans[i] = ClipSpans(clip, bounds.getY() + static_cast<int>(i), bounds);
    const auto addClipped = [&](int row, const LevelRun& run) {
        LevelRun& held = heldRuns[static_cast<size_t>(row - bounds.getY())];
        if (held.level != 0 && held.right == run.left && held.level == run.level) {
            held.right = run.right;
            return;
        }
        if (held.level != 0) FillRun<Pixel>(pixels, row, held, colour);
        held = run;
    };
    // For each row, the first row after it that the clip cuts otherwise (or the end).
    std::vector<int> nextOtherRow(rows + 1, static_cast<int>(rows));
    for (size_t i = rows; i-- > 0;) {
        const bool sameAsNext = i + 1 < rows && clippedRows[i] == clippedRows[i + 1] && spans[i] == spans[i + 1];
        nextOtherRow[i] = sameAsNext ? nextOtherRow[i + 1] : static_cast<int>(i + 1);
    }
    Pixel solid;
    solid.set(colour);
    for (const TargetColumn& column : columns) {
        const int first = std::max(TargetColumn::RowOf(column.top), bounds.getY());
        const int last = std::min(TargetColumn::RowOf(column.bottom), bounds.getBottom() - 1);
        // Between its first and last rows a column covers its pixels whole.
        const int fullFirst = TargetColumn::RowOf(column.top) + 1, fullLast = TargetColumn::RowOf(column.bottom) - 1;
        for (int row = first; row <= last; ++row) {
            const auto index = static_cast<size_t>(row - bounds.getY());
            if (row >= fullFirst && row <= fullLast) {
                // The rows up to the next the clip cuts otherwise, or the last full one.
                const int stop = std::min({fullLast, last, bounds.getY() + nextOtherRow[index] - 1});
                if (!clippedRows[index]) {
                    FillFullRows<Pixel>(pixels, row, stop, column.left, column.right, colour, solid);
                } else {
                    for (const auto& [spanLeft, spanRight] : spans[index]) {
                        const int left = std::max(column.left, spanLeft), right = std::min(column.right, spanRight);
                        if (left < right) FillFullRows<Pixel>(pixels, row, stop, left, right, colour, solid);
                    }
                }
                row = stop;
                continue;
            }
            const int level = column.LevelAt(row);
            if (level == 0) continue;
            if (!clippedRows[index]) {
                FillRun<Pixel>(pixels, row, {column.left, column.right, level}, colour);
                continue;
            }
            for (const auto& [spanLeft, spanRight] : spans[index]) {
                const int left = std::max(column.left, spanLeft), right = std::min(column.right, spanRight);
                if (left < right) addClipped(row, {left, right, level});
            }
        }
    }
    for (size_t i = 0; i < rows; ++i)
        if (heldRuns[i].level != 0) FillRun<Pixel>(pixels, bounds.getY() + static_cast<int>(i), heldRuns[i], colour);
}

// What blending one colour over a pixel does to each of its bytes, alpha included where
// the pixel has one: the colour's byte plus the pixel's byte scaled by what the colour
// lets through, at most 255.
inline juce::uint8 BlendedByte(juce::uint8 colour, juce::uint8 pixel, juce::uint32 through) {
    return static_cast<juce::uint8>(std::min<juce::uint32>(255, colour + ((pixel * through) >> 8)));
}

// Blends a row of pixels bytewise, sixteen bytes at a time where the processor can; the
// colour's bytes lie repeated along the pattern as they lie along the row. In sixteen
// bits the products fit (255 x 256) and the sums saturate to 255 as they pack back.
void BlendRowBytes(juce::uint8* row, const juce::uint8* pattern, int bytes, juce::uint32 through) {
    int i = 0;
#if defined(__SSE2__)
    constexpr int kVector = 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(static_cast<short>(through));
    for (; i + kVector <= bytes; i += kVector) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i colours = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + i));
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(colours, zero),
                                          _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), scale), 8));
        const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(colours, zero),
                                           _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), scale), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < bytes; ++i) row[i] = BlendedByte(pattern[i], row[i], through);
}

// Rows at least this long, of targets at least this large, are written past the caches
// when a fill asks for it: a frame at 2x on a large screen is many times what the caches
// keep of it from one pass to the next, a frame at 1x is not.
constexpr int kStreamedRowBytes = 256;
constexpr std::int64_t kStreamedTargetBytes = 8 << 20;

// Copies the pattern over a row; streamed, past the processor's caches: nothing of the
// row is read first, and the copy does not push out what the caches hold.
void CopyPatternRow(juce::uint8* row, const juce::uint8* pattern, int bytes, bool streamed) {
#if defined(__SSE2__)
    constexpr int kVector = 16;
    if (streamed && bytes >= kStreamedRowBytes) {
        // Where the processor has 256-bit vectors the row is streamed in those, from the
        // first byte on a multiple of their size.
        const bool wide = WidePixelBlocks::WideBlocksAvailable();
        const int alignment = wide ? WidePixelBlocks::kBytes : kVector;
        const auto misaligned = static_cast<int>(reinterpret_cast<std::uintptr_t>(row) & (alignment - 1));
        const int head = misaligned == 0 ? 0 : alignment - misaligned;
        std::memcpy(row, pattern, static_cast<size_t>(head));
        int i = head;
        if (wide) i += WidePixelBlocks::StreamCopy(row + i, pattern + i, bytes - i);
        for (; i + kVector <= bytes; i += kVector)
            _mm_stream_si128(reinterpret_cast<__m128i*>(row + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + i)));
        std::memcpy(row + i, pattern + i, static_cast<size_t>(bytes - i));
        return;
    }
#else
    juce::ignoreUnused(streamed);
#endif
    std::memcpy(row, pattern, static_cast<size_t>(bytes));
}

template <typename Pixel>
void FillRectangleRows(const juce::Image::BitmapData& pixels, const juce::Rectangle<int>& area, juce::PixelARGB colour,
                       std::vector<juce::uint8>& pattern, bool streamed) {
    if (pixels.pixelStride != static_cast<int>(sizeof(Pixel))) {
        // Pixels spaced apart: pixel by pixel, as the renderer does.
        const bool replace = colour.getAlpha() >= 0xff;
        for (int y = area.getY(); y < area.getBottom(); ++y) {
            auto* pixel = reinterpret_cast<Pixel*>(pixels.getPixelPointer(area.getX(), y));
            for (int x = 0; x < area.getWidth(); ++x) {
                if (replace)
                    pixel->set(colour);
                else
                    pixel->blend(colour);
                pixel = juce::addBytesToPointer(pixel, pixels.pixelStride);
            }
        }
        return;
    }
    const int bytes = area.getWidth() * pixels.pixelStride;
    if (static_cast<int>(pattern.size()) < bytes) {
        Pixel one;
        one.set(colour);
        const auto* oneBytes = reinterpret_cast<const juce::uint8*>(&one);
        // One pixel, then the pattern doubled until it is as long as the row.
        pattern.resize(static_cast<size_t>(bytes));
        std::memcpy(pattern.data(), oneBytes, static_cast<size_t>(pixels.pixelStride));
        for (int filled = pixels.pixelStride; filled < bytes; filled *= 2)
            std::memcpy(pattern.data() + filled, pattern.data(), static_cast<size_t>(std::min(filled, bytes - filled)));
    }
    if (colour.getAlpha() >= 0xff) {
        // Replaced: every row is the pattern.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            CopyPatternRow(pixels.getPixelPointer(area.getX(), y), pattern.data(), bytes, streamed);
#if defined(__SSE2__)
        // Streamed stores are ordered before whatever reads the image next.
        if (streamed) _mm_sfence();
#endif
        return;
    }
    const juce::uint32 through = 0x100u - colour.getAlpha();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        BlendRowBytes(pixels.getPixelPointer(area.getX(), y), pattern.data(), bytes, through);
}

enum class StraightFill { kRefused, kNothingShown, kWritten };

// Whether a fill of the context's colour can be written straight into its target's
// pixels: a software renderer's state with a clip of rectangles, one colour, no
// rotation, an RGB or ARGB image. Nothing is shown where the clip is empty.
StraightFill StraightFillOf(juce::LowLevelGraphicsContext& context, RendererState*& state, const ListRegion*& region) {
    state = SoftwareRendererStateOf(context);
    if (state == nullptr) return StraightFill::kRefused;
    if (state->clip == nullptr) return StraightFill::kNothingShown;
    region = dynamic_cast<const ListRegion*>(state->clip.get());
    const juce::Image::PixelFormat format = state->image.getFormat();
    if (region == nullptr || !state->fillType.isColour() || state->transform.isRotated ||
        (format != juce::Image::RGB && format != juce::Image::ARGB))
        return StraightFill::kRefused;
    return StraightFill::kWritten;
}

}  // namespace

namespace {

// Fills a rectangle already placed on the target's pixels through the clip, in the
// state's colour.
void FillOnTarget(RendererState& state, const ListRegion& region, const juce::Rectangle<int>& onTarget,
                  bool streamed = false) {
    const juce::Image::PixelFormat format = state.image.getFormat();
    const juce::Image::BitmapData pixels(state.image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB colour = state.fillType.colour.getPixelARGB();
    std::vector<juce::uint8> pattern;
    // A target the caches keep between one pass over it and the next is better written
    // through them.
    streamed = streamed && static_cast<std::int64_t>(pixels.lineStride) * pixels.height >= kStreamedTargetBytes;
    for (const auto& clip : region.clip) {
        const juce::Rectangle<int> part = clip.getIntersection(onTarget);
        if (part.isEmpty()) continue;
        if (format == juce::Image::RGB)
            FillRectangleRows<juce::PixelRGB>(pixels, part, colour, pattern, streamed);
        else
            FillRectangleRows<juce::PixelARGB>(pixels, part, colour, pattern, streamed);
    }
}

bool IsWholePixelValue(float value) {
    return value == std::floor(value);
}

}  // namespace

namespace {

// The renderer's solid colour filler, its blocks of full coverage filled many bytes at a
// time.
template <typename Pixel>
struct BlockFill : juce::RenderingHelpers::EdgeTableFillers::SolidColour<Pixel, false> {
    BlockFill(const juce::Image::BitmapData& target, juce::PixelARGB colour)
        : juce::RenderingHelpers::EdgeTableFillers::SolidColour<Pixel, false>(target, colour),
          target(target),
          colour(colour) {}

    void handleEdgeTableRectangleFull(int x, int y, int width, int height) {
        FillRectangleRows<Pixel>(target, {x, y, width, height}, colour, pattern, false);
    }

    const juce::Image::BitmapData& target;
    const juce::PixelARGB colour;
    std::vector<juce::uint8> pattern;
};

// A rectangle placed anywhere on the target, within each rectangle of the clip as the
// renderer steps through it: rows and columns it covers in part at their own levels
// (corners at the product of both), the rest covered whole.
template <typename Fill>
void FillPartlyCoveredRectangle(Fill& fill, const juce::RectangleList<int>& clip, const juce::Rectangle<float>& area) {
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f(area);
    for (const auto& c : clip) {
        if (f.totalBottom <= c.getY() || f.totalTop >= c.getBottom() || f.totalRight <= c.getX() ||
            f.totalLeft >= c.getRight())
            continue;
        const int firstFull = std::max(c.getY(), f.top), fullRows = std::min(f.bottom, c.getBottom()) - firstFull;
        const bool topRow = f.topAlpha != 0 && f.totalTop >= c.getY();
        const bool bottomRow = f.bottomAlpha != 0 && f.bottom < c.getBottom();
        if (f.isOnePixelWide()) {
            if (topRow) {
                fill.setEdgeTableYPos(f.totalTop);
                fill.handleEdgeTablePixel(f.left, f.topAlpha);
            }
            if (fullRows > 0) fill.handleEdgeTableRectangleFull(f.left, firstFull, 1, fullRows);
            if (bottomRow) {
                fill.setEdgeTableYPos(f.bottom);
                fill.handleEdgeTablePixel(f.left, f.bottomAlpha);
            }
            continue;
        }
        const int left = std::max(f.left, c.getX()), width = std::min(f.right, c.getRight()) - left;
        const bool leftColumn = f.leftAlpha != 0 && f.totalLeft >= c.getX();
        const bool rightColumn = f.rightAlpha != 0 && f.right < c.getRight();
        const auto partRow = [&](int y, int level, int leftCorner, int rightCorner) {
            fill.setEdgeTableYPos(y);
            if (leftColumn) fill.handleEdgeTablePixel(f.totalLeft, leftCorner);
            if (width > 0) fill.handleEdgeTableLine(left, width, level);
            if (rightColumn) fill.handleEdgeTablePixel(f.right, rightCorner);
        };
        if (topRow) partRow(f.totalTop, f.topAlpha, f.getTopLeftCornerAlpha(), f.getTopRightCornerAlpha());
        if (fullRows == 1) {
            fill.setEdgeTableYPos(firstFull);
            if (leftColumn) fill.handleEdgeTablePixel(f.totalLeft, f.leftAlpha);
            if (width > 0) fill.handleEdgeTableLineFull(left, width);
            if (rightColumn) fill.handleEdgeTablePixel(f.right, f.rightAlpha);
        } else if (fullRows > 1) {
            if (leftColumn) fill.handleEdgeTableRectangle(f.totalLeft, firstFull, 1, fullRows, f.leftAlpha);
            if (width > 0) fill.handleEdgeTableRectangleFull(left, firstFull, width, fullRows);
            if (rightColumn) fill.handleEdgeTableRectangle(f.right, firstFull, 1, fullRows, f.rightAlpha);
        }
        if (bottomRow) partRow(f.bottom, f.bottomAlpha, f.getBottomLeftCornerAlpha(), f.getBottomRightCornerAlpha());
    }
}

// The renderer's solid colour filler for a narrow rectangle on an ARGB target, as the
// coverage of its rows: the rows its sides and middle share (a tick, a thin bar) take one
// row's coverage, blended into them all together. A partial run or rectangle blends the
// colour with its alpha multiplied by the level, which is its blend at one more than the
// level; a pixel's own partial blend is at the level.
class NarrowCoverageFill {
public:
    NarrowCoverageFill(const juce::Image::BitmapData& target, juce::PixelARGB colour, CoverageRow& row,
                       CoverageRow& rows)
        : target(target), colour(colour.getNativeARGB()), row(row), rows(rows) {
        row.Reset(target.width);
        rows.Reset(target.width);
    }
    ~NarrowCoverageFill() {
        FinishRow();
        FinishRows();
    }
    NarrowCoverageFill(const NarrowCoverageFill&) = delete;
    NarrowCoverageFill& operator=(const NarrowCoverageFill&) = delete;

    void setEdgeTableYPos(int y) {
        FinishRow();
        rowY = y;
    }
    void handleEdgeTablePixel(int x, int level) { row.Set(x, static_cast<std::uint16_t>(level)); }
    void handleEdgeTablePixelFull(int x) { row.Set(x, CoverageRow::kWhole); }
    void handleEdgeTableLine(int x, int width, int level) { row.SetRun(x, width, RunExtra(level)); }
    void handleEdgeTableLineFull(int x, int width) { row.SetRun(x, width, CoverageRow::kWhole); }
    void handleEdgeTableRectangle(int x, int y, int width, int height, int level) {
        RowsFor(y, height).SetRun(x, width, RunExtra(level));
    }
    void handleEdgeTableRectangleFull(int x, int y, int width, int height) {
        RowsFor(y, height).SetRun(x, width, CoverageRow::kWhole);
    }

private:
    static std::uint16_t RunExtra(int level) {
        return static_cast<std::uint16_t>(std::min(level + 1, static_cast<int>(CoverageRow::kWhole)));
    }
    juce::uint32* Line(int y) const { return reinterpret_cast<juce::uint32*>(target.getLinePointer(y)); }
    CoverageRow& RowsFor(int y, int height) {
        if (y != rowsY || height != rowsHeight) {
            FinishRows();
            rowsY = y;
            rowsHeight = height;
        }
        return rows;
    }
    void FinishRow() {
        if (row.Empty()) return;
        row.BlendOver(Line(rowY), colour);
        row.Clear();
    }
    void FinishRows() {
        if (rows.Empty()) return;
        rows.BlendOverRows(Line(rowsY), target.lineStride / 4, rowsHeight, colour);
        rows.Clear();
    }

    const juce::Image::BitmapData& target;
    const juce::uint32 colour;
    CoverageRow& row;
    CoverageRow& rows;
    int rowY = 0;
    int rowsY = 0, rowsHeight = 0;
};

// Narrow enough that the renderer's pixel-by-pixel sides cost more than a row's coverage.
constexpr float kNarrowPixels = 16.0f;

}  // namespace

bool FillRectangleAnywhere(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area) {
    RendererState* target = nullptr;
    const ListRegion* region = nullptr;
    const StraightFill fill = StraightFillOf(context, target, region);
    if (fill != StraightFill::kWritten) return fill == StraightFill::kNothingShown;
    // The same steps the renderer takes to place the rectangle on its target.
    const juce::Rectangle<float> onTarget =
        target->transform.isOnlyTranslated ? target->transform.translated(area) : target->transform.transformed(area);
    const juce::Image::BitmapData pixels(target->image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB colour = target->fillType.colour.getPixelARGB();
    if (target->image.getFormat() == juce::Image::RGB) {
        BlockFill<juce::PixelRGB> blocks(pixels, colour);
        FillPartlyCoveredRectangle(blocks, region->clip, onTarget);
    } else if (onTarget.getWidth() < kNarrowPixels && pixels.pixelStride == 4 && pixels.lineStride % 4 == 0) {
        thread_local CoverageRow row, rows;
        NarrowCoverageFill narrow(pixels, colour, row, rows);
        FillPartlyCoveredRectangle(narrow, region->clip, onTarget);
    } else {
        BlockFill<juce::PixelARGB> blocks(pixels, colour);
        FillPartlyCoveredRectangle(blocks, region->clip, onTarget);
    }
    return true;
}

void FillRectDirect(juce::Graphics& g, const juce::Rectangle<float>& area) {
    if (!FillRectangleAnywhere(g.getInternalContext(), area)) g.fillRect(area);
}

bool FillBlendedRectangle(juce::LowLevelGraphicsContext& context, const juce::Rectangle<int>& area) {
    RendererState* target = nullptr;
    const ListRegion* region = nullptr;
    const StraightFill fill = StraightFillOf(context, target, region);
    if (fill != StraightFill::kWritten) return fill == StraightFill::kNothingShown;
    // The same steps the renderer takes to place the rectangle on its target.
    const juce::Rectangle<int> onTarget =
        target->transform.isOnlyTranslated ? target->transform.translated(area) : target->transform.transformed(area);
    FillOnTarget(*target, *region, onTarget);
    return true;
}

namespace {

bool FillOnWholePixels(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area, bool streamed) {
    RendererState* target = nullptr;
    const ListRegion* region = nullptr;
    const StraightFill fill = StraightFillOf(context, target, region);
    if (fill != StraightFill::kWritten) return fill == StraightFill::kNothingShown;
    // The same steps the renderer takes to place the rectangle on its target; it fills
    // the pixels a rectangle on whole pixels covers at full coverage.
    const juce::Rectangle<float> onTarget =
        target->transform.isOnlyTranslated ? target->transform.translated(area) : target->transform.transformed(area);
    if (!IsWholePixelValue(onTarget.getX()) || !IsWholePixelValue(onTarget.getY()) ||
        !IsWholePixelValue(onTarget.getRight()) || !IsWholePixelValue(onTarget.getBottom()))
        return false;
    if (onTarget.isEmpty()) return true;
    FillOnTarget(*target, *region, onTarget.toNearestInt(), streamed);
    return true;
}

}  // namespace

bool FillRectangleOnWholePixels(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area) {
    return FillOnWholePixels(context, area, false);
}

bool StreamRectangleOnWholePixels(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area) {
    return FillOnWholePixels(context, area, true);
}

bool FillPixelColumns(juce::LowLevelGraphicsContext& context, const juce::RectangleList<float>& list) {
    // One rectangle takes another path through the renderer.
    if (list.getNumRectangles() < 2) return false;
    RendererState* target = nullptr;
    const ListRegion* region = nullptr;
    const StraightFill fill = StraightFillOf(context, target, region);
    if (fill != StraightFill::kWritten) return fill == StraightFill::kNothingShown;
    RendererState& state = *target;
    const juce::Image::PixelFormat format = state.image.getFormat();

    // The same steps the renderer takes to place the rectangles on its target.
    juce::RectangleList<float> onTarget(list);
    if (!state.transform.isIdentity()) {
        if (state.transform.isOnlyTranslated)
            onTarget.offsetAll(state.transform.offset.toFloat());
        else
            onTarget.transformAll(state.transform.getTransform());
    }
    std::vector<TargetColumn> columns;
    columns.reserve(static_cast<size_t>(onTarget.getNumRectangles()));
    int lastRight = std::numeric_limits<int>::min();
    for (const auto& r : onTarget) {
        const int x1 = juce::roundToInt(static_cast<float>(kStepsPerPixel) * r.getX());
        const int x2 = juce::roundToInt(static_cast<float>(kStepsPerPixel) * r.getRight());
        const int y1 = juce::roundToInt(static_cast<float>(kStepsPerPixel) * r.getY());
        const int y2 = juce::roundToInt(static_cast<float>(kStepsPerPixel) * r.getBottom());
        if (x2 <= x1 || y2 <= y1) continue;
        if ((x1 & kStepMask) != 0 || (x2 & kStepMask) != 0 || x1 < lastRight) return false;
        lastRight = x2;
        columns.push_back({x1 / kStepsPerPixel, x2 / kStepsPerPixel, y1, y2});
    }
    if (columns.empty()) return true;

    // The edge table spans the rectangles' rows and one more; where the clip does not
    // cover a row of it whole, the row is cut. Rows the clip does not reach at all are
    // never looked at (a repaint of a strip of a panel shows a few rows of tall columns).
    juce::Rectangle<int> bounds = onTarget.getBounds().getSmallestIntegerContainer();
    bounds.setHeight(bounds.getHeight() + 1);
    const juce::Rectangle<int> clipBounds = region->clip.getBounds();
    bounds = bounds.withTop(std::max(bounds.getY(), clipBounds.getY()))
                 .withBottom(std::min(bounds.getBottom(), clipBounds.getBottom()));
    if (bounds.getHeight() <= 0) return true;
    std::vector<bool> clippedRows(static_cast<size_t>(bounds.getHeight()), false);
    juce::RectangleList<int> outside(bounds);
    if (outside.subtract(region->clip))
        for (const auto& r : outside)
            for (int row = r.getY(); row < r.getBottom(); ++row)
                clippedRows[static_cast<size_t>(row - bounds.getY())] = true;

    const juce::Image::BitmapData pixels(state.image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB colour = state.fillType.colour.getPixelARGB();
    if (format == juce::Image::RGB)
        FillColumns<juce::PixelRGB>(pixels, columns, bounds, clippedRows, region->clip, colour);
    else
        FillColumns<juce::PixelARGB>(pixels, columns, bounds, clippedRows, region->clip, colour);
    return true;
}

void FillRectDirect(juce::Graphics& g, const juce::Rectangle<int>& area) {
    if (!FillBlendedRectangle(g.getInternalContext(), area)) g.fillRect(area);
}

void DrawRectDirect(juce::Graphics& g, const juce::Rectangle<int>& area, int thickness) {
    // The renderer fills the sides as one list of rectangles with edges on whole target
    // pixels: every pixel of a side covered whole, once, as a rectangle fill covers it.
    const RendererState* state = SoftwareRendererStateOf(g);
    bool wholePixels = state != nullptr && state->transform.isOnlyTranslated;
    if (state != nullptr && !wholePixels && !state->transform.isRotated) {
        const juce::AffineTransform& t = state->transform.complexTransform;
        wholePixels = t.mat00 == t.mat11 && t.mat00 == std::floor(t.mat00) && t.mat00 >= 1.0f &&
                      t.mat02 == std::floor(t.mat02) && t.mat12 == std::floor(t.mat12);
    }
    if (!wholePixels || thickness <= 0 || area.getWidth() <= 2 * thickness || area.getHeight() <= 2 * thickness) {
        g.drawRect(area, thickness);
        return;
    }
    juce::Rectangle<int> inside = area;
    const juce::Rectangle<int> top = inside.removeFromTop(thickness);
    const juce::Rectangle<int> bottom = inside.removeFromBottom(thickness);
    const juce::Rectangle<int> left = inside.removeFromLeft(thickness);
    const juce::Rectangle<int> right = inside.removeFromRight(thickness);
    if (!FillBlendedRectangle(g.getInternalContext(), top)) {
        g.drawRect(area, thickness);
        return;
    }
    for (const auto& side : {bottom, left, right}) FillBlendedRectangle(g.getInternalContext(), side);
}

void FillAllDirect(juce::Graphics& g, juce::Colour colour) {
    if (colour.isTransparent()) return;
    const juce::Graphics::ScopedSaveState state(g);
    g.setColour(colour);
    if (!FillBlendedRectangle(g.getInternalContext(), g.getClipBounds())) g.fillAll();
}

}  // namespace cantelo
