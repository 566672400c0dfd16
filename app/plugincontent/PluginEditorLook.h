#pragma once

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

// The look-and-feel every plug-in editor of a process shares (one instance, held through
// juce::SharedResourcePointer), in the colour mode of the settings when it is made.
class PluginLookAndFeel : public LookAndFeel_NW {
public:
    PluginLookAndFeel();
};

namespace PluginEditorLook {

// The interface font of the settings (kept when the file does not load), the colour
// mode of the settings, the look-and-feel as the desktop's default, and a look-and-feel
// change sent to every component on the desktop, last first.
void Install(LookAndFeel_NW& look);

}  // namespace PluginEditorLook

}  // namespace cantelo
