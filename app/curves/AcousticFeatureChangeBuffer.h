#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "app/curves/AcousticFeaturePanel.h"

namespace cantelo {

// The edit of one gesture: the user values it started from and the span of frames
// it has written. Destroying it sends the span to the song track as one undoable
// change; Discard drops it instead.
class AcousticFeaturePanel::ChangeBuffer {
public:
    ChangeBuffer(int64_t kind, IFrameParameter& frameParameter, std::vector<double> startValues, bool altMode,
                 juce::int64 time, double tick, double value);
    virtual ~ChangeBuffer();

    // Writes values from frame a on; the span grows to either side, gaps between the
    // old and the new values stay without edit. Writes outside the frames are ignored.
    void Write(int a, const std::vector<double>& values, double tick, double value);
    // The edited value where the span covers the frame, else the value before the
    // gesture; 0 outside the frames.
    double GetValueAt(int frame) const;
    // Keeps only the drawn stretches that lie beyond a crossing of the existing curve.
    void ApplyCrossingRule();
    void Discard() { hasData = false; }

    int GetStart() const { return start; }
    const std::vector<double>& GetEdited() const { return edited; }
    bool HasData() const { return hasData; }
    bool GetDirection() const { return direction; }
    double GetLastTick() const { return lastTick; }
    double GetLastValue() const { return lastValue; }
    juce::int64 GetCreationTime() const { return creationTime; }

protected:
    int64_t kind;
    int start = -1;
    std::vector<double> edited;
    bool hasData = false;
    bool altMode;
    IFrameParameter& frameParameter;
    juce::int64 creationTime;
    double lastTick;
    double lastValue;
    std::vector<double> startValues;
    bool direction = true;
};

}  // namespace cantelo
