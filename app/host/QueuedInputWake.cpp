#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/host/QueuedInputWake.h"

namespace cantelo {

namespace {

// A message of a type of its own, which the toolkit passes over.
void SendEmptyMessage(::Display* display, ::Window target, Atom type) {
    auto* x = juce::X11Symbols::getInstance();
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.display = display;
    message.xclient.window = target;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    x->xSendEvent(display, target, False, NoEventMask, &message);
    x->xFlush(display);
}

}  // namespace

QueuedInputWake::QueuedInputWake(juce::Component& windowToWake) : window(windowToWake) {
    startTimer(kCheckMilliseconds);
}

QueuedInputWake::~QueuedInputWake() {
    stopTimer();
}

void QueuedInputWake::timerCallback() {
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = window.getPeer();
    if (windowSystem == nullptr || peer == nullptr) return;
    ::Display* display = windowSystem->getDisplay();
    if (display == nullptr) return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Counted without reading the connection: only what is already in the queue.
    if (juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) == 0) return;
    ++wakeCount;
    // Named once: naming asks the display and waits for its answer.
    if (messageType == 0)
        messageType = juce::X11Symbols::getInstance()->xInternAtom(display, "CANTELO_QUEUED_INPUT", False);
    SendEmptyMessage(display, (::Window)(juce::pointer_sized_uint)peer->getNativeHandle(), messageType);
}

}  // namespace cantelo
