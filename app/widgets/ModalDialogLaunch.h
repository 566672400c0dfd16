#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// Shows the dialog of the options modally without running a nested message loop. The
// window belongs to owner: it takes owner's look-and-feel and the colour-adjustment
// effect of owner's top-level component, when that has one, and hands its modal result
// to onResult when it closes, unless owner has gone by then. The window deletes itself
// once closed; the pointer is for callers that want to close it early.
juce::DialogWindow* LaunchModalDialog(juce::DialogWindow::LaunchOptions& options, juce::Component& owner,
                                      std::function<void(int result)> onResult);

// Ends the modal state of the dialog window that holds the content, if it still has one.
void EndEnclosingDialog(juce::Component& content, int result);

}  // namespace cantelo
