#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class NoteLabelSequence;

// The note commands of one note area (flags, slurs, quantizing, selection steps,
// phoneme edits, the romaji switch) and its keyboard operations (Tab between the
// inline editors, moves of the selection by key, a series selected by key). It
// works on the area's notes, selection and note operations as the area's own code
// does; the area hands its commands and keys here. Message thread only.
class NoteAreaCommands {
public:
    explicit NoteAreaCommands(NoteLabelSequence& area) : area(area) {}
    NoteAreaCommands(const NoteAreaCommands&) = delete;
    NoteAreaCommands& operator=(const NoteAreaCommands&) = delete;

    // Does nothing while the area or its parent is disabled.
    void Invoke(int commandID);
    bool KeyPressed(const juce::KeyPress& key);
    // True for the release of a key the area used.
    bool KeyStateChanged(bool isKeyDown);
    // 0 up, 1 down, 2 left, 3 right by the quantize step, 4 up and 5 down an octave.
    void MoveSelectedNotes(int direction);
    void SelectSeries(bool right);

private:
    NoteLabelSequence& area;
    bool keyConsumed = false;
};

}  // namespace cantelo
