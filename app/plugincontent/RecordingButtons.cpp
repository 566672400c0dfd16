/*
 * Splits a button into a dot column on the left and a text column on the right and paints both
 * over the look-and-feel's background. Both area functions start from Inner, so the two columns
 * add up to one inner width.
 */
#include "app/plugincontent/RecordingButtons.h"

#include <algorithm>

namespace cantelo {

namespace plugincontent {

namespace {

constexpr int kTextParts = 5;
constexpr int kAllParts = 6;
constexpr int kTextLeftGap = 5;
constexpr int kTextRightTrim = 2;
constexpr int kNarrowestText = 3;
const juce::Colour kRecordingRed{0xFFFF0000};

struct InnerArea {
    int w = 0;
    int h = 0;
    int textWidth = 0;
    int dotWidth = 0;
};

// Sizes stop at zero for a button smaller than its insets. The dot column takes the rounding
// remainder: 96 x 26 gives an inner 90 x 20, split into 75 for text and 15 for the dot.
InnerArea Inner(int width, int height) {
    InnerArea inner;
    inner.w = std::max(width - 2 * TransferButton::kInset, 0);
    inner.h = std::max(height - 2 * TransferButton::kInset, 0);
    inner.textWidth = inner.w * kTextParts / kAllParts;
    inner.dotWidth = inner.w - inner.textWidth;
    return inner;
}

}  // namespace

juce::Rectangle<int> TransferButton::TextArea(int width, int height) {
    const InnerArea inner = Inner(width, height);
    // The trim of 2 is the gap of 5 less the inset of 3, so at 96 wide the text spans 20 to 93,
    // the inner right edge. Under 3 the width is 0, as the trim could make it negative.
    const int textWidth = inner.textWidth < kNarrowestText ? 0 : inner.textWidth - kTextRightTrim;
    return {inner.dotWidth + kTextLeftGap, kInset, textWidth, inner.h};
}

juce::Rectangle<int> TransferButton::DotArea(int width, int height) {
    const InnerArea inner = Inner(width, height);
    // The smaller side keeps the dot round: at 96 x 26 it is 15 wide and sits at (3, 5).
    const int size = std::min(inner.h, inner.dotWidth);
    return {(inner.dotWidth - size) / 2 + kInset, (inner.h - size) / 2 + kInset, size, size};
}

void TransferButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    const bool on = getToggleState();
    getLookAndFeel().drawButtonBackground(
        g, *this, findColour(on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId),
        highlighted, down);
    const juce::Colour text = findColour(juce::TextButton::textColourOffId);
    g.setColour(text);
    g.setFont(juce::Font("Arial", kFontHeight, juce::Font::plain));
    g.drawText(getButtonText(), TextArea(getWidth(), getHeight()), juce::Justification::centred, true);
    g.setColour(on ? kRecordingRed : text);
    g.fillEllipse(DotArea(getWidth(), getHeight()).toFloat());
}

juce::Rectangle<float> RecordSettingsButton::getImageBounds() const {
    return juce::Rectangle<int>(kInset, kInset, std::max(getWidth() - 2 * kInset, 0),
                                std::max(getHeight() - 2 * kInset, 0))
        .toFloat();
}

}  // namespace plugincontent

}  // namespace cantelo
