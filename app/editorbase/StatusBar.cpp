/*
 * Shows one line of text chosen from two layers: a timed message that expires, and a standing
 * message that appears when no timed one covers it. SetMessage starts the timer, and timerCallback
 * or ClearMessageOf removes the timed layer and brings the standing text back. A lock guards the
 * fields of both layers; titles, announcements and repaints follow after it is released.
 * StatusBarContainer lets a nested component reach the bar by searching its parents.
 */
#include "app/editorbase/StatusBar.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr float kTextHeight = 15.0f;
constexpr int kTextLeft = 10;
// The failure and warning backgrounds: pure red and orange-red darkened by 1.4.
constexpr double kDarkening = 1.4;

juce::Colour Darkened(juce::uint8 r, juce::uint8 g, juce::uint8 b) {
    // The cast drops the fraction: 255 / 1.4 becomes 182 and 69 / 1.4 becomes 49.
    const auto scale = [](juce::uint8 c) { return static_cast<juce::uint8>(static_cast<double>(c) / kDarkening); };
    return juce::Colour(scale(r), scale(g), scale(b));
}

}  // namespace

StatusBar::StatusBar() {
    setName("status bar");
}

StatusBar::~StatusBar() {
    stopTimer();
}

void StatusBar::SetMessage(Kind newKind, const juce::String& newText, int newValue) {
    bool same = false;
    {
        const juce::ScopedLock scopedLock(lock);
        // Compared before the fields are overwritten. A repeated message is not announced again,
        // but it does get a full new display time; a different value alone does not make it new.
        same = newKind == kind && newText == text;
        kind = newKind;
        text = newText;
        value = newValue;
    }
    setTitle(newText);
    if (newText.isNotEmpty() && !same) {
        if (newKind == Kind::Failure || newKind == Kind::Warning)
            Announce(newText, juce::AccessibilityHandler::AnnouncementPriority::high);
        else if (newKind == Kind::Advice)
            Announce(newText, juce::AccessibilityHandler::AnnouncementPriority::medium);
    }
    stopTimer();
    repaint();
    startTimer(kShowMilliseconds);
}

// Removes the timed message if it still carries this value, so a late call cannot wipe out a newer
// message with another value. Zero means no value and never matches.
void StatusBar::ClearMessageOf(int clearedValue) {
    {
        const juce::ScopedLock scopedLock(lock);
        if (clearedValue == 0 || clearedValue != value) return;
        ClearMessage();
    }
    Clear();
}

void StatusBar::SetStandingMessage(Kind newKind, const juce::String& newText) {
    bool announce = false;
    bool shown = false;
    {
        const juce::ScopedLock scopedLock(lock);
        announce = newText.isNotEmpty() && (newText != standingText || newKind != standingKind);
        standingKind = newText.isEmpty() ? Kind::None : newKind;
        standingText = newText;
        // While a timed message is present, the standing one is stored without an announcement or
        // title change; Clear sets the title later.
        shown = text.isEmpty();
    }
    if (shown) setTitle(newText);
    if (announce && shown)
        Announce(newText, newKind == Kind::Failure || newKind == Kind::Warning
                              ? juce::AccessibilityHandler::AnnouncementPriority::high
                              : juce::AccessibilityHandler::AnnouncementPriority::medium);
    repaint();
}

juce::String StatusBar::GetStandingText() const {
    const juce::ScopedLock scopedLock(lock);
    return standingText;
}

juce::String StatusBar::GetShownText() const {
    const juce::ScopedLock scopedLock(lock);
    return text.isNotEmpty() && kind != Kind::None ? text : standingText;
}

StatusBar::Kind StatusBar::GetKind() const {
    const juce::ScopedLock scopedLock(lock);
    return kind;
}

juce::String StatusBar::GetText() const {
    const juce::ScopedLock scopedLock(lock);
    return text;
}

int StatusBar::GetValue() const {
    const juce::ScopedLock scopedLock(lock);
    return value;
}

void StatusBar::Announce(const juce::String& announcement, juce::AccessibilityHandler::AnnouncementPriority priority) {
    juce::AccessibilityHandler::postAnnouncement(announcement, priority);
}

void StatusBar::timerCallback() {
    {
        const juce::ScopedLock scopedLock(lock);
        ClearMessage();
    }
    Clear();
}

// Does not lock, so the caller must hold the lock. Clear is the second half and runs after the
// lock is released.
void StatusBar::ClearMessage() {
    kind = Kind::None;
    text.clear();
    value = 0;
}

void StatusBar::Clear() {
    setTitle(GetStandingText());
    stopTimer();
    repaint();
}

juce::Colour StatusBar::BackgroundOf(Kind messageKind) const {
    switch (messageKind) {
        case Kind::Failure: return Darkened(255, 0, 0);
        case Kind::Warning: return Darkened(255, 69, 0);
        default: return getLookAndFeel().findColour(LookAndFeel_NW::Background);
    }
}

juce::Colour StatusBar::TextColourOf(Kind messageKind) const {
    if (messageKind == Kind::Failure || messageKind == Kind::Warning) return juce::Colours::white;
    return getLookAndFeel().findColour(juce::Label::textColourId);
}

void StatusBar::paint(juce::Graphics& g) {
    const juce::ScopedLock scopedLock(lock);
    // Makes the same choice as GetShownText, but also needs the kind for the colours.
    const bool timed = text.isNotEmpty() && kind != Kind::None;
    const Kind shownKind = timed ? kind : standingKind;
    const juce::String& shown = timed ? text : standingText;
    if (shown.isEmpty() || shownKind == Kind::None) {
        g.fillAll(BackgroundOf(Kind::None));
        return;
    }
    g.fillAll(BackgroundOf(shownKind));
    g.setColour(TextColourOf(shownKind));
    g.setFont(juce::Font(kTextHeight));
    g.drawText(shown, getLocalBounds().withTrimmedLeft(kTextLeft), juce::Justification::centredLeft, true);
}

std::unique_ptr<juce::AccessibilityHandler> StatusBar::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::staticText);
}

// Starts at the parent, so a component that is itself a container finds the next one outside it. A
// null component or a chain without a container gives null, and Show then drops the message.
StatusBarContainer* StatusBarContainer::FindFor(juce::Component* component) {
    for (auto* c = component == nullptr ? nullptr : component->getParentComponent(); c != nullptr;
         c = c->getParentComponent())
        if (auto* container = dynamic_cast<StatusBarContainer*>(c)) return container;
    return nullptr;
}

void StatusBarContainer::Show(juce::Component* component, StatusBar::Kind kind, const juce::String& text, int value) {
    if (auto* container = FindFor(component)) container->ShowStatusMessage(kind, text, value);
}

}  // namespace cantelo
