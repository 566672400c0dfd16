/*
 * Splits a tool column of a given width and height into rectangles for its controls, in whole
 * pixels. Compute first decides on gaps, captions and button size by comparing the height with
 * Threshold values. A Stretch then hands out height from the top for the button row, the read-out
 * groups, the transport buttons and the quantize group. The transfer row and the language and
 * freeze buttons are cut from the bottom, and the edit tools get what remains between. The order
 * matters: when height runs out, the pieces taken later are the first to shrink to nothing.
 */
#include "app/plugincontent/ControlPanelLayout.h"

#include <algorithm>

namespace cantelo {

namespace plugincontent {

namespace {

constexpr int kInset = 4;
constexpr int kSmallButton = 30;
constexpr int kLargeButton = 46;
constexpr int kSmallGroup = 33;
constexpr int kLargeGroup = 46;
constexpr int kSmallQuantizeGroup = 35;
constexpr int kGap = 5;
constexpr int kCaptionGap = 2;
constexpr int kCaptionHeight = 11;
constexpr int kControlHeight = 30;
constexpr int kBoxGap = 3;
constexpr int kPlayGap = 2;
constexpr int kBackgroundTop = 51;
constexpr int kSmallButtonsRise = 16;
constexpr int kNoGapsRise = 5;
constexpr int kSmallBackground = 132;
constexpr int kLargeBackground = 184;
constexpr int kSettingsButtonWidth = 20;

// The column's free stretch from the top down, handed out piece by piece.
struct Stretch {
    int top = 0;
    int left = 0;
    // Clamps the request to what is left, so top + left stays constant and a negative request
    // takes nothing. With 20 left, asking for 30 returns 20, and later requests return 0.
    int TakeHeight(int wanted) {
        const int taken = std::min(left, std::max(wanted, 0));
        top += taken;
        left -= taken;
        return taken;
    }
};

}  // namespace

// The two divisions truncate separately: a width of 100 adds 33 + 66 = 99 to k.
int ControlPanelLayout::Threshold(int k, int width) {
    return k + width / 3 + 2 * width / 3;
}

ControlPanelLayout ControlPanelLayout::Compute(int width, int height, bool withTransferRow) {
    ControlPanelLayout out;
    const int c = std::max(width - 2 * kInset, 0);
    // At a width of 100 the gaps appear from a height of 404, the captions from 475 and the large
    // buttons from 507, so large buttons imply captions and captions imply gaps.
    const bool gaps = height >= Threshold(305, width);
    const bool large = height >= Threshold(408, width);
    out.captionsShown = height >= Threshold(376, width);
    const int g = large ? kLargeButton : kSmallButton;
    out.buttonHeight = g;
    const int group = out.captionsShown ? kLargeGroup : kSmallGroup;
    const int quantizeGroup = out.captionsShown ? kLargeGroup : kSmallQuantizeGroup;

    Stretch column{0, std::max(height, 0)};
    const int row = column.TakeHeight(g);
    out.undo = {kInset, 0, c / 2, row};
    // Redo takes c - c / 2 so that an odd width loses no pixel: 91 splits into 45 and 46.
    out.redo = {kInset + c / 2, 0, c - c / 2, row};
    if (gaps) column.TakeHeight(kGap);

    // A group: its caption when shown, then its control of at most 30 pixels.
    const auto placeGroup = [&](int wanted, int controlGap, juce::Rectangle<int>& caption,
                                juce::Rectangle<int>& control) {
        // With captions the quantize group fills its 46 pixels exactly: 2 + 11 + 3 + 30. The
        // control is taken last, so it is the first to lose height in a short group.
        const int top = column.top;
        const int m = column.TakeHeight(wanted);
        Stretch inside{top, m};
        if (out.captionsShown) {
            inside.TakeHeight(std::min(m, kCaptionGap));
            const int y = inside.top;
            caption = {kInset, y, c, inside.TakeHeight(kCaptionHeight)};
        }
        inside.TakeHeight(controlGap);
        const int y = inside.top;
        control = {kInset, y, c, inside.TakeHeight(kControlHeight)};
    };
    for (int i = 0; i < kNumReadOuts; ++i)
        placeGroup(group, 0, out.captions[static_cast<size_t>(i)], out.readOuts[static_cast<size_t>(i)]);

    column.TakeHeight(kPlayGap);
    const int playTop = column.top;
    out.playControl = {kInset, playTop, c, column.TakeHeight(width / 3)};
    placeGroup(quantizeGroup, kBoxGap, out.quantizeCaption, out.quantizeBox);

    if (gaps) column.TakeHeight(kGap);
    if (withTransferRow) {
        const int rowHeight = std::min(column.left, kControlHeight);
        // Lowering left without moving top cuts from the bottom: with top 300 and left 100, a 30
        // pixel row leaves 70 and starts at 370.
        column.left -= rowHeight;
        const int rowTop = column.top + column.left;
        const int settingsWidth = std::min(c, kSettingsButtonWidth);
        out.transfer = {kInset, rowTop, c - settingsWidth, rowHeight};
        out.recordSettings = {kInset + c - settingsWidth, rowTop, settingsWidth, rowHeight};
    }
    if (gaps) {
        column.left -= std::min(column.left, kGap);
        const int block = std::min(column.left, 2 * g);
        const int blockTop = column.top + column.left - block;
        column.left -= block;
        // Freeze, the lower button, gets its height first and language the rest: with g = 46 and
        // 60 pixels left, freeze is 46 high and language 14.
        const int fh = std::min(block, g);
        const int w2 = std::max(c - 2 * (c / 4), 0);
        out.language = {kInset + c / 4, blockTop, w2, block - fh};
        out.freeze = {kInset + c / 4, blockTop + block - fh, w2, fh};
        out.editToolBar = {kInset, column.top, c, column.left - std::min(column.left, kGap)};
    } else {
        const int fh = std::min(column.left, g);
        const int rowTop = column.top + column.left - fh;
        column.left -= fh;
        out.freeze = {kInset, rowTop, c / 2, fh};
        out.language = {kInset + c / 2, rowTop, c - c / 2, fh};
        out.editToolBar = {kInset, column.top, c, column.left};
    }

    // Restates the top of the first read-out group: 46 + 5 = 51 with large buttons, 30 + 5 = 35
    // with small ones, 30 without gaps. The heights are four groups, 4 * 46 = 184 and 4 * 33 =
    // 132, so a change to the button, gap or group sizes must be carried over here.
    const int y0 = kBackgroundTop - (large ? 0 : kSmallButtonsRise) - (gaps ? 0 : kNoGapsRise);
    out.readOutBackground = {kInset, y0, width - 2 * kInset,
                             out.captionsShown ? kLargeBackground : kSmallBackground};
    return out;
}

}  // namespace plugincontent

}  // namespace cantelo
