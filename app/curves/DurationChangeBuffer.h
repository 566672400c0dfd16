#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "app/curves/DurationPanel.h"

namespace cantelo {

// The drag of one boundary: alone, or a phoneme's end with the four states on each
// side. Destroying it sends the edited values as one undoable change.
class DurationPanel::ChangeBuffer {
public:
    ChangeBuffer(IDurationParameter& durationParameter, bool phonemeMode, int64_t grabbedIndex, juce::int64 downTime,
                 std::vector<double> values);
    ~ChangeBuffer();

    // Copies the edited values into the copy of the values, when they fit.
    void Apply();
    void Discard() { hasData = false; }

    bool IsPhonemeMode() const { return phonemeMode; }
    int64_t GetGrabbedIndex() const { return grabbedIndex; }
    juce::int64 GetDownTime() const { return downTime; }
    int GetStart() const { return start; }
    bool IsValid() const { return valid; }
    const std::vector<double>& GetValues() const { return values; }
    std::vector<double> edited;

private:
    IDurationParameter& durationParameter;
    bool phonemeMode;
    int64_t grabbedIndex;
    juce::int64 downTime;
    int start;
    bool valid;
    bool hasData = false;
    std::vector<double> values;
};

}  // namespace cantelo
