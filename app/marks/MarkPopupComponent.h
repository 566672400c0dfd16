#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace cantelo {

class IMusicalMark;

// The base of the small editors a double click on a mark opens in a popup menu.
// A popup never edits the score: it hands a changed copy of its mark to the song
// track as one undoable edit and then tells its owner, only when the track took it.
class MarkPopupComponent : public juce::PopupMenu::CustomComponent {
public:
    using Callback = std::function<void(std::vector<juce::ValueTree>)>;

    MarkPopupComponent(IMusicalMark& marks, juce::ValueTree mark, int index, Callback onMarksChanged);

    const juce::ValueTree& GetMark() const { return mark; }
    Callback onMarksChanged;

protected:
    // Changes a copy of the mark and passes it on; whether the track took it.
    bool Apply(const std::function<void(juce::ValueTree&)>& change, bool adjustLyrics);
    // Closes the enclosing menu, which then deletes the popup.
    void Close() { triggerMenuItem(); }
    // Gives the component the keyboard focus once the menu shows, if it still exists.
    static void FocusWhenShown(juce::Component& component);

    IMusicalMark& marks;
    juce::ValueTree mark;
    int index;
};

// A popup's preset button: square corners, filled in the button colour, the accent
// colour under the mouse, and faded while disabled.
class MusicalSymbolPopupButton : public juce::TextButton {
public:
    explicit MusicalSymbolPopupButton(const juce::String& text);
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

}  // namespace cantelo
