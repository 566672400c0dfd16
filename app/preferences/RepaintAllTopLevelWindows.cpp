#include "app/preferences/RepaintAllTopLevelWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

void RepaintAllTopLevelWindows() {
    auto& desktop = juce::Desktop::getInstance();
    // A window may close while it handles the change: hold each by a safe pointer.
    juce::Array<juce::Component::SafePointer<juce::Component>> windows;
    for (int i = 0; i < desktop.getNumComponents(); ++i) windows.add(desktop.getComponent(i));
    for (auto& window : windows)
        if (window != nullptr) window->sendLookAndFeelChange();
}

}  // namespace cantelo
