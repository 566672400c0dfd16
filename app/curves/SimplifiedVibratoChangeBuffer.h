#pragma once

#include <vector>

#include "app/curves/SimplifiedVibratoPanel.h"

namespace cantelo {

// A pencil stroke of the simplified view: one run of drawn pitch values. Destroying
// it commits the stroke as vibrato (its distance from the pitch as the depth, at
// 3 Hz); Reset first drops it.
class SimplifiedVibratoPanel::ChangeBuffer {
public:
    ChangeBuffer(IFrameParameter& frameParameter, juce::Point<double> lastPoint);
    virtual ~ChangeBuffer();

    // Merges values from the frame on into the run, which grows to either side.
    void Add(int first, const std::vector<double>& values, juce::Point<double> point);
    void Reset();

    int GetFirst() const { return first; }
    const std::vector<double>& GetValues() const { return values; }
    juce::Point<double> GetLastPoint() const { return lastPoint; }
    bool HasData() const { return hasData; }

private:
    IFrameParameter& frameParameter;
    int first = -1;
    std::vector<double> values;
    juce::Point<double> lastPoint;
    bool hasData = false;
};

}  // namespace cantelo
