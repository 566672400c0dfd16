/*
 * Carries an edit from a mark popup to the song track: a subclass passes Apply a change, Apply
 * runs it on a copy, and the owner's callback follows if the track accepts. The preset button used
 * in such popups paints itself here too.
 */
#include "app/marks/MarkPopupComponent.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/songtrack/IMusicalMark.h"

namespace cantelo {

MarkPopupComponent::MarkPopupComponent(IMusicalMark& marks_, juce::ValueTree mark_, int index_,
                                       Callback onMarksChanged_)
    : juce::PopupMenu::CustomComponent(false),
      onMarksChanged(std::move(onMarksChanged_)),
      marks(marks_),
      mark(std::move(mark_)),
      index(index_) {}

bool MarkPopupComponent::Apply(const std::function<void(juce::ValueTree&)>& change, bool adjustLyrics) {
    juce::ValueTree copy = mark.createCopy();
    change(copy);
    if (!marks.ChangeMarks({index}, {copy}, adjustLyrics)) return false;
    if (onMarksChanged) onMarksChanged({copy});
    return true;
}

void MarkPopupComponent::FocusWhenShown(juce::Component& component) {
    // The call waits for the message loop because a component has no window to take focus in until
    // the menu is up. The safe pointer turns null if the component is deleted meanwhile.
    juce::MessageManager::callAsync([target = juce::Component::SafePointer<juce::Component>(&component)] {
        if (target != nullptr && target->isShowing() && target->getPeer() != nullptr) target->grabKeyboardFocus();
    });
}

MusicalSymbolPopupButton::MusicalSymbolPopupButton(const juce::String& text) : juce::TextButton(text) {
    setConnectedEdges(ConnectedOnLeft | ConnectedOnRight | ConnectedOnTop | ConnectedOnBottom);
}

void MusicalSymbolPopupButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    juce::Colour fill = findColour(LookAndFeel_NW::ButtonBackground);
    // Disabled is tested first, so a disabled button shows no accent under the mouse.
    if (!isEnabled())
        fill = fill.overlaidWith(
            findColour(juce::PopupMenu::backgroundColourId).withAlpha(static_cast<juce::uint8>(0x99)));
    else if (highlighted || down)
        fill = findColour(LookAndFeel_NW::Accent);
    g.setColour(fill);
    g.fillRect(getLocalBounds().reduced(1));
    getLookAndFeel().drawButtonText(g, *this, false, false);
}

}  // namespace cantelo
