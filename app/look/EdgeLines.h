#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The steps of the software renderer's edge tables, line by line, for code that writes
// the renderer's own pixels straight into its image.
namespace cantelo::EdgeLines {

// The renderer's fixed point: 256 steps to a pixel, full coverage at 255.
constexpr int kSteps = 256;
constexpr int kFull = 255;

// One line of an edge table: where its level changes, and to what.
struct EdgeItem {
    int x;
    int level;
};

inline int ToSteps(float value) {
    return juce::roundToInt(static_cast<float>(kSteps) * value);
}

// One edge of a path as the renderer's edge table takes it: its rows in steps from the
// bounds' top, clamped to them, walked down from y1 to y2 in steps of at most stepSize,
// its x on the line through (startX, startY) at multiplier steps across a step down.
struct PathEdge {
    int y1;
    int y2;
    int startY;
    int winding;
    int stepSize;
    double startX;
    double multiplier;

    // Where the step of `step` rows from y lies across, clamped to the bounds' sides.
    int XOfStep(int y, int step, int leftLimit, int rightLimit) const {
        const int x = juce::roundToInt(startX + multiplier * ((y + (step >> 1)) - startY));
        if (x < leftLimit) return leftLimit;
        if (x >= rightLimit) return rightLimit - 1;
        return x;
    }
};

// Each edge of the path flattened under the transform that crosses the bounds (on the
// target's pixels), in the path's order, as juce::EdgeTable walks them.
template <typename Take>
void ForEachPathEdge(const juce::Path& path, const juce::AffineTransform& transform,
                     const juce::Rectangle<int>& bounds, Take&& take) {
    const int topLimit = kSteps * bounds.getY(), heightLimit = kSteps * bounds.getHeight();
    juce::PathFlatteningIterator iter(path, transform);
    while (iter.next()) {
        int y1 = juce::roundToInt(iter.y1 * 256.0f);
        int y2 = juce::roundToInt(iter.y2 * 256.0f);
        if (y1 == y2) continue;
        y1 -= topLimit;
        y2 -= topLimit;
        const int startY = y1;
        int winding = -1;
        if (y1 > y2) {
            std::swap(y1, y2);
            winding = 1;
        }
        y1 = std::max(y1, 0);
        y2 = std::min(y2, heightLimit);
        if (y1 >= y2) continue;
        const double multiplier = (iter.x2 - iter.x1) / (iter.y2 - iter.y1);
        const int stepSize = juce::jlimit(1, 256, 256 / (1 + static_cast<int>(std::abs(multiplier))));
        take(PathEdge{y1, y2, startY, winding, stepSize, 256.0f * iter.x1, multiplier});
    }
}

// One line of an edge table walked as juce::EdgeTable::iterate walks it: each segment
// between two items at the first item's level, partial pixels gathered into one.
template <typename Fill>
void IterateLine(const EdgeItem* items, int count, int y, Fill& fill) {
    int points = count;
    if (--points <= 0) return;
    int x = items[0].x;
    int accumulator = 0;
    fill.setEdgeTableYPos(y);
    const EdgeItem* item = items;
    while (--points >= 0) {
        const int level = item->level;
        ++item;
        const int endX = item->x;
        const int endOfRun = endX / kSteps;
        if (endOfRun == x / kSteps) {
            accumulator += (endX - x) * level;
        } else {
            accumulator += (kSteps - (x & (kSteps - 1))) * level;
            accumulator /= kSteps;
            x /= kSteps;
            if (accumulator > 0) {
                if (accumulator >= kFull)
                    fill.handleEdgeTablePixelFull(x);
                else
                    fill.handleEdgeTablePixel(x, accumulator);
            }
            if (level > 0) {
                const int pixels = endOfRun - ++x;
                if (pixels > 0) fill.handleEdgeTableLine(x, pixels, level);
            }
            accumulator = (endX & (kSteps - 1)) * level;
        }
        x = endX;
    }
    accumulator /= kSteps;
    if (accumulator > 0) {
        x /= kSteps;
        if (accumulator >= kFull)
            fill.handleEdgeTablePixelFull(x);
        else
            fill.handleEdgeTablePixel(x, accumulator);
    }
}

// The items of a line sorted by x, given as relative windings, turned into absolute
// levels as juce::EdgeTable::sanitiseLevels does under the non-zero winding rule (items at
// one x made one); returns their count.
inline int MergeSortedLine(EdgeItem* items, int count) {
    if (count <= 0) return count;
    const EdgeItem* source = items;
    const EdgeItem* end = items + count;
    EdgeItem* out = items;
    int corrected = count;
    int level = 0;
    while (source < end) {
        level += source->level;
        const int x = source->x;
        ++source;
        while (source < end && source->x == x) {
            level += source->level;
            ++source;
            --corrected;
        }
        int absolute = std::abs(level);
        if (absolute / kSteps) absolute = kFull;
        out->x = x;
        out->level = absolute;
        ++out;
    }
    (out - 1)->level = 0;
    return corrected;
}

// The same for a line in any order, sorted first.
inline int SanitiseLine(EdgeItem* items, int count) {
    std::sort(items, items + count, [](const EdgeItem& a, const EdgeItem& b) { return a.x < b.x; });
    return MergeSortedLine(items, count);
}

// The renderer's solid colour filler (not replacing).
template <typename Pixel>
struct SolidFill {
    SolidFill(const juce::Image::BitmapData& target, juce::PixelARGB colour) : target(target), colour(colour) {}

    void setEdgeTableYPos(int y) { line = target.getLinePointer(y); }
    Pixel* At(int x) const { return reinterpret_cast<Pixel*>(line + x * target.pixelStride); }
    void handleEdgeTablePixel(int x, int level) const { At(x)->blend(colour, static_cast<juce::uint32>(level)); }
    void handleEdgeTablePixelFull(int x) const { At(x)->blend(colour); }
    void handleEdgeTableLine(int x, int width, int level) const {
        juce::PixelARGB p = colour;
        p.multiplyAlpha(level);
        Run(x, width, p);
    }
    void Run(int x, int width, juce::PixelARGB p) const {
        Pixel* pixel = At(x);
        if (p.getAlpha() >= 0xff) {
            for (int i = 0; i < width; ++i, pixel = juce::addBytesToPointer(pixel, target.pixelStride)) pixel->set(p);
        } else {
            for (int i = 0; i < width; ++i, pixel = juce::addBytesToPointer(pixel, target.pixelStride)) pixel->blend(p);
        }
    }

    const juce::Image::BitmapData& target;
    const juce::PixelARGB colour;
    juce::uint8* line = nullptr;
};

// Hands use a solid colour filler of the target's own pixel format.
template <typename Use>
void WithSolidFill(const juce::Image::BitmapData& target, juce::PixelARGB colour, Use&& use) {
    if (target.pixelFormat == juce::Image::ARGB) {
        SolidFill<juce::PixelARGB> fill(target, colour);
        use(fill);
    } else {
        SolidFill<juce::PixelRGB> fill(target, colour);
        use(fill);
    }
}

}  // namespace cantelo::EdgeLines
