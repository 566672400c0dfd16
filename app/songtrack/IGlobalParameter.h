#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace cantelo {

// What the global-parameter panel and the tuning control read and change of a song
// track: the five global values (kinds 0-4), the style mix and the tuning shift.
class IGlobalParameter {
public:
    virtual ~IGlobalParameter() = default;
    // Listeners of the track's GlobalParameters tree; a null listener is ignored.
    virtual void AddGlobalParameterListener(juce::ValueTree::Listener* listener) = 0;
    virtual void RemoveGlobalParameterListener(juce::ValueTree::Listener* listener) = 0;
    virtual void ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) = 0;
    virtual void GetGlobalInterpolationRatio(std::vector<double>& ratios) = 0;
    virtual void ChangeGlobalParameter(int kind, double value) = 0;
    virtual double GetGlobalParameter(int kind) = 0;
    virtual bool IsEditable() const = 0;
    // The vocoder's log-F0 shift: ln(tuning frequency / 440 Hz).
    virtual void ChangeTuningPitch(double shift) = 0;
    virtual double GetTuningPitch() const = 0;
};

}  // namespace cantelo
