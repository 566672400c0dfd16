/*
 * Builds a grid of text buttons from the phoneme table of a voice language and turns a click into
 * an action message. SetVoiceLanguageID discards the old buttons, adds the new ones through
 * AddButton and lays them out by calling resized. The vector owns the buttons while the component
 * tree holds plain pointers to them, so they leave the tree before they are destroyed.
 */
#include "app/editorbase/PhonemePanel.h"

#include <algorithm>

#include "app/look/LookAndFeel_NW.h"
#include "app/lyrics/PhonemeInventories.h"

namespace cantelo {

PhonemePanel::PhonemePanel() {
    setName("PhonemePanel");
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(TRANS("Phoneme"));
}

PhonemePanel::~PhonemePanel() {
    removeAllActionListeners();
    removeAllChildren();
    buttons.clear();
}

void PhonemePanel::SetVoiceLanguageID(int languageId) {
    // Runs from the last child down, so that a removal does not shift the indices still to be
    // visited.
    for (int i = getNumChildComponents() - 1; i >= 0; --i) removeChildComponent(i);
    buttons.clear();
    const auto language = static_cast<SingerConstants::VoiceLanguageID>(languageId);
    for (const auto& phoneme : SingerConstants::GetPhonemeTable(language)) AddButton(phoneme);
    for (const auto& suffix : SingerConstants::GetPhonemeSuffixes(language)) AddButton(suffix);
    // New children do not change the panel's own size, so the layout has to be asked for here.
    resized();
}

void PhonemePanel::AddButton(const juce::String& text) {
    auto button = std::make_unique<juce::TextButton>(text);
    button->setButtonText(text);
    button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                              juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    // The caret stays in the phoneme field the buttons type into; the keyboard can
    // still reach the buttons.
    button->setMouseClickGrabsKeyboardFocus(false);
    juce::Component::SafePointer<juce::TextButton> safe(button.get());
    button->onClick = [this, safe] {
        if (safe != nullptr) sendActionMessage(safe->getButtonText());
    };
    addAndMakeVisible(*button);
    buttons.push_back(std::move(button));
}

// Rounds up to whole rows: 13 buttons give (13 + 11) / 12 = 2 rows and 80 pixels, while 0 or a
// negative count gives 0.
int PhonemePanel::RequiredHeight(int buttonCount) {
    const int rows = (std::max(buttonCount, 0) + kButtonsPerRow - 1) / kButtonsPerRow;
    return rows * kButtonSize;
}

juce::TextButton* PhonemePanel::GetButton(int index) const {
    return index >= 0 && index < GetNumButtons() ? buttons[static_cast<size_t>(index)].get() : nullptr;
}

void PhonemePanel::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::ContentBackground));
}

void PhonemePanel::resized() {
    // A panel 500 wide starts the grid at x = 10, and button 12 opens the second row at (10, 40).
    // Below 480 the start is negative, so both sides are cut off equally.
    const int left = (getWidth() - kButtonsPerRow * kButtonSize) / 2;
    for (int i = 0; i < GetNumButtons(); ++i) {
        const juce::Rectangle<int> cell(left + (i % kButtonsPerRow) * kButtonSize, (i / kButtonsPerRow) * kButtonSize,
                                        kButtonSize, kButtonSize);
        auto& button = *buttons[static_cast<size_t>(i)];
        if (button.getBounds() != cell) button.setBounds(cell);
    }
}

void PhonemePanel::lookAndFeelChanged() {
    setTitle(TRANS("Phoneme"));
}

std::unique_ptr<juce::AccessibilityHandler> PhonemePanel::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

}  // namespace cantelo
