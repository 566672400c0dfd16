/*
 * Skips equal text, so a label refreshed repeatedly announces only real changes, once the new text
 * is in place.
 */
#include "app/widgets/SetLabelTextIfChanged.h"

#include "app/widgets/AccessibilityEvents.h"

namespace cantelo {

void SetLabelTextIfChanged(juce::Label& label, const juce::String& text) {
    if (label.getText() == text) return;
    label.setText(text, juce::dontSendNotification);
    AccessibilityEvents::Raise(label, juce::AccessibilityEvent::titleChanged);
}

}  // namespace cantelo
