/*
 * Shows the progress of a long operation, passing figures from a worker thread to the message
 * thread. SetDone stores the fraction in an atomic and, while the overlay is shown, triggers an
 * async update; on the message thread ShowProgress then copies it into barValue, the plain double
 * the bar reads, and repaints. Start must come before the first SetDone, because it sets the total
 * the fraction is based on.
 */
#include "app/widgets/ProgressComponent.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr juce::uint8 kProgressOverlayAlpha = 0xB2;
constexpr int kBarMargin = 15;
constexpr int kMinBarHeight = 10;
constexpr int kProgressButtonWidth = 80;
constexpr int kProgressButtonHeight = 36;
constexpr int kButtonBottomGap = 51;

}  // namespace

ProgressComponent::ProgressComponent() {
    Reset();
    // The bar keeps a reference to barValue, not a copy, so later writes to barValue move it.
    progressBar = std::make_unique<juce::ProgressBar>(barValue);
    progressBar->setPercentageDisplay(false);
    cancelButton = std::make_unique<juce::TextButton>(juce::translate("Cancel"));
    addChildComponent(*progressBar);
    addChildComponent(*cancelButton);
    cancelButton->addListener(this);
    shown = isVisible();
}

ProgressComponent::~ProgressComponent() {
    cancelButton->removeListener(this);
    cancelButton.reset();
    progressBar.reset();
}

void ProgressComponent::Reset() {
    total = 0;
    done = 0;
    progress = 0.0;
    barValue = 0.0;
    cancelCommand = 0;
    message.clear();
}

void ProgressComponent::Start(juce::uint64 totalUnits, int command, const juce::String& text) {
    Reset();
    total = totalUnits;
    cancelCommand = command;
    message = text;
}

void ProgressComponent::SetDone(juce::uint64 doneUnits) {
    done = doneUnits;
    const juce::uint64 units = total.load();
    // A total of 0 leaves progress as it was and avoids dividing by zero; 50 of 200 units gives
    // 0.25.
    if (units != 0) progress = static_cast<double>(doneUnits) / static_cast<double>(units);
    // Several triggers before the message thread gets round to them merge into one update, so
    // frequent calls do not flood the queue.
    if (shown.load()) repaintPoster.triggerAsyncUpdate();
}

juce::String ProgressComponent::GetPercentText() const {
    // Truncates: 199 of 200 units gives 99.5 and shows 99%.
    return juce::String(static_cast<int>(progress.load() * 100.0)) + "%";
}

juce::Rectangle<int> ProgressComponent::GetPercentArea(int width, int height) {
    return {0, height / 3, width, height / 6};
}

juce::Rectangle<int> ProgressComponent::GetMessageArea(int width, int height) {
    return {0, 0, width, juce::jmin(height, height / 3)};
}

float ProgressComponent::GetPercentFontHeight(int height) {
    return juce::jmax(32.0f, static_cast<float>(height / 21.0));
}

float ProgressComponent::GetMessageFontHeight(int height) {
    return juce::jmax(24.0f, static_cast<float>(height / 28.0));
}

void ProgressComponent::visibilityChanged() {
    const bool visible = isVisible();
    if (visible) cancelButton->setButtonText(juce::translate("Cancel"));
    cancelButton->setVisible(visible);
    progressBar->setVisible(visible);
    shown = visible;
}

void ProgressComponent::resized() {
    const int w = getWidth(), h = getHeight();
    // At a height of 600 the message fills 0 to 200, the percentage 200 to 300, the bar 315 to 333
    // and the button 549 to 585.
    progressBar->setBounds(kBarMargin, h / 2 + kBarMargin, w - 2 * kBarMargin, juce::jmax(kMinBarHeight, h / 32));
    cancelButton->setBounds((w - kProgressButtonWidth) / 2, h - kButtonBottomGap, kProgressButtonWidth, kProgressButtonHeight);
}

void ProgressComponent::ShowProgress() {
    barValue = progress.load();
    repaint();
}

void ProgressComponent::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    // The bar reads its value on the message thread only.
    barValue = progress.load();

    g.fillAll(findColour(LookAndFeel_NW::Background).withAlpha(kProgressOverlayAlpha));

    g.setColour(findColour(LookAndFeel_NW::Accent));
    g.setFont(GetPercentFontHeight(h));
    g.drawText(GetPercentText(), GetPercentArea(w, h), juce::Justification::centredBottom, true);

    g.setColour(findColour(juce::TextEditor::textColourId));
    g.setFont(GetMessageFontHeight(h));
    g.drawText(juce::translate(message), GetMessageArea(w, h), juce::Justification::centredBottom, true);
}

void ProgressComponent::buttonClicked(juce::Button* button) {
    if (button != cancelButton.get()) return;
    // Posted, so the parent handles the command after this click has returned; the overlay neither
    // hides nor resets itself here.
    if (juce::Component* parent = getParentComponent()) parent->postCommandMessage(cancelCommand);
}

}  // namespace cantelo
