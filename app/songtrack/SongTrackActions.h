#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/songedits/UndoSizes.h"

namespace cantelo {

class NWSingerWrapper;

// The undoable changes of a song track's settings and adjustments. Each holds the
// values before and after, so perform and undo set the same state every time.

class RomajiModeChange : public juce::UndoableAction {
public:
    RomajiModeChange(NWSingerWrapper& wrapper, bool newMode);
    bool perform() override { return Apply(newMode); }
    bool undo() override { return Apply(oldMode); }
    int getSizeInUnits() override { return UnitsForBytes(sizeof(*this)); }

private:
    bool Apply(bool mode);
    NWSingerWrapper& wrapper;
    bool oldMode;
    bool newMode;
};

class VocoderLogF0ShiftChange : public juce::UndoableAction {
public:
    VocoderLogF0ShiftChange(NWSingerWrapper& wrapper, double newShift);
    bool perform() override { return Apply(newShift); }
    bool undo() override { return Apply(oldShift); }
    int getSizeInUnits() override { return UnitsForBytes(sizeof(*this)); }

private:
    bool Apply(double shift);
    NWSingerWrapper& wrapper;
    double oldShift;
    double newShift;
};

// Loads another voice, keeping the tuning shift in force before the change. A voice that
// fails to load leaves the track without one, or with its old one when asked to keep it.
class VoiceChange : public juce::UndoableAction {
public:
    VoiceChange(NWSingerWrapper& wrapper, const juce::ValueTree& newVoiceInformation,
                bool keepOldVoiceOnFailure = false);
    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return size; }

private:
    bool Apply(const juce::ValueTree& information);
    NWSingerWrapper& wrapper;
    juce::ValueTree oldInformation;
    juce::ValueTree newInformation;
    bool keepOldVoiceOnFailure;
    int size;
};

// One of the five global values (kinds 0-4); other kinds do nothing.
class GlobalParameterChange : public juce::UndoableAction {
public:
    GlobalParameterChange(NWSingerWrapper& wrapper, int kind, double newValue);
    bool perform() override { return Apply(newValue); }
    bool undo() override { return Apply(oldValue); }
    int getSizeInUnits() override { return UnitsForBytes(sizeof(*this)); }

private:
    bool Apply(double value);
    NWSingerWrapper& wrapper;
    int kind;
    double oldValue;
    double newValue;
};

// The style mix: one ratio per entry of the voice's EmotionList.
class GlobalInterpolationRatioChange : public juce::UndoableAction {
public:
    GlobalInterpolationRatioChange(NWSingerWrapper& wrapper, const std::vector<double>& newRatios);
    bool perform() override { return Apply(newRatios); }
    bool undo() override { return Apply(oldRatios); }
    int getSizeInUnits() override { return size; }

private:
    bool Apply(const std::vector<double>& ratios);
    NWSingerWrapper& wrapper;
    std::vector<double> oldRatios;
    std::vector<double> newRatios;
    int size;
};

}  // namespace cantelo
