#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// A tab of the preferences window: its name translated when painted, the current
// tab in the accent colour, a hovered one lighter in dark mode and darker in light.
class PreferenceTabButton : public juce::TabBarButton {
public:
    PreferenceTabButton(const juce::String& name, juce::TabbedButtonBar& bar);

    static constexpr int kTabLength = 30;
    // The fill of a tab in the given state.
    juce::Colour GetFillColour() const;

    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    int getBestTabLength(int depth) override;
};

}  // namespace cantelo
