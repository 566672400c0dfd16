/*
 * Turns an x of a component into a tick, snapped to a grid when asked, and paints a tick range
 * that is cut to the component's width.
 */
#include "app/editorbase/TickAxis.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

namespace {
constexpr juce::uint32 kRangeShade = 0x80555555;
}  // namespace

double TickAxis::PointToTick(double x, bool snap, int grid) const {
    const double tick = XToTick(std::clamp(x, 0.0, std::max(width, 0.0)));
    if (!snap) return tick;
    const int step = grid == 0 ? 1 : grid;
    // Grid points count from tick 0, not from the first visible tick: tick 1065 at step 240 is
    // 4.44 steps, rounded to 4, which gives 960.
    return static_cast<int>(std::round(tick / step) * step);
}

void PaintTickRange(juce::Graphics& g, const TickAxis& axis, int start, int end, int height, juce::Colour edge) {
    if (axis.IsEmpty()) return;
    const double x0 = axis.TickToX(start), x1 = axis.TickToX(end);
    const double left = std::max(0.0, x0), right = std::min(axis.width, x1);
    // Also ends here when start is not before end.
    if (!(left < right)) return;
    const float h = static_cast<float>(height);
    g.setColour(juce::Colour(kRangeShade));
    g.fillRect(juce::Rectangle<double>(left - 0.5, 0.0, right - left, height).toFloat());
    g.setColour(edge);
    for (const double x : {x0, x1})
        if (x > 0.0 && x < axis.width) g.fillRect(juce::Rectangle<float>(static_cast<float>(x - 0.5), 0.0f, 1.0f, h));
}

}  // namespace cantelo
