#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// One edit mode of the editor's tool bar: a tab labelled with the code, in the
// colour of the colour identifier, selected by the command.
struct EditToolDescriptor {
    juce::String code;
    juce::String name;
    int colourId = 0;
    juce::String icon;   // SVG text
    int curveKind = -1;  // the edit mode; -1 for notes
    int commandId = 0;
    juce::String tooltip;
    bool curveTool = false;
};

}  // namespace cantelo
