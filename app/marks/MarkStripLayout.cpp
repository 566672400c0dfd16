/*
 * Computes lane rectangles and total strip height from the same visibility flags and constants, so
 * both agree.
 */
#include "app/marks/MarkStripLayout.h"

#include <algorithm>

namespace cantelo {

namespace MarkStripLayout {

std::array<juce::Rectangle<int>, kNumLanes> LaneBounds(const Visibility& visible, int width) {
    std::array<juce::Rectangle<int>, kNumLanes> bounds{};
    int y = kRulerHeight;
    for (int lane = 0; lane < kNumLanes; ++lane) {
        // Skipping leaves y alone, so lower lanes close up: with Beat hidden, Tempo is at 24 and
        // Key at 48.
        if (!visible[static_cast<size_t>(lane)]) continue;
        bounds[static_cast<size_t>(lane)] = {kTitleWidth, y, std::max(0, width - kTitleWidth), kLaneHeight};
        y += kLaneHeight;
    }
    return bounds;
}

int Height(const Visibility& visible) {
    return kRulerHeight + kLaneHeight * static_cast<int>(std::count(visible.begin(), visible.end(), true));
}

}  // namespace MarkStripLayout

}  // namespace cantelo
