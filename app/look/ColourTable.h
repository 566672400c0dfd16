#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

// One colour of the two themes: a colour identifier (the program's own or JUCE's)
// with its dark and light ARGB values.
struct ThemeColour {
    int colourId;
    juce::uint32 dark;
    juce::uint32 light;
};

// Every colour the themes set, in the order they are applied; built once.
const std::vector<ThemeColour>& GetThemeColourTable();

}  // namespace cantelo
