/*
 * Builds, checks and reads key signature events on top of the general mark track. A new track
 * starts with its default event, and MakeEvent gives events the three properties that IsValidEvent
 * asks for.
 */
#include "app/document/KeyTrack.h"

#include <algorithm>

#include "app/common/ScoreIds.h"
#include "app/document/EventProperties.h"

namespace cantelo {

KeyTrack::KeyTrack() : MarkTrack(ScoreIds::Score) {
    StartWithDefaultEventOnly();
}

juce::ValueTree KeyTrack::MakeEvent(int clock, int mode, int fifths) {
    juce::ValueTree event(ScoreIds::Key);
    // A negative clock is raised to 0. No undo manager is passed, since the new event is not part
    // of a tree yet.
    event.setProperty(ScoreIds::Clock, std::max(clock, 0), nullptr);
    event.setProperty(ScoreIds::Fifths, fifths, nullptr);
    event.setProperty(ScoreIds::Mode, mode, nullptr);
    return event;
}

bool KeyTrack::IsValidEvent(const juce::ValueTree& event) const {
    return HasExactIntProperties(event, ScoreIds::Key, {ScoreIds::Clock, ScoreIds::Fifths, ScoreIds::Mode});
}

bool KeyTrack::GetKeyEvent(int index, int& clock, int64_t& mode, int& fifths) const {
    const int count = tree.getNumChildren();
    // Handled first because the clamp below needs an upper limit of at least 0.
    if (count == 0) {
        clock = 0;
        mode = 0;
        fifths = 0;
        return false;
    }
    // With three events, index 5 reads the last one and still returns false, so the outputs are
    // filled either way.
    const auto event = tree.getChild(std::clamp(index, 0, count - 1));
    clock = event[ScoreIds::Clock];
    mode = static_cast<juce::int64>(event[ScoreIds::Mode]);
    fifths = event[ScoreIds::Fifths];
    return index >= 0 && index < count;
}

juce::ValueTree KeyTrack::MakeDefaultEvent() const {
    return MakeEvent(0, 0, 0);
}

}  // namespace cantelo
