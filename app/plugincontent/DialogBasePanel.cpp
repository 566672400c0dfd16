/*
 * Draws a translucent layer holding one dialog and a close button. SetContent swaps the dialog
 * through DropContent, notes its size and has resized place it; Close only hides the layer and
 * deletes nothing. The panel keeps a raw pointer with an ownership flag, so a component passed as
 * not owned must stay alive while it is set, because paint and resized use it.
 */
#include "app/plugincontent/DialogBasePanel.h"

#include <algorithm>

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr juce::uint32 kInitialNormal = 0xffd3d3d3;
constexpr juce::uint32 kInitialPressed = 0xffffffff;
constexpr float kCrossHeight = 30.0f;
constexpr int kMargin = 10;
constexpr int kCloseSize = 25;

// Each of red, green and blue scaled by 5/7 towards black, or towards white.
juce::Colour Darker(juce::Colour c) {
    return juce::Colour::fromRGBA(static_cast<juce::uint8>(c.getRed() * 5 / 7),
                                  static_cast<juce::uint8>(c.getGreen() * 5 / 7),
                                  static_cast<juce::uint8>(c.getBlue() * 5 / 7), c.getAlpha());
}

// Scales the distance to 255, so 211 becomes 255 - 44 * 5 / 7 = 224 and 255 stays as it is.
juce::Colour Lighter(juce::Colour c) {
    const auto lift = [](juce::uint8 v) { return static_cast<juce::uint8>(255 - (255 - v) * 5 / 7); };
    return juce::Colour::fromRGBA(lift(c.getRed()), lift(c.getGreen()), lift(c.getBlue()), c.getAlpha());
}

}  // namespace

DialogBasePanel::DialogBasePanel()
    : closeButton("dismissButton", juce::Colour(kInitialNormal), juce::Colour(kInitialNormal),
                  juce::Colour(kInitialPressed)) {
    addAndMakeVisible(closeButton);
    closeButton.onClick = [this] { Close(); };
    // The button has no shape until this call, which also replaces the initial colours.
    lookAndFeelChanged();
}

DialogBasePanel::~DialogBasePanel() {
    DropContent();
}

void DialogBasePanel::DropContent() {
    if (content == nullptr) return;
    removeChildComponent(content);
    if (ownsContent) delete content;
    content = nullptr;
}

void DialogBasePanel::SetContent(juce::Component* component, bool owned) {
    DropContent();
    content = component;
    ownsContent = owned;
    contentWidth = 0;
    contentHeight = 0;
    if (content != nullptr) {
        content->setVisible(true);
        addChildComponent(content);
        // The size is noted before resized can cut the dialog's height, so a panel that grows
        // again can give the full height back.
        contentWidth = content->getWidth();
        contentHeight = content->getHeight();
        // The dialog was added after the button and would cover it; false leaves the keyboard
        // focus alone.
        closeButton.toFront(false);
    }
    resized();
}

void DialogBasePanel::Close() {
    setVisible(false);
    setAlwaysOnTop(false);
}

void DialogBasePanel::lookAndFeelChanged() {
    closeButton.setTitle(TRANS("Close"));
    closeButton.setShape(getLookAndFeel().getCrossShape(kCrossHeight), true, true, false);
    const juce::Colour c = findColour(juce::Label::textColourId);
    closeButton.setColours(c, Darker(c), Lighter(c));
}

void DialogBasePanel::paint(juce::Graphics& g) {
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).withAlpha(kLayerAlpha));
    if (content != nullptr) {
        g.setColour(findColour(LookAndFeel_NW::Background));
        g.fillRect(content->getBounds());
    }
}

void DialogBasePanel::resized() {
    const int iw = std::max(getWidth() - 2 * kMargin, 0);
    const int ih = std::max(getHeight() - 2 * kMargin, 0);
    const int s = std::min(iw, kCloseSize);
    // In a panel 400 wide the button spans x 365 to 390, which keeps the margin at the right edge.
    closeButton.setBounds(iw - s + kMargin, kMargin, s, std::min(ih, kCloseSize));
    if (content != nullptr) {
        // Only the height is limited to the panel: a dialog 255 high becomes 200 in a panel of
        // 200, while its width stays.
        content->setSize(contentWidth, std::min(getHeight(), contentHeight));
        content->setCentrePosition(getWidth() / 2, getHeight() / 2);
    }
}

}  // namespace cantelo
