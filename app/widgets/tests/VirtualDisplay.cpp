/*
 * Looks up Xlib and XTest functions by name at run time and calls them over one shared connection,
 * so that tests can give focus, fake input and read back the screen. The constructor loads libX11
 * and opens the connection; each later call finds the functions it needs and gives up when the
 * connection or a function is missing. Fake input also loads libXtst on first use. Focus changes
 * and fake events end with XSync, since Xlib may otherwise leave the request waiting in its output
 * buffer.
 */
#include "app/widgets/tests/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <initializer_list>

namespace cantelo {

namespace {

constexpr int kMostViewableChecks = 300;

}  // namespace

VirtualDisplay& VirtualDisplay::Get() {
    static VirtualDisplay instance;
    return instance;
}

VirtualDisplay::VirtualDisplay() {
    // Without DISPLAY or the library, display stays null, and that null is what the other methods
    // test before they use the connection.
    if (std::getenv("DISPLAY") == nullptr || !x11.Load("libX11.so.6")) return;
    if (const auto open = x11.FindFunction<Display* (*)(const char*)>("XOpenDisplay")) display = open(nullptr);
}

void VirtualDisplay::Prepare() {
    const auto intern = x11.FindFunction<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (display == nullptr || intern == nullptr || sync == nullptr) return;
    auto* connection = static_cast<Display*>(display);
    // False for only_if_exists makes the server create a missing atom instead of answering None.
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
    // The pointer carries the X window id itself and is not an address to read through.
    const auto window = reinterpret_cast<Window>(nativeWindow);
    for (int check = 0;; ++check) {
        XWindowAttributes attributes{};
        // A zero status means the query failed. IsViewable is stricter than mapped: all ancestors
        // must be mapped too.
        if (attributesOf(connection, window, &attributes) != 0 && attributes.map_state == IsViewable) break;
        // Tested between the check and pump, so a window that never turns viewable is checked 301
        // times and pumped for 300 times.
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
    // XTest takes key codes, not symbols, and 0 means that no key of the current layout gives the
    // symbol. Modifiers are not implied: a capital letter needs its own Shift press.
    const KeyCode code = toKeyCode(connection, static_cast<KeySym>(keySymbol));
    if (code == 0) return false;
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is sent at
    // once.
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
    // Screen -1 means the screen the pointer is already on.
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

bool VirtualDisplay::GrabScreen(int x, int y, int width, int height, std::vector<std::uint32_t>& argb) {
    const auto getImage = x11.FindFunction<XImage* (*)(Display*, Drawable, int, int, unsigned int, unsigned int,
                                                       unsigned long, int)>("XGetImage");
    const auto sync = x11.FindFunction<int (*)(Display*, Bool)>("XSync");
    if (display == nullptr || getImage == nullptr || sync == nullptr || width <= 0 || height <= 0) return false;
    auto* connection = static_cast<Display*>(display);
    // Waits only for requests made on this connection; drawing still queued on another one, such
    // as JUCE's, is not covered.
    sync(connection, False);
    // The rectangle must lie inside the root window, or the server answers with a BadMatch error
    // rather than a clipped image.
    XImage* image = getImage(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned int>(width),
                             static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            // Shifts the mask and the value down together until the mask starts at bit 0, then
            // scales to 0..255. With mask 0xF800 and a field value of 16, the mask becomes 31 and
            // the result is 16 * 255 / 31 = 131. A zero mask has to leave early, as the loop would
            // never end on it.
            const auto channel = [pixel](unsigned long mask) {
                if (mask == 0) return 0u;
                unsigned long value = pixel & mask;
                while ((mask & 1) == 0) {
                    mask >>= 1;
                    value >>= 1;
                }
                return static_cast<unsigned>(value * 255 / mask);
            };
            argb[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
                0xFF000000u | channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}

}  // namespace cantelo
