#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <vector>

#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/SongTrackActions.h"

namespace cantelo {

// The records of a project load into a song track, shared by the two actions that
// bracket the load: the timing and curves are dropped for the project's, and the
// five global values and the tuning shift become the project's.
class BufferForProjectLoadAction : public juce::ReferenceCountedObject {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BufferForProjectLoadAction>;

    // globals: the project's values of the global kinds 0-4.
    BufferForProjectLoadAction(NWSingerWrapper& wrapper, const std::array<double, 5>& globals, double shift);

    // Analyses the score again, then performs or undoes every record; false at the first
    // failure. A success ends with a change message from the score.
    bool Apply(bool performing);
    int getSizeInUnits() const;

private:
    NWSingerWrapper& wrapper;
    DurationParameterSave duration;
    std::vector<std::unique_ptr<FrameParameterSave>> frames;
    std::vector<std::unique_ptr<GlobalParameterChange>> globals;
    VocoderLogF0ShiftChange shiftChange;
};

class ParameterChangeActionBeforeProjectLoad : public juce::UndoableAction {
public:
    ParameterChangeActionBeforeProjectLoad(NWSingerWrapper& wrapper, BufferForProjectLoadAction::Ptr buffer);
    bool perform() override { return true; }
    bool undo() override;
    int getSizeInUnits() override { return buffer->getSizeInUnits(); }

private:
    NWSingerWrapper& wrapper;
    BufferForProjectLoadAction::Ptr buffer;
};

class ParameterChangeActionAfterProjectLoad : public juce::UndoableAction {
public:
    ParameterChangeActionAfterProjectLoad(NWSingerWrapper& wrapper, BufferForProjectLoadAction::Ptr buffer);
    bool perform() override { return buffer->Apply(true); }
    bool undo() override { return true; }
    int getSizeInUnits() override { return buffer->getSizeInUnits(); }

private:
    BufferForProjectLoadAction::Ptr buffer;
};

}  // namespace cantelo
