#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The editing menu of the mark strip and its lanes, read from the application's
// command manager: cut, copy, paste, delete, select all and the "Measure" commands,
// then what the place of the click adds.
namespace MarkEditMenu {

struct Extras {
    bool batchLyricEntry = false;  // in the note edit mode
    bool property = false;         // on a mark, with at most one selected
};

juce::PopupMenu Build(juce::ApplicationCommandManager& commands, Extras extras = {});
// Shows the menu at the screen area, inside the song editor window when there is one.
void Show(juce::PopupMenu menu, juce::Component& owner, juce::Rectangle<int> screenArea);

}  // namespace MarkEditMenu

}  // namespace cantelo
