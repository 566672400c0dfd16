#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Asked by a panel to move the play position (the mark lanes do on a click).
class PlayPositionListener {
public:
    virtual ~PlayPositionListener() = default;
    virtual void PlayPositionRequested(double seconds) = 0;
};

class PlayPositionBroadcaster {
public:
    void AddPlayPositionListener(PlayPositionListener* listener) { listeners.add(listener); }
    void RemovePlayPositionListener(PlayPositionListener* listener) { listeners.remove(listener); }
    void RequestPlayPosition(double seconds) {
        listeners.call([seconds](PlayPositionListener& l) { l.PlayPositionRequested(seconds); });
    }

private:
    juce::ListenerList<PlayPositionListener> listeners;
};

}  // namespace cantelo
