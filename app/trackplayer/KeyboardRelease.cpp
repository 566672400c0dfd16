#include "app/trackplayer/KeyboardRelease.h"

namespace cantelo {

KeyboardRelease::KeyboardRelease(juce::MidiKeyboardState& keyboardState) : keyboard(keyboardState) {
    keyboard.addListener(this);
}

KeyboardRelease::~KeyboardRelease() {
    keyboard.removeListener(this);
}

// A key that goes down after the flag is taken is released here or on the next call.
void KeyboardRelease::ReleaseAll() {
    if (keyWentDown.exchange(false)) keyboard.allNotesOff(0);
}

void KeyboardRelease::handleNoteOn(juce::MidiKeyboardState*, int, int, float) {
    keyWentDown = true;
}

}  // namespace cantelo
