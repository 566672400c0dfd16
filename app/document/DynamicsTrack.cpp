/*
 * Supplies the dynamics event's form, its check and its default to the shared mark track code.
 */
#include "app/document/DynamicsTrack.h"

#include <algorithm>

#include "app/common/ScoreIds.h"
#include "app/document/EventProperties.h"

namespace cantelo {

namespace {
constexpr int kNeutralDynamics = 5;
}

DynamicsTrack::DynamicsTrack() : MarkTrack(ScoreIds::Score) {
    // Virtual calls reach this class's MakeDefaultEvent from here on; inside the base constructor
    // they could not.
    StartWithDefaultEventOnly();
}

juce::ValueTree DynamicsTrack::MakeEvent(int clock, int value) {
    juce::ValueTree event(ScoreIds::Dynamics);
    // A negative clock is raised to 0, while the value is stored without a range check.
    event.setProperty(ScoreIds::Clock, std::max(clock, 0), nullptr);
    event.setProperty(ScoreIds::Value, value, nullptr);
    return event;
}

bool DynamicsTrack::IsValidEvent(const juce::ValueTree& event) const {
    return HasExactIntProperties(event, ScoreIds::Dynamics, {ScoreIds::Clock, ScoreIds::Value});
}

juce::ValueTree DynamicsTrack::MakeDefaultEvent() const {
    return MakeEvent(0, kNeutralDynamics);
}

}  // namespace cantelo
