#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The main panel's view shared with its panels: the visible tick range, the visible
// pitch range (-0.5 at the top of the whole roll, 0.5 at its bottom) and the
// bulk-selected tick range. Message thread only.
class MainPanelStatus {
public:
    class CollectiveSelectedRangeListener {
    public:
        virtual ~CollectiveSelectedRangeListener() = default;
        virtual void CollectiveSelectedRangeChanged(int start, int end) = 0;
    };

    // Sets the bulk range and tells the listeners when it changed.
    void SetCollectiveSelectedRange(int start, int end);
    // Back to (-1, -1); the listeners hear of it only when a range was set.
    void ClearCollectiveSelectedRange();
    bool HasCollectiveSelectedRange() const { return collectiveStart != -1 || collectiveEnd != -1; }

    void addListener(CollectiveSelectedRangeListener* listener) { rangeListeners.add(listener); }
    void removeListener(CollectiveSelectedRangeListener* listener) { rangeListeners.remove(listener); }

    int visibleStartClock = 0;
    int visibleEndClock = 0;
    double visibleTop = 0.0;
    double visibleBottom = 0.0;
    int rememberedStart = -1;
    int rememberedEnd = -1;
    int collectiveStart = -1;
    int collectiveEnd = -1;
    int hoveredIndex = -1;

private:
    juce::ListenerList<CollectiveSelectedRangeListener> rangeListeners;
};

}  // namespace cantelo
