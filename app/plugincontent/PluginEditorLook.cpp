/*
 * Puts the configured font and colour mode into a look-and-feel, then makes it the desktop's
 * default.
 */
#include "app/plugincontent/PluginEditorLook.h"

#include "app/common/Config.h"

namespace cantelo {

PluginLookAndFeel::PluginLookAndFeel()
    : LookAndFeel_NW(LookAndFeel_NW::IsDarkColourMode(Config::GetInstance().GetColorMode())) {}

namespace PluginEditorLook {

void Install(LookAndFeel_NW& look) {
    juce::MemoryBlock font;
    if (Config::GetInstance().GetFontFile().loadFileAsData(font) && font.getSize() > 0)
        look.SetTypeface(font.getData(), font.getSize());
    look.SetColourMode(LookAndFeel_NW::IsDarkColourMode(Config::GetInstance().GetColorMode()));
    juce::Desktop& desktop = juce::Desktop::getInstance();
    desktop.setDefaultLookAndFeel(&look);
    // The font and colours are set by now, so components read the final look. Counting down keeps
    // the remaining indexes valid if a component leaves the desktop while handling the change.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent(i)) component->sendLookAndFeelChange();
}

}  // namespace PluginEditorLook

}  // namespace cantelo
