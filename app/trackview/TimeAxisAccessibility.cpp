/*
 * Lets accessibility clients read and set the play position and the two loop boundaries as
 * sliders. Both handlers expose a value in seconds, and a shared base converts it to and from the
 * time text of the ruler. Writes go to the play control for the position and through
 * SetLoopBoundary for a marker, so the loop rules kept there hold here too. The values are read
 * from the play control at each query and not cached.
 */
#include <algorithm>

#include "app/trackview/TimeAxisComponent.h"
#include "app/transport/IPlayControl.h"

namespace cantelo {

namespace {

constexpr double kAccessibleStep = 1.0;

}  // namespace

// The value operations both handlers share, over a value read and written in seconds.
class TimeAxisSecondsValue : public juce::AccessibilityValueInterface {
public:
    bool isReadOnly() const override { return false; }
    juce::String getCurrentValueAsString() const override {
        return TimeAxisComponent::FormatTimeText(getCurrentValue());
    }
    // Text goes through ParseTimeText, so "1:30.5" sets 90.5 seconds and a plain "90.5" does the
    // same.
    void setValueAsString(const juce::String& text) override { setValue(TimeAxisComponent::ParseTimeText(text)); }
};

class TimeAxisComponent::AccessibilityHandlerImpl : public juce::AccessibilityHandler {
public:
    class PlayPositionValueInterface : public TimeAxisSecondsValue {
    public:
        PlayPositionValueInterface(TimeAxisComponent& a, IPlayControl& p) : axis(a), play(p) {}
        double getCurrentValue() const override { return play.GetPlayPosition(); }
        // A time before zero is raised to zero; there is no upper limit here, even though getRange
        // reports one.
        void setValue(double seconds) override { play.SetPlayPosition(std::max(seconds, 0.0)); }
        AccessibleValueRange getRange() const override {
            // The upper end depends on the current position, which therefore lies inside the range
            // even beyond the last track: at 90 seconds with tracks of 30, it is 91.
            return {{0.0, axis.GetMaximumTime(play.GetPlayPosition())}, kAccessibleStep};
        }

    private:
        TimeAxisComponent& axis;
        IPlayControl& play;
    };

    AccessibilityHandlerImpl(TimeAxisComponent& axis, IPlayControl& play)
        : juce::AccessibilityHandler(axis, juce::AccessibilityRole::slider, {},
                                     Interfaces(std::unique_ptr<juce::AccessibilityValueInterface>(
                                         std::make_unique<PlayPositionValueInterface>(axis, play)))) {}
};

class TimeAxisComponent::LoopMarker::AccessibilityHandlerImpl : public juce::AccessibilityHandler {
public:
    class LoopBoundaryValueInterface : public TimeAxisSecondsValue {
    public:
        LoopBoundaryValueInterface(LoopMarker& m, IPlayControl& p) : marker(m), play(p) {}
        double getCurrentValue() const override {
            const juce::Range<double> range = play.GetLoopRange();
            return marker.IsStart() ? range.getStart() : range.getEnd();
        }
        // This can move the opposite boundary as well, since SetLoopBoundary keeps the two at
        // least one second apart.
        void setValue(double seconds) override { marker.owner.SetLoopBoundary(marker.IsStart(), seconds); }
        AccessibleValueRange getRange() const override {
            return {{0.0, marker.owner.GetMaximumTime(getCurrentValue())}, kAccessibleStep};
        }

    private:
        LoopMarker& marker;
        IPlayControl& play;
    };

    AccessibilityHandlerImpl(LoopMarker& m, IPlayControl& play)
        : juce::AccessibilityHandler(m, juce::AccessibilityRole::slider, {},
                                     Interfaces(std::unique_ptr<juce::AccessibilityValueInterface>(
                                         std::make_unique<LoopBoundaryValueInterface>(m, play)))),
          marker(m) {}

    juce::AccessibleState getCurrentState() const override {
        juce::AccessibleState state;
        // While a modal component blocks the marker it is not focusable. Both results carry the
        // offscreen flag, because a boundary scrolled out of view still has a value to read and
        // set.
        if (marker.isCurrentlyBlockedByAnotherModalComponent()) return state.withAccessibleOffscreen();
        state = state.withFocusable();
        if (hasFocus(false)) state = state.withFocused();
        return state.withAccessibleOffscreen();
    }

private:
    LoopMarker& marker;
};

std::unique_ptr<juce::AccessibilityHandler> TimeAxisComponent::createAccessibilityHandler() {
    return std::make_unique<AccessibilityHandlerImpl>(*this, play);
}

std::unique_ptr<juce::AccessibilityHandler> TimeAxisComponent::LoopMarker::createAccessibilityHandler() {
    // The marker has no play control of its own and uses the one of the axis that owns it.
    return std::make_unique<AccessibilityHandlerImpl>(*this, owner.play);
}

}  // namespace cantelo
