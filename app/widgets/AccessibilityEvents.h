#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// Accessibility events of the program's own widgets go through here: the event
// reaches the component's handler, and an observer (a diagnostics view, a test)
// hears it too, on platforms whose assistive technology JUCE does not serve as well.
// Message thread only.
namespace AccessibilityEvents {

using Observer = std::function<void(const juce::Component&, juce::AccessibilityEvent)>;

// Raises the event when the component has a handler; false when it has none.
bool Raise(juce::Component& component, juce::AccessibilityEvent event);

// Installs an observer for its lifetime.
class ScopedObserver {
public:
    explicit ScopedObserver(Observer observer);
    ~ScopedObserver();
    ScopedObserver(const ScopedObserver&) = delete;
    ScopedObserver& operator=(const ScopedObserver&) = delete;

private:
    Observer previous;
};

}  // namespace AccessibilityEvents

}  // namespace cantelo
