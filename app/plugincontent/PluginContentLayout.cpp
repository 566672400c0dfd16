/*
 * Computes the rectangles of the song editor's parts from a size and a few switches, without
 * touching a component. The status line is cut off the bottom first, then the left column, then
 * the top bar from its two ends with the adjust bar centred in the gap. The side column and the
 * main panel share what remains. Sizes are clamped on the way, so a small window shrinks parts
 * instead of giving negative widths.
 */
#include "app/plugincontent/PluginContentLayout.h"

#include <algorithm>

namespace cantelo {

namespace PluginContentLayout {

namespace {

constexpr float kStatusFontHeight = 15.0f;
constexpr float kStatusLines = 1.5f;

// Takes up to the wanted width out of what is left.
int TakeWidth(int& left, int wanted) {
    // With 20 left and 34 wanted it gives 20 and leaves 0; later calls then get 0.
    const int taken = std::min(std::max(left, 0), wanted);
    left -= taken;
    return taken;
}

}  // namespace

int StatusBarHeight(int height) {
    // 1.5 times 15 is 22.5, cut to 22, the default in Input.
    const int wanted = static_cast<int>(kStatusLines * juce::Font(kStatusFontHeight).getHeight());
    return std::min(height, wanted);
}

Result Compute(const Input& in) {
    Result out;
    const int w = std::max(in.width, 0);
    const int h = std::max(in.height, 0);
    out.overlay = {0, 0, w, h};
    const int s = std::min(h, in.statusBarHeight);
    out.statusBar = {0, h - s, w, s};
    const int c = h - s;

    const int l = std::min(w, kLeftColumnWidth);
    const int voiceHeight = std::min(c, kVoiceBoxHeight);
    out.voiceBox = {0, 0, l, voiceHeight};
    out.controlPanel = {0, voiceHeight, l, c - voiceHeight};

    const int r = w - l;
    const int t = std::min(c, kTopBarHeight);
    const int g = std::min(t, kTopMargin);
    // left is the width still free, not a position; right is the x edge that moves leftwards.
    int left = r;
    int right = w;
    const auto placeRight = [&](int wanted, bool fullHeight) {
        const int width = TakeWidth(left, wanted);
        right -= width;
        return fullHeight ? juce::Rectangle<int>(right, 0, width, t) : juce::Rectangle<int>(right, g, width, t - g);
    };
    out.menuButton = placeRight(kWideButtonWidth, true);
    if (in.hasNewsButton) out.newsButton = placeRight(kWideButtonWidth, true);
    right -= TakeWidth(left, kRightGap);
    // Placed from the right edge inwards, so PropertyBar ends up rightmost.
    for (const int button : {PropertyBar, LyricBar, GlobalParameterBar})
        out.barButtons[static_cast<size_t>(button)] = placeRight(kButtonWidth, false);
    int x = l;
    for (const int button : {TempoBar, BeatBar, KeyBar, DynamicsBar}) {
        const int width = TakeWidth(left, kButtonWidth);
        out.barButtons[static_cast<size_t>(button)] = {x, g, width, t - g};
        x += width;
    }

    const int free = std::max(left, 0);
    // At width 720 with the defaults, 357 is free; seven tabs need 7 * 50 + 10 = 360, so the
    // simplified bar of 100 is used.
    out.fullAdjustBar = in.numAdjustTabs * kTabMinimum + kTabSlack < free;
    const int barWidth = out.fullAdjustBar ? std::min(in.numAdjustTabs * kTabLength, free)
                                           : std::min(free, kSimplifiedBarWidth);
    out.adjustBar = {x + (free - barWidth) / 2, g + (t - g - kAdjustBarHeight) / 2, barWidth, kAdjustBarHeight};

    const int shown = static_cast<int>(std::count(in.sideShown.begin(), in.sideShown.end(), true));
    int mainWidth = r;
    if (shown > 0) {
        const int columnWidth = std::min(r, kSideColumnWidth);
        mainWidth -= columnWidth;
        // Whole division: 400 among three panels gives 133 each and leaves 1 unit empty at the
        // bottom.
        const int each = (c - t) / shown;
        int y = t;
        int heightLeft = c - t;
        for (size_t i = 0; i < in.sideShown.size(); ++i) {
            if (!in.sideShown[i]) continue;
            const int height = std::min(heightLeft, each);
            out.sidePanels[i] = {w - columnWidth, y, columnWidth, height};
            y += height;
            heightLeft -= height;
        }
    }
    out.mainPanel = {l, t, mainWidth, c - t};
    return out;
}

}  // namespace PluginContentLayout

}  // namespace cantelo
