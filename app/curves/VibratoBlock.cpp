/*
 * Finds stretches of vibrato in the curve values and supplies the geometry for showing and
 * dragging them as blocks. FindBlocks adds each complete stretch to a list ordered by start frame,
 * judging frames by the cached curves together with the user's values. The remaining functions are
 * pure calculations: a padded rectangle around a curve, the zone under a point, and the new
 * rectangle or rate factor for a drag distance.
 */
#include "app/curves/VibratoBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/curves/CurveValues.h"

namespace cantelo {

using namespace curvevalue;

namespace vibrato {

namespace {
constexpr double kMargin = 4.0;
// Blocks reach 4 pixels beyond their curve, so this band covers that margin and 4 pixels of the
// curve's own area.
constexpr double kBand = 8.0;
constexpr double kRatePixels = 50.0;

bool CurveHasValue(const std::vector<double>& cache, double user, int frame) {
    if (user == NoneValue) return false;
    return IsValid(user) || IsValid(cache[static_cast<size_t>(frame)]);
}
bool IsLoaded(const BlockCurves& cached, int frame) {
    const auto f = static_cast<size_t>(frame);
    return cached.amplitude[f] != NotLoadedValue && cached.frequency[f] != NotLoadedValue &&
           cached.pitchWithVibrato[f] != NotLoadedValue;
}
}  // namespace

bool HasVibrato(const BlockCurves& cached, double userAmplitude, double userFrequency, int frame) {
    const double pitch = cached.pitchWithVibrato[static_cast<size_t>(frame)];
    return CurveHasValue(cached.amplitude, userAmplitude, frame) &&
           CurveHasValue(cached.frequency, userFrequency, frame) && pitch != NoEditValue && pitch != NoneValue;
}

void FindBlocks(std::vector<VibratoBlock>& blocks, const BlockCurves& cached, const std::vector<double>& userAmplitude,
                const std::vector<double>& userFrequency, int f0, int f1) {
    // Frame f is read at f - f0 in the user vectors, so these must begin at f0 as clamped here;
    // the shortest input sets the end.
    const int cacheSize = static_cast<int>(
        std::min({cached.amplitude.size(), cached.frequency.size(), cached.pitchWithVibrato.size()}));
    f0 = std::max(f0, 0);
    const int u = std::min({f1, cacheSize, f0 + static_cast<int>(userAmplitude.size()),
                            f0 + static_cast<int>(userFrequency.size())});
    auto has = [&](int f) {
        return HasVibrato(cached, userAmplitude[static_cast<size_t>(f - f0)], userFrequency[static_cast<size_t>(f - f0)],
                          f);
    };
    int start = -1;
    // A start needs a frame without vibrato before it, so a stretch already running at f0 is left
    // out, as is one still open at u. Vibrato on frames 103 to 106 gives start 103 and, at f =
    // 107, a count of 4.
    for (int f = f0 + 1; f < u; ++f) {
        if (start < 0) {
            // If the previous frame isn't loaded, the stretch might begin earlier, so no start is
            // taken.
            if (has(f) && !has(f - 1) && IsLoaded(cached, f - 1)) start = f;
            continue;
        }
        // A frame that isn't loaded can't prove the end, so the stretch stays open.
        if (has(f) || !IsLoaded(cached, f)) continue;
        const int count = f - start;
        // A known stretch keeps its existing entry, and with it its selection and drag state.
        const auto same = std::find_if(blocks.begin(), blocks.end(), [&](const VibratoBlock& b) {
            return b.startFrame == start && b.frameCount == count;
        });
        if (same == blocks.end()) {
            VibratoBlock block;
            block.startFrame = start;
            block.frameCount = count;
            // These stay only if no pitch is valid, which leaves minValue above maxValue; the
            // first valid pitch replaces both.
            block.maxValue = std::numeric_limits<double>::min();
            block.minValue = std::numeric_limits<double>::max();
            bool any = false;
            for (int k = start; k < f; ++k) {
                const double v = cached.pitchWithVibrato[static_cast<size_t>(k)];
                if (!IsValid(v)) continue;
                block.maxValue = any ? std::max(block.maxValue, v) : v;
                block.minValue = any ? std::min(block.minValue, v) : v;
                any = true;
            }
            const auto at = std::find_if(blocks.begin(), blocks.end(),
                                         [start](const VibratoBlock& b) { return b.startFrame >= start; });
            // Inserting keeps the order by start frame but shifts the index of every later block.
            blocks.insert(at, block);
        }
        start = -1;
    }
}

// Corners may come in any order: x 10 and 30 with y 50 and 20 give x 6, y 16, width 28 and height
// 38.
juce::Rectangle<double> BlockBounds(double x0, double x1, double yTop, double yBottom) {
    return {std::min(x0, x1) - kMargin, std::min(yTop, yBottom) - kMargin, std::max(std::abs(x1 - x0) + 2 * kMargin, 0.0),
            std::max(std::abs(yBottom - yTop) + 2 * kMargin, 0.0)};
}

int HoverZone(const juce::Rectangle<double>& bounds, juce::Point<double> p) {
    // A point outside also yields Inside, so callers need their own hit test.
    if (!bounds.contains(p) || bounds.reduced(kBand).contains(p)) return VibratoBlock::Inside;
    // Widths of 27, 60 and 200 give side bands of 9, 10 and 20 pixels. Points deeper than kBand
    // from every edge have already returned, so the extra width counts only near the top and
    // bottom edges.
    const double tw = std::max({kBand, std::min(bounds.getWidth() / 3.0, 10.0), bounds.getWidth() / 10.0});
    const double th = std::max({kBand, std::min(bounds.getHeight() / 3.0, 10.0), bounds.getHeight() / 10.0});
    // The sides are tested first, so corners stretch the block rather than scale its depth.
    if (p.x < bounds.getX() + tw) return VibratoBlock::Left;
    if (p.x >= bounds.getRight() - tw) return VibratoBlock::Right;
    if (p.y < bounds.getY() + th) return VibratoBlock::Top;
    if (p.y >= bounds.getBottom() - th) return VibratoBlock::Bottom;
    return VibratoBlock::Inside;
}

float RateFactor(int dx) {
    // Left and right mirror each other: 50 pixels right gives 2, 50 left gives 0.5, and the factor
    // never reaches zero.
    if (dx < 0) return static_cast<float>(kRatePixels / (kRatePixels - dx));
    if (dx > 0) return static_cast<float>((kRatePixels + dx) / kRatePixels);
    return 1.0f;
}

juce::Rectangle<double> Reshape(const juce::Rectangle<double>& bounds, int zone, int dx, int dy) {
    double x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    switch (zone) {
        case VibratoBlock::Left: {
            const double r = x + w;
            // The right edge stays fixed; dragging past it leaves a width of 0.
            x = std::min(x + dx, r);
            w = std::max(r - x, 0.0);
            break;
        }
        case VibratoBlock::Right: w = std::max(w + dx, 0.0); break;
        case VibratoBlock::Top: {
            const double b = y + h;
            y = std::min(y + dy, b);
            // Subtracting dy again moves the bottom edge the opposite way, keeping the middle in
            // place: y 100, height 40 and dy -10 give y 90 and height 60.
            h = std::max(std::max(b - y, 0.0) - dy, 0.0);
            break;
        }
        case VibratoBlock::Bottom: {
            // The bottom is computed before y changes; dy 10 on the same block also gives y 90 and
            // height 60.
            const double b = y + std::max(h + dy, 0.0);
            y = std::min(y - dy, b);
            h = std::max(b - y, 0.0);
            break;
        }
        default: break;
    }
    return {x, y, w, h};
}

}  // namespace vibrato

}  // namespace cantelo
