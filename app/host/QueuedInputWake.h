#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Input the window system sent can sit unread in the toolkit's queue: the toolkit reads
// the display's events only when the connection has something to read, and a reply it
// waited for meanwhile (a paint, a pointer query) brings the events that came with it
// into the queue too. A click or key with no event after it then waits for the next one
// (a mouse move), seconds later or never. Checked on a short timer: when input is
// queued, an empty message to the window makes the connection readable, and the toolkit
// reads the whole queue.
class QueuedInputWake : private juce::Timer {
public:
    static constexpr int kCheckMilliseconds = 15;

    explicit QueuedInputWake(juce::Component& window);
    ~QueuedInputWake() override;

    // How many times queued input was found and the connection woken.
    int GetWakeCount() const { return wakeCount; }

private:
    void timerCallback() override;

    juce::Component& window;
    int wakeCount = 0;
    unsigned long messageType = 0;  // the display's name for the empty message's type
};

}  // namespace cantelo
