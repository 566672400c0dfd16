#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's saved state: JUCE's window-state text, with "fs" before the bounds
// when the window was full screen.
namespace WindowPlacement {

struct SavedState {
    bool fullScreen = false;
    juce::String bounds;  // the rest, for juce::ResizableWindow::restoreWindowStateFromString
};

// Leading blanks removed; a leading "fs" noted and dropped.
SavedState Parse(const juce::String& text);

// The bounds moved (and, when larger, shrunk) into the area.
juce::Rectangle<int> KeepInside(juce::Rectangle<int> bounds, juce::Rectangle<int> area);

}  // namespace WindowPlacement
