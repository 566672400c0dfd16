#pragma once

#include "app/document/MarkTrack.h"

namespace cantelo {

// Dynamics marks {Clock, Value}: Value indexes DynamicsNames, 5 ("N") by default.
class DynamicsTrack : public MarkTrack {
public:
    DynamicsTrack();

    static juce::ValueTree MakeEvent(int clock, int value);

    bool IsValidEvent(const juce::ValueTree& event) const override;

private:
    juce::ValueTree MakeDefaultEvent() const override;
};

}  // namespace cantelo
