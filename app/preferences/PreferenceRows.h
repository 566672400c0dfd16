#pragma once

namespace cantelo {

// The grid the preference pages share: a label right-aligned left of each control,
// the controls in one column, rows and headings one under another.
namespace PreferenceRows {
constexpr int kTopMargin = 15;
constexpr int kRowHeight = 22;
constexpr int kRowGap = 8;
constexpr int kHeadingX = 20;
constexpr double kControlX = 0.4;
constexpr double kControlWidth = 0.55;
constexpr float kLabelFontHeight = 14.0f;
constexpr float kHeadingFontHeight = 15.0f;
}  // namespace PreferenceRows

}  // namespace cantelo
