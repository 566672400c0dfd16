#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/DynamicLibrary.h"

namespace cantelo {

// A bare test display has no window manager. The window-manager atoms that JUCE
// looks up only when they exist (WM_PROTOCOLS, WM_STATE, ...) are missing, so the
// first window fails fatally on them, and no window is ever given the input focus,
// so popup menus close at once as if another program had been activated. This
// stands in for the window manager over a connection of its own, which stays
// open: a display server that loses its last client resets and forgets atoms.
class VirtualDisplay {
public:
    static VirtualDisplay& Get();

    // Interns the atoms; call before JUCE connects.
    void Prepare();

    // Gives a shown top-level window the input focus, as a window manager would on a
    // click. The server refuses the focus to a window it has not mapped yet, and such a
    // refusal ends the process, so this first waits (a while at most, running pump
    // between checks) until the window is viewable. False when it never became so.
    bool Focus(void* nativeWindow, const std::function<void()>& pump);

    // Presses (down) or releases a key of the given X key symbol as the keyboard would,
    // through the display server's test extension, so the focused window sees the key
    // go down and up and the key state JUCE reads follows. False when the extension is
    // missing.
    bool FakeKey(unsigned long keySymbol, bool down);
    // Moves the pointer to a point of the screen, and presses or releases its left
    // button there, through the same extension: the windows under the pointer get the
    // motion and button events a mouse would give them. False when the extension is missing.
    bool FakePointer(int screenX, int screenY);
    bool FakeLeftButton(bool down);
    // What the screen shows in the rectangle, as 0xAARRGGBB words row by row (opaque),
    // windows of other programs (a plug-in's own window) included. False without a display.
    bool GrabScreen(int x, int y, int width, int height, std::vector<std::uint32_t>& argb);

private:
    VirtualDisplay();
    bool LoadTestExtension();

    cantelo::platform::DynamicLibrary x11;
    cantelo::platform::DynamicLibrary xtest;
    void* display = nullptr;
};

}  // namespace cantelo
