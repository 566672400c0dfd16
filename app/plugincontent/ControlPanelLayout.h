#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace cantelo {

namespace plugincontent {

// Where the plug-in's tool column puts its controls for a size, top to bottom: undo
// and redo, the four read-outs (position, tempo, time signature, tuning) with their
// captions, the transport buttons, the quantize box with its caption, the edit tools,
// the language and freeze buttons, and in the instrument's column the transfer row at
// the very bottom. Lower columns drop the captions, then shrink the buttons, then put
// language and freeze side by side.
struct ControlPanelLayout {
    static constexpr int kNumReadOuts = 4;

    // T(k) of the column's thresholds for its width.
    static int Threshold(int k, int width);
    static ControlPanelLayout Compute(int width, int height, bool withTransferRow = false);

    bool captionsShown = false;
    int buttonHeight = 0;
    juce::Rectangle<int> undo, redo;
    std::array<juce::Rectangle<int>, kNumReadOuts> captions, readOuts;
    juce::Rectangle<int> playControl;
    juce::Rectangle<int> quantizeCaption, quantizeBox;
    juce::Rectangle<int> editToolBar;
    juce::Rectangle<int> language, freeze;
    juce::Rectangle<int> transfer, recordSettings;
    // The background behind the read-outs.
    juce::Rectangle<int> readOutBackground;
};

}  // namespace plugincontent

}  // namespace cantelo
