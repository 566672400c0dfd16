/*
 * Sends widget events first to JUCE's handler and then to one process-wide observer slot, which
 * scoped objects swap in and restore.
 */
#include "app/widgets/AccessibilityEvents.h"

namespace cantelo {

namespace AccessibilityEvents {

namespace {

Observer& CurrentObserver() {
    static Observer observer;
    return observer;
}

}  // namespace

bool Raise(juce::Component& component, juce::AccessibilityEvent event) {
    juce::AccessibilityHandler* handler = component.getAccessibilityHandler();
    if (handler == nullptr) return false;
    handler->notifyAccessibilityEvent(event);
    if (const Observer& observer = CurrentObserver()) observer(component, event);
    return true;
}

// Each observer saves the one it replaces, so nested ones must be destroyed in reverse order of
// creation.
ScopedObserver::ScopedObserver(Observer observer) : previous(std::move(CurrentObserver())) {
    CurrentObserver() = std::move(observer);
}

ScopedObserver::~ScopedObserver() {
    CurrentObserver() = std::move(previous);
}

}  // namespace AccessibilityEvents

}  // namespace cantelo
