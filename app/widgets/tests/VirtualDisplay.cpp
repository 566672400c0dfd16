#include "app/widgets/tests/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kMostViewableChecks = 300;

}  // namespace

VirtualDisplay& VirtualDisplay::Get() {
    static VirtualDisplay instance;
    return instance;
}

VirtualDisplay::VirtualDisplay() {
    if (std::getenv("DISPLAY") == nullptr || !x11.Load("libX11.so.6")) return;
    if (const auto open = x11.FindFunction<Display* (*)(const char*)>("XOpenDisplay")) display = open(nullptr);
}

void VirtualDisplay::Prepare() {
    const auto intern = x11.FindFunction<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (display == nullptr || intern == nullptr || sync == nullptr) return;
    auto* connection = static_cast<Display*>(display);
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        intern(connection, name, False);
    sync(connection, False);
}

bool VirtualDisplay::Focus(void* nativeWindow, const std::function<void()>& pump) {
    const auto attributesOf =
        x11.FindFunction<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    const auto setFocus = x11.FindFunction<int (*)(Display*, Window, int, Time)>("XSetInputFocus");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (display == nullptr || nativeWindow == nullptr || attributesOf == nullptr || setFocus == nullptr ||
        sync == nullptr)
        return false;
    auto* connection = static_cast<Display*>(display);
    const auto window = reinterpret_cast<Window>(nativeWindow);
    for (int check = 0;; ++check) {
        XWindowAttributes attributes{};
        if (attributesOf(connection, window, &attributes) != 0 && attributes.map_state == IsViewable) break;
        if (check == kMostViewableChecks) return false;
        pump();
    }
    setFocus(connection, window, RevertToParent, CurrentTime);
    sync(connection, False);
    return true;
}

bool VirtualDisplay::LoadTestExtension() {
    return display != nullptr && (xtest.IsLoaded() || xtest.Load("libXtst.so.6"));
}

bool VirtualDisplay::FakeKey(unsigned long keySymbol, bool down) {
    if (!LoadTestExtension()) return false;
    const auto fake = xtest.FindFunction<int (*)(Display*, unsigned int, Bool, unsigned long)>("XTestFakeKeyEvent");
    const auto toKeyCode = x11.FindFunction<KeyCode (*)(Display*, KeySym)>("XKeysymToKeycode");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (fake == nullptr || toKeyCode == nullptr || sync == nullptr) return false;
    auto* connection = static_cast<Display*>(display);
    const KeyCode code = toKeyCode(connection, static_cast<KeySym>(keySymbol));
    if (code == 0) return false;
    fake(connection, code, down ? True : False, CurrentTime);
    sync(connection, False);
    return true;
}

bool VirtualDisplay::FakePointer(int screenX, int screenY) {
    if (!LoadTestExtension()) return false;
    const auto fake = xtest.FindFunction<int (*)(Display*, int, int, int, unsigned long)>("XTestFakeMotionEvent");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (fake == nullptr || sync == nullptr) return false;
    auto* connection = static_cast<Display*>(display);
    fake(connection, -1, screenX, screenY, CurrentTime);
    sync(connection, False);
    return true;
}

bool VirtualDisplay::FakeLeftButton(bool down) {
    if (!LoadTestExtension()) return false;
    const auto fake = xtest.FindFunction<int (*)(Display*, unsigned int, Bool, unsigned long)>("XTestFakeButtonEvent");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (fake == nullptr || sync == nullptr) return false;
    auto* connection = static_cast<Display*>(display);
    fake(connection, 1, down ? True : False, CurrentTime);
    sync(connection, False);
    return true;
}
