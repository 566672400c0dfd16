#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The small rounded button in a speaker row's corner that opens the version menu.
class VersionSelectButton : public juce::Button {
public:
    VersionSelectButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Path chevron;
};

}  // namespace cantelo
