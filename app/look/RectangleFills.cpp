#include "app/look/RectangleFills.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/look/EdgeLines.h"
#include "app/look/SoftwareRendererState.h"

namespace cantelo {

namespace {

using namespace EdgeLines;
using LinearGradient = juce::RenderingHelpers::GradientPixelIterators::Linear;
using ListRegion = juce::RenderingHelpers::ClipRegions<RendererSavedState>::RectangleListRegion;

// The renderer's linear gradient filler.
template <typename Pixel>
struct GradientFill {
    GradientFill(const juce::Image::BitmapData& target, LinearGradient& gradient)
        : target(target), gradient(gradient) {}

    void setEdgeTableYPos(int y) {
        line = target.getLinePointer(y);
        gradient.setY(y);
    }
    Pixel* At(int x) const { return reinterpret_cast<Pixel*>(line + x * target.pixelStride); }
    void handleEdgeTablePixel(int x, int level) const {
        At(x)->blend(gradient.getPixel(x), static_cast<juce::uint32>(level));
    }
    void handleEdgeTablePixelFull(int x) const { At(x)->blend(gradient.getPixel(x)); }
    void handleEdgeTableLine(int x, int width, int level) const {
        Pixel* pixel = At(x);
        if (level < kFull) {
            for (int i = 0; i < width; ++i, pixel = juce::addBytesToPointer(pixel, target.pixelStride))
                pixel->blend(gradient.getPixel(x + i), static_cast<juce::uint32>(level));
            return;
        }
        if (gradient.vertical) {
            // One colour along the row: an opaque one replaces what lies beneath.
            const juce::PixelARGB colour = gradient.getPixel(x);
            if (colour.getAlpha() >= 0xff) {
                for (int i = 0; i < width; ++i, pixel = juce::addBytesToPointer(pixel, target.pixelStride))
                    pixel->set(colour);
                return;
            }
        }
        for (int i = 0; i < width; ++i, pixel = juce::addBytesToPointer(pixel, target.pixelStride))
            pixel->blend(gradient.getPixel(x + i));
    }

    const juce::Image::BitmapData& target;
    LinearGradient& gradient;
    juce::uint8* line = nullptr;
};

// The context's state where the pixels can be written straight: the software renderer, a
// transform that does not rotate, a clip of rectangles, an RGB or ARGB image.
RendererSavedState* DirectState(juce::Graphics& g, const ListRegion*& region) {
    RendererSavedState* state = SoftwareRendererStateOf(g);
    if (state == nullptr || state->clip == nullptr || state->transform.isRotated) return nullptr;
    const auto format = state->image.getFormat();
    if (format != juce::Image::RGB && format != juce::Image::ARGB) return nullptr;
    region = dynamic_cast<const ListRegion*>(state->clip.get());
    return region == nullptr ? nullptr : state;
}

// What the solid colour filler would blend into each pixel of a line, as coverage: a
// partial run's colour is the colour with its alpha multiplied by the level, which is its
// blend at one more than the level.
struct SolidCoverage {
    CoverageRow& row;

    void setEdgeTableYPos(int) {}
    void handleEdgeTablePixel(int x, int level) const { row.Set(x, static_cast<std::uint16_t>(level)); }
    void handleEdgeTablePixelFull(int x) const { row.Set(x, CoverageRow::kWhole); }
    void handleEdgeTableLine(int x, int width, int level) const {
        row.SetRun(x, width, static_cast<std::uint16_t>(std::min(level + 1, static_cast<int>(CoverageRow::kWhole))));
    }
};

juce::Rectangle<float> OnTarget(const RendererSavedState& state, juce::Rectangle<float> r) {
    return state.transform.isOnlyTranslated ? state.transform.translated(r) : state.transform.transformed(r);
}

}  // namespace

void RectangleFills::FillWithGradient(juce::Graphics& g, const juce::ColourGradient& gradient,
                                      juce::Rectangle<float> area) {
    if (FillGradientDirect(g, gradient, area)) {
        ++directFills;
        return;
    }
    g.setGradientFill(gradient);
    g.fillRect(area);
}

void RectangleFills::DrawOutline(juce::Graphics& g, juce::Rectangle<float> area, float thickness) {
    if (DrawOutlineDirect(g, area, thickness))
        ++directFills;
    else
        g.drawRect(area, thickness);
}

const juce::PixelARGB* RectangleFills::LookupTable(const juce::ColourGradient& gradient, int entries) {
    // The table depends on the colours and their places along the gradient only.
    const auto sameStops = [&gradient](const KeptTable& kept) {
        if (static_cast<int>(kept.stops.size()) != gradient.getNumColours()) return false;
        for (int i = 0; i < gradient.getNumColours(); ++i)
            if (kept.stops[static_cast<size_t>(i)] !=
                std::make_pair(gradient.getColourPosition(i), gradient.getColour(i).getARGB()))
                return false;
        return true;
    };
    for (const KeptTable& kept : tables)
        if (kept.entries == entries && sameStops(kept)) return kept.pixels.data();
    std::vector<std::pair<double, juce::uint32>> stops;
    for (int i = 0; i < gradient.getNumColours(); ++i)
        stops.emplace_back(gradient.getColourPosition(i), gradient.getColour(i).getARGB());
    KeptTable kept{std::move(stops), entries, std::vector<juce::PixelARGB>(static_cast<size_t>(entries))};
    gradient.createLookupTable(kept.pixels.data(), entries);
    tables.push_back(std::move(kept));
    return tables.back().pixels.data();
}

// The steps of the renderer's fillRect for a gradient: the rectangle on the target cut to
// the clip's bounds becomes an edge table (each row one level from the left edge to the
// right), which the clip leaves as it is where it covers the table's bounds; the gradient
// is moved to the pixels' centres and its colours looked up per pixel.
bool RectangleFills::FillGradientDirect(juce::Graphics& g, const juce::ColourGradient& gradient,
                                        juce::Rectangle<float> area) {
    const ListRegion* region = nullptr;
    RendererSavedState* const state = DirectState(g, region);
    if (state == nullptr || gradient.isRadial || gradient.getNumColours() < 2) return false;
    const juce::Rectangle<float> clipped = region->getClipBounds().toFloat().getIntersection(OnTarget(*state, area));
    if (clipped.isEmpty()) return true;
    const juce::Rectangle<int> bounds(static_cast<int>(std::floor(clipped.getX())), ToSteps(clipped.getY()) / kSteps,
                                      2 + static_cast<int>(clipped.getWidth()),
                                      2 + static_cast<int>(clipped.getHeight()));
    if (!region->clip.containsRectangle(bounds)) return false;

    // The gradient the renderer fills with: a copy with the fill's opacity (that of a fill set
    // by setGradientFill) and its points on the target. The copy is kept while the colours
    // stay the same, and only its points change.
    bool sameColours = device.getNumColours() == gradient.getNumColours();
    for (int i = 0; sameColours && i < gradient.getNumColours(); ++i)
        sameColours = device.getColourPosition(i) == gradient.getColourPosition(i) &&
                      device.getColour(i) == gradient.getColour(i);
    if (!sameColours) {
        device = gradient;
        device.multiplyOpacity(1.0f);
    }
    juce::ColourGradient& onDevice = device;
    onDevice.point1 = gradient.point1;
    onDevice.point2 = gradient.point2;
    juce::AffineTransform toPixels = state->transform.getTransformWith({}).translated(-0.5f, -0.5f);
    if (toPixels.isOnlyTranslation()) {
        onDevice.point1.applyTransform(toPixels);
        onDevice.point2.applyTransform(toPixels);
        toPixels = {};
    }
    const int entries = juce::jlimit(1, juce::jmax(1, (onDevice.getNumColours() - 1) << 8),
                                     3 * static_cast<int>(onDevice.point1.transformedBy(toPixels).getDistanceFrom(
                                             onDevice.point2.transformedBy(toPixels))));
    LinearGradient pixels(onDevice, toPixels, LookupTable(onDevice, entries), entries - 1);

    const int x1 = ToSteps(clipped.getX()), x2 = ToSteps(clipped.getRight());
    const int y1 = ToSteps(clipped.getY()) - bounds.getY() * kSteps;
    const int y2 = ToSteps(clipped.getBottom()) - bounds.getY() * kSteps;
    if (x2 <= x1 || y2 <= y1) return true;
    const auto fillRows = [&](auto& fill) {
        const auto line = [&](int row, int level) {
            const EdgeItem items[] = {{x1, level}, {x2, 0}};
            IterateLine(items, 2, bounds.getY() + row, fill);
        };
        if (y1 / kSteps == y2 / kSteps) {
            line(0, y2 - y1);
            return;
        }
        line(0, kFull - (y1 & (kSteps - 1)));
        int row = 1;
        for (; row < y2 / kSteps; ++row) line(row, kFull);
        line(row, y2 & (kSteps - 1));
    };
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    if (target.pixelFormat == juce::Image::ARGB) {
        GradientFill<juce::PixelARGB> fill(target, pixels);
        fillRows(fill);
    } else {
        GradientFill<juce::PixelRGB> fill(target, pixels);
        fillRows(fill);
    }
    return true;
}

// The steps of Graphics::drawRect: the four sides as a list of rectangles, which the
// renderer's fillRectList makes into one edge table (levels of touching sides added up) and
// fills with the colour; a list of one rectangle goes another way and is left to JUCE.
bool RectangleFills::DrawOutlineDirect(juce::Graphics& g, juce::Rectangle<float> area, float thickness) {
    const ListRegion* region = nullptr;
    RendererSavedState* const state = DirectState(g, region);
    if (state == nullptr || !state->fillType.isColour()) return false;
    juce::Rectangle<float> sides[4];
    int count = 0;
    for (const auto& side : {area.removeFromTop(thickness), area.removeFromBottom(thickness),
                             area.removeFromLeft(thickness), area.removeFromRight(thickness)})
        if (!side.isEmpty()) sides[count++] = OnTarget(*state, side);
    if (count < 2) return false;

    // The list's bounds as RectangleList::getBounds takes them.
    float minX = sides[0].getX(), minY = sides[0].getY();
    float maxX = minX + sides[0].getWidth(), maxY = minY + sides[0].getHeight();
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, sides[i].getX());
        minY = std::min(minY, sides[i].getY());
        maxX = std::max(maxX, sides[i].getRight());
        maxY = std::max(maxY, sides[i].getBottom());
    }
    juce::Rectangle<int> bounds =
        juce::Rectangle<float>(minX, minY, maxX - minX, maxY - minY).getSmallestIntegerContainer();
    bounds.setHeight(bounds.getHeight() + 1);
    if (!region->clip.containsRectangle(bounds)) return false;

    const int rows = bounds.getHeight();
    const int stride = 2 * count;
    lineItems.resize(static_cast<size_t>(rows * stride));
    lineSizes.assign(static_cast<size_t>(rows), 0);
    const auto add = [&](int x1, int x2, int row, int winding) {
        EdgeItem* line = lineItems.data() + row * stride;
        int& size = lineSizes[static_cast<size_t>(row)];
        line[size++] = {x1, winding};
        line[size++] = {x2, -winding};
    };
    for (int i = 0; i < count; ++i) {
        const auto& r = sides[i];
        const int x1 = ToSteps(r.getX()), x2 = ToSteps(r.getRight());
        const int y1 = ToSteps(r.getY()) - bounds.getY() * kSteps;
        const int y2 = ToSteps(r.getBottom()) - bounds.getY() * kSteps;
        if (x2 <= x1 || y2 <= y1) continue;
        int y = y1 / kSteps;
        const int last = y2 / kSteps;
        if (y == last) {
            add(x1, x2, y, y2 - y1);
            continue;
        }
        add(x1, x2, y++, kFull - (y1 & (kSteps - 1)));
        while (y < last) add(x1, x2, y++, kFull);
        add(x1, x2, y, y2 & (kSteps - 1));
    }
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB colour = state->fillType.colour.getPixelARGB();
    // Down the sides' rows of full coverage every row's items are those of the row above:
    // such a row takes the line already put in order instead of sorting its own again.
    const auto sameItems = [](const EdgeItem* a, const EdgeItem* b, int size) {
        for (int i = 0; i < size; ++i)
            if (a[i].x != b[i].x || a[i].level != b[i].level) return false;
        return true;
    };
    const auto fillRows = [&](auto& fill) {
        constexpr int kMostItems = 2 * static_cast<int>(std::size(sides));  // two a side
        EdgeItem lastItems[kMostItems], lastLine[kMostItems];
        int lastSize = -1, lastLineSize = 0;
        for (int row = 0; row < rows; ++row) {
            EdgeItem* line = lineItems.data() + row * stride;
            const int size = lineSizes[static_cast<size_t>(row)];
            if (size != lastSize || !sameItems(line, lastItems, size)) {
                std::copy(line, line + size, lastItems);
                lastSize = size;
                lastLineSize = SanitiseLine(line, size);
                std::copy(line, line + lastLineSize, lastLine);
            }
            IterateLine(lastLine, lastLineSize, bounds.getY() + row, fill);
        }
    };
    if (target.pixelFormat == juce::Image::ARGB && target.pixelStride == 4 && target.lineStride % 4 == 0) {
        // Each run of rows with one line takes that line's coverage, gathered once.
        coverage.Reset(target.width);
        SolidCoverage gather{coverage};
        const juce::uint32 argb = colour.getNativeARGB();
        const int pixelsApart = target.lineStride / 4;
        for (int row = 0; row < rows;) {
            EdgeItem* line = lineItems.data() + row * stride;
            const int size = lineSizes[static_cast<size_t>(row)];
            int next = row + 1;
            while (next < rows && lineSizes[static_cast<size_t>(next)] == size &&
                   sameItems(lineItems.data() + next * stride, line, size))
                ++next;
            coverage.Clear();
            IterateLine(line, SanitiseLine(line, size), bounds.getY() + row, gather);
            coverage.BlendOverRows(reinterpret_cast<juce::uint32*>(target.getLinePointer(bounds.getY() + row)),
                                   pixelsApart, next - row, argb);
            row = next;
        }
        return true;
    }
    WithSolidFill(target, colour, fillRows);
    return true;
}

}  // namespace cantelo
