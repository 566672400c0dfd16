#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace cantelo {

class FrameParameterSave;
class ITrackAdjustments;

// The user's undoable changes of a song track's timing and curves. Each holds the
// values before and after, so perform and undo set the same state every time.

// A run of timing values from a start index; with frame saving the curves are
// restored along with it. Undo puts back the whole timing list as it was, since
// keeping neighbours apart may have moved values outside the run.
class DurationParameterChange : public juce::UndoableAction {
public:
    DurationParameterChange(ITrackAdjustments& track, std::vector<double> newValues, int start, bool withFrameSaving);
    ~DurationParameterChange() override;
    bool perform() override { return Apply(newRun, start, true); }
    bool undo() override;
    int getSizeInUnits() override { return size; }

private:
    // restoring: the run is the whole list as it stood before, put back unchanged.
    bool Apply(const std::vector<double>& run, int64_t from, bool performing, bool restoring = false);
    ITrackAdjustments& track;
    int start;
    // The track's own list, which it never changes once shared.
    std::shared_ptr<const std::vector<double>> before;
    std::vector<double> newRun;
    std::vector<std::unique_ptr<FrameParameterSave>> frameSaves;
    int size;
};

// A run of curve values on the 10-tick grid from a start index.
class FrameParameterChange : public juce::UndoableAction {
public:
    FrameParameterChange(ITrackAdjustments& track, int kind, const std::vector<double>& newValues, int start);
    bool perform() override { return Apply(newSegment); }
    bool undo() override { return Apply(oldSegment); }
    int getSizeInUnits() override { return size; }

private:
    bool Apply(const juce::ValueTree& segment);
    ITrackAdjustments& track;
    int kind;
    juce::ValueTree oldSegment;
    juce::ValueTree newSegment;
    int size;
};

}  // namespace cantelo
